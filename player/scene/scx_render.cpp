// The scene renderer: camera and projection, the eight fixed-function lights, then every visible
// object pass by pass with its material's state. Two object draws: the standard one (fog, face
// fraction, anisotropy, texture scroll, environment layer) and the base pass of a shadowed scene
// (shadow receivers dimmed, per-vertex colours, nothing else). All geometry comes from the buffer
// objects made at load; GL state is set per object, without caching, in the order below, since
// later objects rely on what earlier ones left (a blend value above 4 keeps the previous blend).
#include "scene/scx.h"

#include "startup/gl.h"
#include "log/log.h"

#include <cmath>
#include <string>
#include <numbers>

float facefraction = -1.0f;
bool anisotropic = true;

namespace {

constexpr double kAspect = 4.0 / 3.0;
constexpr const char* kCameraMissing =
    "ZEVADUR: Scene not renderable without camera animation target and position track";

// True when the GL renderer is a software rasteriser (Mesa's llvmpipe, softpipe or swrast).
bool softwareRenderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    const std::string name(renderer);
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("swrast") != std::string::npos;
}

// The driver's largest anisotropy, asked for once (glGet* is never called per frame); 0 on a
// software rasteriser, where anisotropic filtering of a surface seen at a grazing angle can take
// minutes for a single frame: there textures keep the driver's default filtering.
float maxAnisotropy() {
    static float largest = -1.0f;
    if (largest < 0.0f) {
        largest = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        if (softwareRenderer()) largest = 0.0f;
    }
    return largest;
}

bool hasCamera(const _SCX_SCENE* scene) {
    return scene->camposkeycount > 0 && scene->camtargetkeycount > 0 && scene->camposkeys &&
           scene->camtargetkeys;
}

// The camera message goes to the log once per scene record; such a scene is not drawn.
bool cameraReady(_SCX_SCENE* scene) {
    if (hasCamera(scene)) return true;
    if (!scene->cameramissinglogged) {
        LogLine(kCameraMissing);
        scene->cameramissinglogged = 1;
    }
    return false;
}

// The object at `index` with a material in range, or nullptr: objects the load check rejected and
// indices outside the lists draw nothing.
const _SCX_OBJECT* drawableObject(const _SCX_SCENE* scene, int32_t index) {
    if (!scene || !scene->objects || index < 0 || index >= scene->objectcount) return nullptr;
    const _SCX_OBJECT& o = scene->objects[index];
    if (o.rejected || !scene->materials || o.material < 0 || o.material >= scene->materialcount)
        return nullptr;
    return &o;
}

void setProjection(const _SCX_SCENE* scene) {
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(scene->camerafov * 180.0 / std::numbers::pi, kAspect, scene->cameranear, scene->camerafar);
}

void setView() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(cameraeye.x, cameraeye.y, cameraeye.z, cameratarget.x, cameratarget.y, cameratarget.z, 0.0, 0.0,
              1.0);
}

void setLights(const _SCX_SCENE* scene, float t) {
    for (int i = 0; i < SCX_LIGHTS; ++i) {
        const GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
        const _SCX_LIGHT& light = scene->lights[i];
        if (!light.enabled) {
            glDisable(id);
            continue;
        }
        glEnable(id);
        const GLfloat ambient[4] = {light.ambient.r, light.ambient.g, light.ambient.b, 1.0f};
        const GLfloat diffuse[4] = {light.diffuse.r, light.diffuse.g, light.diffuse.b, 1.0f};
        const GLfloat specular[4] = {light.specular.r, light.specular.g, light.specular.b, 1.0f};
        glLightfv(id, GL_AMBIENT, ambient);
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_SPECULAR, specular);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        const _SCX_VECTOR p = light.poskeycount > 0 ? scxLightPositionAt(scene, i, t) : light.pos;
        const GLfloat position[4] = {p.x, p.y, p.z, 1.0f};
        glLightfv(id, GL_POSITION, position);
    }
}

void setBlend(uint8_t blend) {
    switch (blend) {
    case 0:
        glDisable(GL_BLEND);
        break;
    case 1:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case 2:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case 3:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
        break;
    case 4:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
        break;
    default: // other values keep what the previous object left
        break;
    }
}

void setDepthTest(uint8_t depthtest) {
    switch (depthtest) {
    case 0:
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        break;
    case 1:
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        break;
    case 2:
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        break;
    case 3:
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        break;
    default: // other values keep what the previous object left
        break;
    }
}

constexpr GLenum kDepthFuncs[] = {GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GREATER, GL_GEQUAL};

// The material state chosen per object before its draw.
void setMaterialState(const _SCX_MATERIAL& m) {
    if (m.alphatest != 0.0f) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, m.alphatest);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    setBlend(m.blend);
    setDepthTest(m.depthtest);
    glDepthFunc(GL_LESS);
    glDepthFunc(m.depthfunc < 5 ? kDepthFuncs[m.depthfunc] : GL_LESS);
}

using DrawObject = void (*)(_SCX_SCENE*, int32_t, float);

// Passes 0 .. maxpass in increasing order, objects in index order within a pass. Only passes some
// drawable object uses are visited, so a huge maxpass costs nothing.
void drawPasses(_SCX_SCENE* scene, float t, DrawObject draw) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 1.0f, 1.0f);

    int64_t pass = 0;
    while (pass <= scene->maxpass) {
        int64_t next = static_cast<int64_t>(scene->maxpass) + 1;
        for (int32_t i = 0; i < scene->objectcount; ++i) {
            const _SCX_OBJECT* o = drawableObject(scene, i);
            if (!o || !o->visible) continue;
            if (o->passno == pass) {
                setMaterialState(scene->materials[o->material]);
                draw(scene, i, t);
            } else if (o->passno > pass && o->passno < next) {
                next = o->passno;
            }
        }
        pass = next;
    }

    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_TRUE);
}

void setMaterialColour(GLenum name, const _SCX_RGB& c, float scale, float alpha) {
    const GLfloat v[4] = {c.r * scale, c.g * scale, c.b * scale, alpha};
    glMaterialfv(GL_FRONT_AND_BACK, name, v);
}

// The model-view transform of an object: track offset, then the rotation about the pivot.
void pushObjectTransform(const _SCX_SCENE* scene, int32_t index, const _SCX_OBJECT& o, float t) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (o.poskeycount != 0) {
        const _SCX_VECTOR p = scxObjectPositionAt(scene, index, t);
        glTranslatef(p.x, p.y, p.z);
    }
    glTranslatef(o.pivot.x, o.pivot.y, o.pivot.z);
    glRotatef(o.rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(o.rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(o.rotation.z, 0.0f, 0.0f, 1.0f);
    glTranslatef(-o.pivot.x, -o.pivot.y, -o.pivot.z);
}

// Distance culling against the camera of the last evaluation; the track offset is not included.
// The distance stays in double (vecSub and vecLength would round the difference to float first).
bool withinCullDistance(const _SCX_SCENE* scene, const _SCX_OBJECT& o) {
    if (o.cullmode == 0) return true;
    if (o.cullmode != 1) return false;
    const double dx = static_cast<double>(cameraeye.x) - o.pivot.x;
    const double dy = static_cast<double>(cameraeye.y) - o.pivot.y;
    const double dz = static_cast<double>(cameraeye.z) - o.pivot.z;
    return scene->culldistance >= std::sqrt(dx * dx + dy * dy + dz * dz);
}

void setFaceCulling(const _SCX_OBJECT& o) {
    if (o.backfacecull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void setTexture(const _SCX_MATERIAL& m, bool withAnisotropy) {
    if (!m.textured) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m.texturehandle));
    if (withAnisotropy && anisotropic && glExtAnisotropic && maxAnisotropy() >= 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy());
    const GLint wrap = m.texturewrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Vertex, normal and (for textured materials) texture-coordinate streams from the object's buffer
// objects, and its index buffer. Returns the client states enabled, for disableStreams.
struct Streams {
    bool normals, texcoords;
};

Streams enableStreams(const _SCX_OBJECT& o, bool texcoords) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.vertexbuffer));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(_SCX_VECTOR), nullptr);
    // A stream whose array is absent has an empty buffer object: it is left off, never read.
    Streams s{o.hasnormals && o.normals, texcoords && o.texcoords};
    if (s.normals) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.normalbuffer));
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, sizeof(_SCX_VECTOR), nullptr);
    }
    if (s.texcoords) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.texcoordbuffer));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(_SCX_TEXTCOORD), nullptr);
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return s;
}

void disableStreams(Streams s) {
    glDisableClientState(GL_VERTEX_ARRAY);
    if (s.normals) glDisableClientState(GL_NORMAL_ARRAY);
    if (s.texcoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// `faces` triangles of the bound index buffer.
void drawTriangles(int64_t faces) {
    if (faces > 0) glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faces * 3), GL_UNSIGNED_INT, nullptr);
}

// `faces` triangles of the object's index buffer over the streams `s`, which are then turned off.
// The index buffer stays bound.
void drawAndCloseStreams(const _SCX_OBJECT& o, Streams s, int64_t faces) {
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(o.indexbuffer));
    drawTriangles(faces);
    disableStreams(s);
}

// How a draw sets the material: whether the texture gets the largest anisotropy, the alpha of the
// material colours, and the factor on the diffuse and specular colours.
struct SurfaceLook {
    bool anisotropy;
    float alpha;
    float dim;
};

// The surface state both draws share: face culling, lighting, the texture, the material colours,
// smooth shading, the shininess, and the texture matrix holding the material's tiling (left
// current, so a draw can add to it).
void setSurface(const _SCX_OBJECT& o, const _SCX_MATERIAL& m, SurfaceLook look) {
    setFaceCulling(o);
    if (m.receivelight)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    setTexture(m, look.anisotropy);

    setMaterialColour(GL_AMBIENT, m.ambient, 1.0f, look.alpha);
    setMaterialColour(GL_DIFFUSE, m.diffuse, look.dim, look.alpha);
    setMaterialColour(GL_SPECULAR, m.specular, look.dim, look.alpha);
    glShadeModel(GL_SMOOTH);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<GLfloat>(m.shine));

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(m.utile, m.vtile, 1.0f);
}

// Triangles the standard draw issues: all, or the leading share `facefraction` of them. A share
// above 1 is held to the object's faces, so the draw never reads past its index buffer.
int64_t fractionOfFaces(int32_t facecount) {
    if (facefraction < 0.0f) return facecount;
    const double share = std::trunc(static_cast<double>(facecount) * facefraction);
    return share < facecount ? static_cast<int64_t>(share) : facecount;
}

// The sphere-mapped second layer, over exactly the pixels the object drew.
void drawEnvironmentLayer(const _SCX_OBJECT& o, const _SCX_MATERIAL& m) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m.envmaphandle));
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    if (m.envalphablend)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(m.envcolor.r, m.envcolor.g, m.envcolor.b, m.envalpha);
    drawAndCloseStreams(o, enableStreams(o, false), o.facecount);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
}

void popObjectTransform() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace

void scxDrawObject(_SCX_SCENE* scene, int32_t index, float t) {
    const _SCX_OBJECT* object = drawableObject(scene, index);
    if (!object) return;
    const _SCX_OBJECT& o = *object;
    const _SCX_MATERIAL& m = scene->materials[o.material];

    if (o.fogenabled) {
        glEnable(GL_FOG);
        constexpr GLint kFogModes[] = {GL_LINEAR, GL_EXP, GL_EXP2};
        if (o.fogmode < 3) glFogi(GL_FOG_MODE, kFogModes[o.fogmode]);
        glFogf(GL_FOG_DENSITY, o.fogparam.density);
        glFogf(GL_FOG_START, o.fogparam.start);
        glFogf(GL_FOG_END, o.fogparam.end);
        const GLfloat colour[4] = {o.fogcolor.r, o.fogcolor.g, o.fogcolor.b, o.fogcolor.a};
        glFogfv(GL_FOG_COLOR, colour);
    } else {
        glDisable(GL_FOG);
    }

    pushObjectTransform(scene, index, o, t);
    if (withinCullDistance(scene, o)) {
        // The standard draw: anisotropic filtering, the material's own alpha and full colours.
        setSurface(o, m, SurfaceLook{true, m.constantalpha, 1.0f});
        glTranslatef(t * o.texturescroll.x, t * o.texturescroll.y, t * o.texturescroll.z);

        const Streams s = enableStreams(o, o.hastexcoords && m.textured);
        glColor4f(m.ambient.r, m.ambient.g, m.ambient.b, m.constantalpha);
        drawAndCloseStreams(o, s, fractionOfFaces(o.facecount));

        if (m.envmap) drawEnvironmentLayer(o, m);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    popObjectTransform();
    glDisable(GL_FOG);
}

void scxDrawObjectShadowBase(_SCX_SCENE* scene, int32_t index, float t) {
    const _SCX_OBJECT* object = drawableObject(scene, index);
    if (!object) return;
    const _SCX_OBJECT& o = *object;
    const _SCX_MATERIAL& m = scene->materials[o.material];

    pushObjectTransform(scene, index, o, t);
    if (withinCullDistance(scene, o)) {
        // The base pass differs on purpose: no anisotropy, opaque material colours, diffuse and
        // specular dimmed on shadow receivers, no texture scroll, and every face (facefraction
        // does not apply).
        const float dim = o.receiveshadow ? scene->shadowfactor : 1.0f;
        setSurface(o, m, SurfaceLook{false, 1.0f, dim});

        const Streams s = enableStreams(o, o.hastexcoords && m.textured);
        const bool vertexColours = !o.receiveshadow && o.hascolors && o.colors;
        if (o.receiveshadow) {
            glColor4f(m.diffuse.r, m.diffuse.g, m.diffuse.b, m.constantalpha);
        } else {
            // The colours are the one stream from client memory (no buffer object is bound here).
            if (vertexColours) {
                glEnableClientState(GL_COLOR_ARRAY);
                glColorPointer(3, GL_FLOAT, sizeof(_SCX_RGB), o.colors);
            }
            glColor4f(m.ambient.r, m.ambient.g, m.ambient.b, m.constantalpha);
        }
        drawAndCloseStreams(o, s, o.facecount);
        if (vertexColours) glDisableClientState(GL_COLOR_ARRAY);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    popObjectTransform();
}

void scxRender(_SCX_SCENE* scene, float t) {
    if (!scene || !cameraReady(scene)) return;
    setProjection(scene);
    scxCameraAt(scene, t);
    setView();
    setLights(scene, t);
    drawPasses(scene, t, scxDrawObject);
}

void scxRenderShadowBase(_SCX_SCENE* scene, float t) {
    if (!scene || !cameraReady(scene)) return;
    setProjection(scene);
    scxCameraAt(scene, t);
    // The lights are placed in the model-view matrix current on entry, before the camera's view
    // is loaded: the base pass lights the scene from where they sit relative to that matrix.
    setLights(scene, t);
    setView();
    drawPasses(scene, t, scxDrawObjectShadowBase);
}
