// Stencil shadow volumes from one light, counted with the depth-pass method: per caster the faces
// that look towards the light, the edges where a lit face meets an unlit one or nothing, and
// those edges pushed away from the light into quads, drawn twice into the stencil buffer (front
// faces add one, back faces take one away). The volumes have no caps, so the count is right while
// the camera stays outside every volume.
//
// The construction runs every frame over every caster: plain loops over the load-time arrays,
// writing into the scene's volume array (sized at load for three quads per face), no allocation.
#include "scene/scx.h"

#include "startup/gl.h"

#include <cstring>

namespace {

// Lit flag per face: the face's counter-clockwise side looks towards the light.
void markLitFaces(const _SCX_OBJECT& o, const _SCX_VECTOR& offset, const _SCX_VECTOR& light) {
    const _SCX_VECTOR* centres = o.facecenters;
    const _SCX_VECTOR* normals = o.facenormals;
    uint8_t* lit = o.lightvisible;
    const int32_t faces = o.facecount;
    for (int32_t f = 0; f < faces; ++f) {
        _SCX_VECTOR d;
        vecAdd(centres[f], offset, d);
        vecSub(d, light, d);
        lit[f] = d.x * normals[f].x + d.y * normals[f].y + d.z * normals[f].z > 0.0f;
    }
}

// A corner pushed away from the light: p + (p - light) * extrusion.
inline void extrude(const _SCX_VECTOR& p, const _SCX_VECTOR& light, float extrusion, _SCX_VECTOR& out) {
    vecSub(p, light, out);
    vecScale(out, extrusion, out);
    vecAdd(p, out, out);
}

// One extruded quad A, A', B', B for the edge A -> B (positions already offset).
inline _SCX_VECTOR* appendQuad(_SCX_VECTOR* out, const _SCX_VECTOR& a, const _SCX_VECTOR& b,
                               const _SCX_VECTOR& light, float extrusion) {
    out[0] = a;
    extrude(a, light, extrusion, out[1]);
    extrude(b, light, extrusion, out[2]);
    out[3] = b;
    return out + 4;
}

} // namespace

int32_t scxBuildShadowVolume(_SCX_SCENE* scene, int32_t index, const _SCX_VECTOR& lightpos, float t) {
    if (!scene) return 0;
    scene->volumequadcount = 0;
    if (!scene->objects || !scene->volume || index < 0 || index >= scene->objectcount) return 0;
    const _SCX_OBJECT& o = scene->objects[index];
    if (o.rejected || o.facecount <= 0 || !o.faces || !o.vertices || !o.facecenters || !o.facenormals ||
        !o.neighbours || !o.lightvisible || !o.contour)
        return 0;

    const _SCX_VECTOR offset =
        o.poskeycount > 0 ? scxObjectPositionAt(scene, index, t) : _SCX_VECTOR{0, 0, 0};
    markLitFaces(o, offset, lightpos);

    const uint32_t faces = static_cast<uint32_t>(o.facecount);
    const uint8_t* lit = o.lightvisible;
    uint8_t* contour = o.contour;
    std::memset(contour, 0, static_cast<size_t>(faces) * 3);
    const float extrusion = scene->volumeextrusion;
    _SCX_VECTOR* out = scene->volume;

    for (uint32_t f = 0; f < faces; ++f) {
        if (!lit[f]) continue;
        const int32_t* across = &o.neighbours[f].a;
        // An open edge (-1; any index outside the object counts the same) is a silhouette edge.
        const bool edge0 = static_cast<uint32_t>(across[0]) >= faces || !lit[across[0]];
        const bool edge1 = static_cast<uint32_t>(across[1]) >= faces || !lit[across[1]];
        const bool edge2 = static_cast<uint32_t>(across[2]) >= faces || !lit[across[2]];
        if (!(edge0 | edge1 | edge2)) continue;
        contour[f * 3 + 0] = edge0;
        contour[f * 3 + 1] = edge1;
        contour[f * 3 + 2] = edge2;
        const _SCX_FACE& face = o.faces[f];
        _SCX_VECTOR a, b, c;
        vecAdd(o.vertices[face.a], offset, a);
        vecAdd(o.vertices[face.b], offset, b);
        vecAdd(o.vertices[face.c], offset, c);
        if (edge0) out = appendQuad(out, a, b, lightpos, extrusion);
        if (edge1) out = appendQuad(out, b, c, lightpos, extrusion);
        if (edge2) out = appendQuad(out, c, a, lightpos, extrusion);
    }
    scene->volumequadcount = static_cast<int32_t>((out - scene->volume) / 4);
    return scene->volumequadcount;
}

void scxRenderShadowVolumes(_SCX_SCENE* scene, const _SCX_VECTOR& lightpos, float t) {
    if (!scene) return;
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);

    for (int32_t i = 0; i < scene->objectcount && scene->objects; ++i) {
        const _SCX_OBJECT& o = scene->objects[i];
        if (!o.visible || !o.castshadow || o.rejected) continue;
        const int32_t quads = scxBuildShadowVolume(scene, i, lightpos, t);
        if (quads == 0) continue;

        glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(scene->volumebuffer));
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(quads) * 4 * sizeof(_SCX_VECTOR),
                        scene->volume, GL_DYNAMIC_DRAW_ARB);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(_SCX_VECTOR), nullptr);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(scene->volumeindexbuffer));

        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glCullFace(GL_BACK);
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        glCullFace(GL_FRONT);
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);

        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }

    glCullFace(GL_BACK);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
}

void scxRenderShadowedScene(_SCX_SCENE* scene, float t) {
    if (!scene) return;
    if (scene->camposkeycount <= 0 || scene->camtargetkeycount <= 0 || !scene->camposkeys ||
        !scene->camtargetkeys) {
        scxRender(scene, t); // logs the missing camera once and draws nothing
        return;
    }
    scxRenderShadowBase(scene, t);
    // Each pass is handed to the driver as soon as it is recorded: a software rasteriser then
    // draws the base pass while this thread builds the volumes, and the volumes while it records
    // the lit pass, instead of drawing all three only when the frame's next copy or its end
    // comes (4 to 8 % off the storm's frames on two cores; the pictures are the same).
    glFlush();
    const _SCX_LIGHT& light = scene->lights[0];
    const _SCX_VECTOR lightpos = light.poskeycount > 0 ? scxLightPositionAt(scene, 0, t) : light.pos;
    scxRenderShadowVolumes(scene, lightpos, t);
    glFlush();
    glClear(GL_DEPTH_BUFFER_BIT);
    glStencilFunc(GL_EQUAL, 0, ~0u);
    scxRender(scene, t);
    glDisable(GL_STENCIL_TEST);
}
