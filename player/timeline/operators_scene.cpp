// The scene operators: object rotation (6), camera field of view (7) and the scene draw (1001),
// plain or shadowed by light 0, with or without the scene's particles.
#include "timeline/operators.h"
#include "timeline/timeline.h"

#include "core/gl.h"
#include "scene/scx.h"

#include <numbers>

namespace {

int param16(const KAP_Operator& op, int i) { return op.params[i] + 256 * op.params[i + 1]; }

void setComponent(_SCX_VECTOR& r, int component, float v) {
    switch (component) {
    case 0: r.x = v; break;
    case 1: r.y = v; break;
    case 2: r.z = v; break;
    default: break; // other components change nothing
    }
}

} // namespace

_SCX_SCENE* TimelineScene(const KAP_Project& project, const KAP_Operator& op, int32_t index) {
    if (project.scenes && index >= 0 && index < project.scenecount) return &project.scenes[index];
    TimelineWarnOnce(op.optype * 4 + 2, "[kap] operator type " + std::to_string(op.optype) +
                                            " names scene " + std::to_string(index) + " (the project has " +
                                            std::to_string(project.scenecount) + "): skipped");
    return nullptr;
}

void OpObjectRotation(const KAP_Project& project, const KAP_Operator& op, float v) {
    _SCX_SCENE* scene = TimelineScene(project, op, op.target);
    if (!scene || !scene->objects) return;
    const int component = op.params[2];
    if (op.params[3] == 1) {
        for (int32_t i = 0; i < scene->objectcount; ++i)
            setComponent(scene->objects[i].rotation, component, v);
        return;
    }
    const int object = param16(op, 0);
    if (object >= scene->objectcount) {
        TimelineWarnOnce(op.optype * 4 + 3, "[kap] operator type 6 names object " + std::to_string(object) +
                                                " of scene " + scene->name + " (it has " +
                                                std::to_string(scene->objectcount) + "): skipped");
        return;
    }
    setComponent(scene->objects[object].rotation, component, v);
}

void OpCameraFov(const KAP_Project& project, const KAP_Operator& op, float v) {
    if (_SCX_SCENE* scene = TimelineScene(project, op, op.target))
        scene->camerafov = static_cast<float>(v * std::numbers::pi / 180.0);
}

void OpScene(const KAP_Project& project, const KAP_Operator& op, float v) {
    _SCX_SCENE* scene = TimelineScene(project, op, op.target);
    if (!scene) return;
    if (scene->camposkeycount <= 0 || scene->camtargetkeycount <= 0) {
        scxRender(scene, v); // logs once that the scene cannot be drawn, and draws nothing
        return;
    }
    if (op.params[2] == 1) {
        // Shadowed by light 0: the dimmed base pass everywhere, the silhouettes of the casters
        // counted into the stencil buffer, then the lit scene only where no volume covers a pixel.
        scxRenderShadowBase(scene, v);
        const _SCX_LIGHT& light = scene->lights[0];
        _SCX_VECTOR lightpos = light.poskeycount > 0 ? scxLightPositionAt(scene, 0, v) : light.pos;
        scxRenderShadowVolumes(scene, lightpos, v);
        glClear(GL_DEPTH_BUFFER_BIT);
        glStencilFunc(GL_EQUAL, 0, ~0u);
        scxRender(scene, v);
        glDisable(GL_STENCIL_TEST);
    } else {
        scxRender(scene, v);
    }
    if (op.params[1] == 1) {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        scxRenderParticles(scene, v);
    }
}
