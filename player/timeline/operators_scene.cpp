// The scene operators: object rotation (6), camera field of view (7) and the scene draw (1001),
// plain or shadowed by light 0, with or without the scene's particles.
#include "timeline/operators.h"
#include "timeline/timeline.h"

#include "startup/gl.h"
#include "kap/kap_operators.h"
#include "scene/scx.h"

#include <numbers>

namespace {

// Components 0, 1 and 2 select x, y and z, and one call writes just one of them. The other two
// keep what an earlier key or operator stored, so a rotation about two axes takes two operators.
void setComponent(_SCX_VECTOR& r, int component, float v) {
    switch (component) {
    case 0:
        r.x = v;
        break;
    case 1:
        r.y = v;
        break;
    case 2:
        r.z = v;
        break;
    default:
        break; // other components change nothing
    }
}

} // namespace

// The result points into the project's own scene array, so callers must not free it. A null result
// means the problem has been logged, and the caller just returns.
_SCX_SCENE* TimelineScene(const KAP_Project& project, const KAP_Operator& op, int32_t index) {
    if (project.scenes && index >= 0 && index < project.scenecount) return &project.scenes[index];
    TimelineWarnOnce(op.optype * 4 + 2, "[kap] operator type " + std::to_string(op.optype) + " names scene " +
                                            std::to_string(index) + " (the project has " +
                                            std::to_string(project.scenecount) + "): skipped");
    return nullptr;
}

void OpObjectRotation(const KAP_Project& project, const KAP_Operator& op, float v) {
    _SCX_SCENE* scene = TimelineScene(project, op, op.target);
    if (!scene || !scene->objects) return;
    const int component = KapParam(op, KAP_P_ROTATION_COMPONENT);
    // A value of 1 here wins over the object number, which is then not even read.
    if (KapParam(op, KAP_P_ROTATION_ALL) == 1) {
        for (int32_t i = 0; i < scene->objectcount; ++i)
            setComponent(scene->objects[i].rotation, component, v);
        return;
    }
    const int object = KapParam(op, KAP_P_ROTATION_OBJECT);
    // Object numbers start at 0: with 5 objects the last is 4, and 5 is logged and skipped.
    if (object >= scene->objectcount) {
        TimelineWarnOnce(op.optype * 4 + 3, "[kap] operator type " + std::to_string(op.optype) +
                                                " names object " + std::to_string(object) + " of scene " +
                                                scene->name + " (it has " +
                                                std::to_string(scene->objectcount) + "): skipped");
        return;
    }
    // The angle is assigned, not added, so running the same key value twice gives the same
    // rotation.
    setComponent(scene->objects[object].rotation, component, v);
}

// Keys hold degrees and the scene holds radians: v = 90 stores about 1.571. The value stays in the
// scene until another key writes it.
void OpCameraFov(const KAP_Project& project, const KAP_Operator& op, float v) {
    if (_SCX_SCENE* scene = TimelineScene(project, op, op.target))
        scene->camerafov = static_cast<float>(v * std::numbers::pi / 180.0);
}

void OpScene(const KAP_Project& project, const KAP_Operator& op, float v) {
    _SCX_SCENE* scene = TimelineScene(project, op, op.target);
    if (!scene) return;
    // A camera needs both position and target keys. Returning here also skips the shadow passes
    // and the particles.
    if (scene->camposkeycount <= 0 || scene->camtargetkeycount <= 0) {
        scxRender(scene, v); // logs once that the scene cannot be drawn, and draws nothing
        return;
    }
    if (KapParam(op, KAP_P_SCENE_SHADOWED) == 1)
        scxRenderShadowedScene(scene, v); // light 0's shadows: base pass, volumes, lit pass
    else
        scxRender(scene, v);
    // Particles follow either kind of scene draw and get the same v, so both show the same moment.
    if (KapParam(op, KAP_P_SCENE_PARTICLES) == 1) {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        scxRenderParticles(scene, v);
    }
}
