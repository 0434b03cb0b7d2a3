// Current vertex attributes (glColor, glNormal, glTexCoord) and glBegin/glEnd: the vertices of a
// primitive are gathered and drawn at glEnd in one call, quads, quad strips and polygons as
// triangles.
#include "draw.h"
#include "entries.h"

#include <cstring>
#include <vector>

namespace fgl {

namespace {

// Reused from one primitive to the next; Begin clears the contents but the storage is kept.
std::vector<ImmVertex> vertices;
bool projectiveSeen = false; // a vertex of this glBegin/glEnd has a texture q other than 1
// Triangle indices into `vertices`, filled by End for quads, quad strips and polygons.
std::vector<uint32_t> expanded;
GLenum beginMode = GL_POINTS;

// glColor under GL_COLOR_MATERIAL also sets the tracked material property.
void trackColorMaterial() {
    if (!gl.s.enables.colorMaterial) return;
    LightingState& l = gl.s.lighting;
    // Comparing with the copy taken above means that repeating the same colour does not make the
    // programs receive the material again.
    const Material before = l.material;
    const float* c = gl.s.current.color;
    switch (l.colorMaterialMode) {
    case GL_AMBIENT:
        std::memcpy(l.material.ambient, c, 16);
        break;
    case GL_DIFFUSE:
        std::memcpy(l.material.diffuse, c, 16);
        break;
    case GL_SPECULAR:
        std::memcpy(l.material.specular, c, 16);
        break;
    case GL_EMISSION:
        std::memcpy(l.material.emission, c, 16);
        break;
    // Ambient and diffuse together, matching the default branch of colorMaterialMode in
    // uniforms.cpp.
    default:
        std::memcpy(l.material.ambient, c, 16);
        std::memcpy(l.material.diffuse, c, 16);
        break;
    }
    BumpIfChanged(kGroupMaterial, before, l.material);
}

float ub(GLubyte v) {
    return v / 255.0f;
}

} // namespace

// The colour entry points below all end here, so material tracking happens in one place. It works
// inside and outside glBegin/glEnd, and the values are stored without clamping.
void SetColor(float r, float g, float b, float a) {
    float* c = gl.s.current.color;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
    trackColorMaterial();
}

void Color3f(GLfloat r, GLfloat g, GLfloat b) {
    SetColor(r, g, b, 1.0f);
}
void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    SetColor(r, g, b, a);
}
void Color3fv(const GLfloat* v) {
    if (!v) return;
    SetColor(v[0], v[1], v[2], 1.0f);
}
void Color4fv(const GLfloat* v) {
    if (!v) return;
    SetColor(v[0], v[1], v[2], v[3]);
}
void Color3d(double r, double g, double b) {
    SetColor(float(r), float(g), float(b), 1.0f);
}
void Color4d(double r, double g, double b, double a) {
    SetColor(float(r), float(g), float(b), float(a));
}
// Bytes map 0 to 255 onto 0 to 1, so 255 gives exactly 1.0.
void Color3ub(GLubyte r, GLubyte g, GLubyte b) {
    SetColor(ub(r), ub(g), ub(b), 1.0f);
}
void Color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    SetColor(ub(r), ub(g), ub(b), ub(a));
}
void Color3ubv(const GLubyte* v) {
    if (!v) return;
    SetColor(ub(v[0]), ub(v[1]), ub(v[2]), 1.0f);
}
void Color4ubv(const GLubyte* v) {
    if (!v) return;
    SetColor(ub(v[0]), ub(v[1]), ub(v[2]), ub(v[3]));
}

// The normal is stored at the length given; CurrentKey's normalMode says whether it is normalized
// or rescaled later.
void Normal3f(GLfloat x, GLfloat y, GLfloat z) {
    float* n = gl.s.current.normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}
void Normal3fv(const GLfloat* v) {
    if (!v) return;
    Normal3f(v[0], v[1], v[2]);
}
void Normal3d(double x, double y, double z) {
    Normal3f(float(x), float(y), float(z));
}

// The shorter forms fill the missing coordinates with 0 and q with 1, so only a q passed here can
// set projectiveSeen.
void TexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q) {
    float* tc = gl.s.current.texCoord;
    tc[0] = s;
    tc[1] = t;
    tc[2] = r;
    tc[3] = q;
}
void TexCoord1f(GLfloat s) {
    TexCoord4f(s, 0, 0, 1);
}
void TexCoord2f(GLfloat s, GLfloat t) {
    TexCoord4f(s, t, 0, 1);
}
void TexCoord3f(GLfloat s, GLfloat t, GLfloat r) {
    TexCoord4f(s, t, r, 1);
}
void TexCoord2fv(const GLfloat* v) {
    if (!v) return;
    TexCoord4f(v[0], v[1], 0, 1);
}
void TexCoord2d(double s, double t) {
    TexCoord4f(float(s), float(t), 0, 1);
}
void MultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t) {
    // One set of coordinates is kept, for unit 0; those for other units are dropped without an
    // error.
    if (unit == GL_TEXTURE0) TexCoord4f(s, t, 0, 1);
}

void Vertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    // A vertex outside glBegin/glEnd has no effect.
    if (!gl.inBeginEnd) return;
    ImmVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.position[3] = w;
    // The attributes are copied as they stand now, so a colour, normal or texture coordinate set
    // later affects only the vertices that follow.
    std::memcpy(v.normal, gl.s.current.normal, sizeof v.normal);
    std::memcpy(v.color, gl.s.current.color, sizeof v.color);
    std::memcpy(v.texCoord, gl.s.current.texCoord, sizeof v.texCoord);
    if (v.texCoord[3] != 1.0f) projectiveSeen = true;
    vertices.push_back(v);
}
void Vertex2f(GLfloat x, GLfloat y) {
    Vertex4f(x, y, 0, 1);
}
void Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
    Vertex4f(x, y, z, 1);
}
void Vertex2fv(const GLfloat* v) {
    if (!v) return;
    Vertex4f(v[0], v[1], 0, 1);
}
void Vertex3fv(const GLfloat* v) {
    if (!v) return;
    Vertex4f(v[0], v[1], v[2], 1);
}
void Vertex2i(GLint x, GLint y) {
    Vertex4f(float(x), float(y), 0, 1);
}
void Vertex2d(double x, double y) {
    Vertex4f(float(x), float(y), 0, 1);
}
void Vertex3d(double x, double y, double z) {
    Vertex4f(float(x), float(y), float(z), 1);
}

// A nested call or a bad mode returns before anything changes, so vertices already gathered for an
// open primitive survive.
void Begin(GLenum mode) {
    if (RejectInsideBegin()) return;
    if (!IsValidMode(mode)) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    gl.inBeginEnd = true;
    beginMode = mode;
    vertices.clear();
    projectiveSeen = false;
}

void End() {
    if (!gl.inBeginEnd) {
        SetError(GL_INVALID_OPERATION);
        return;
    }
    // Cleared before the empty check, so a glBegin/glEnd pair without vertices still closes
    // properly.
    gl.inBeginEnd = false;
    const int count = static_cast<int>(vertices.size());
    if (count == 0) return;
    // Must be set before drawing, because CurrentKey reads it to decide whether texture
    // coordinates need the division by q.
    gl.drawProjective = projectiveSeen;
    if (IsQuadLike(beginMode)) {
        // Makes room for the indices first; `n` then holds how many to draw, and 0 means there is
        // nothing to draw.
        expanded.resize(ExpandedCount(static_cast<uint32_t>(count)));
        uint32_t n = 0;
        ExpandQuadLike(
            beginMode, static_cast<uint32_t>(count), gl.s.lighting.shadeModel == GL_FLAT,
            [](uint32_t i) { return i; }, expanded.data(), n);
        if (n > 0) DrawImmediate(GL_TRIANGLES, vertices.data(), count, expanded.data(), static_cast<int>(n));
        return;
    }
    // The other modes are drawn in the gathered order, without indices.
    DrawImmediate(beginMode, vertices.data(), count, nullptr, 0);
}

} // namespace fgl
