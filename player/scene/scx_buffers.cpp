// The scene's buffer objects, created once at load and never deleted: per object its positions,
// normals, texture coordinates and triangle indices, and for the whole scene the shadow-volume
// quads (refilled per caster every frame) and their fixed index pattern.
#include "scene/scx.h"

#include "core/gl.h"

namespace {

// Generates a buffer object and, when there is data, fills it (`count` elements of `size` bytes).
int32_t makeBuffer(GLenum target, const void* data, int64_t count, int64_t size, GLenum usage) {
    GLuint name = 0;
    glGenBuffersARB(1, &name);
    if (data && count > 0) {
        glBindBufferARB(target, name);
        glBufferDataARB(target, static_cast<GLsizeiptrARB>(count * size), data, usage);
        glBindBufferARB(target, 0);
    }
    return static_cast<int32_t>(name);
}

} // namespace

void scxCreateBuffers(_SCX_SCENE* scene) {
    if (!scene || !glGenBuffersARB || !glBindBufferARB || !glBufferDataARB) return;

    // One caster's quads fill the volume at a time, so the index pattern needs only as many quad
    // slots as the largest caster has (three per face): never more than the scene-wide array holds.
    int64_t largestFaces = 0;
    for (int32_t i = 0; i < scene->objectcount && scene->objects; ++i) {
        _SCX_OBJECT& o = scene->objects[i];
        if (o.rejected) continue;
        if (o.facecount > largestFaces) largestFaces = o.facecount;
        const bool textured = o.material >= 0 && o.material < scene->materialcount && scene->materials &&
                              scene->materials[o.material].textured;
        o.vertexbuffer = makeBuffer(GL_ARRAY_BUFFER_ARB, o.vertices, o.vertexcount, sizeof(_SCX_VECTOR),
                                    GL_STATIC_DRAW_ARB);
        o.indexbuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, o.faces, o.facecount, sizeof(_SCX_FACE),
                                   GL_STATIC_DRAW_ARB);
        o.normalbuffer = makeBuffer(GL_ARRAY_BUFFER_ARB, o.hasnormals ? o.normals : nullptr, o.vertexcount,
                                    sizeof(_SCX_VECTOR), GL_STATIC_DRAW_ARB);
        o.texcoordbuffer = makeBuffer(GL_ARRAY_BUFFER_ARB, o.hastexcoords && textured ? o.texcoords : nullptr,
                                      o.vertexcount, sizeof(_SCX_TEXTCOORD), GL_STATIC_DRAW_ARB);
    }

    // Six index triangles per face: two per quad slot, three quad slots per face.
    scene->volumeindexbuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, scene->volumeindex, largestFaces * 6,
                                          sizeof(_SCX_FACE), GL_DYNAMIC_DRAW_ARB);
    scene->volumebuffer = makeBuffer(GL_ARRAY_BUFFER_ARB, nullptr, 0, 0, GL_DYNAMIC_DRAW_ARB);
}
