// The layer's record of the desktop GL state it emulates: matrix stacks, lighting, fog, texture
// units, client arrays and a shadow of the ES raster state (for glGet* and glPushAttrib). One
// record per process (fgl::gl), like the one context the player draws with.
#pragma once

#include "es.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace fgl {

constexpr int kLights = 8;
constexpr int kUnits = 4;
constexpr int kLevels = 16;
constexpr int kModelviewDepth = 32;
constexpr int kProjectionDepth = 32;
constexpr int kTextureDepth = 10;
constexpr int kAttribDepth = 16;

struct Mat4 {
    float m[16]; // column-major, as GL stores it
};

struct MatrixStack {
    Mat4 items[kModelviewDepth];
    int top; // index of the current matrix
    int max; // stack depth GL reports (GL_MAX_*_STACK_DEPTH)
};

struct Light {
    float ambient[4], diffuse[4], specular[4];
    float position[4];      // eye space, transformed by the model-view at glLightfv time
    float spotDirection[3]; // eye space
    float spotExponent, spotCutoff;
    float attenuation[3]; // constant, linear, quadratic
};

struct Material {
    float ambient[4], diffuse[4], specular[4], emission[4];
    float shininess;
};

// What glTexGen sets for one coordinate (S, T, R, Q).
struct TexGen {
    GLenum mode;
    float objectPlane[4];
    float eyePlane[4]; // eye space, transformed by the inverse model-view at glTexGen time
};

struct TextureLevel {
    int width, height;
    GLint internalFormat;    // as the caller gave it
    GLsizei compressedBytes; // the image size of a compressed level, 0 for an uncompressed one
};

// A texture object as desktop GL describes it; ES 3.0 cannot report level sizes and formats.
struct TextureRecord {
    GLuint name;
    TextureLevel levels[kLevels];
    GLenum baseFormat; // GL_RGBA, GL_RGB, GL_LUMINANCE, GL_ALPHA, GL_LUMINANCE_ALPHA
    bool generateMipmap;
    bool compressed;
    GLint minFilter;
    GLint maxLevel;
    GLint wrapS, wrapT, magFilter;
    bool completeKnown; // `complete` is up to date (cleared by every change of levels or filters)
    bool complete;
};

struct TextureUnit {
    GLuint binding;
    TextureRecord* texture; // record of `binding` (the default texture for 0)
    GLenum envMode;
    float envColor[4];
    TexGen gen[4];
};

// Every enable flag, desktop and ES, in one place (GL_ENABLE_BIT saves them all).
struct Enables {
    bool blend, depthTest, stencilTest, cullFace, scissorTest, dither, polygonOffsetFill;
    bool alphaTest, lighting, fog, colorMaterial, normalize, rescaleNormal;
    bool light[kLights];
    bool texture2D[kUnits];
    bool texGen[kUnits][4];
    bool pointSmooth, lineSmooth, polygonSmooth, lineStipple, polygonStipple, multisample;
};

struct ColorBufferState {
    GLenum blendSrc, blendDst;
    GLenum alphaFunc;
    float alphaRef;
    bool colorMask[4];
    float clearColor[4];
};

struct DepthState {
    GLenum func;
    bool mask;
    double clear;
};

struct StencilState {
    GLenum func;
    GLint ref;
    GLuint valueMask, writeMask;
    GLenum fail, zfail, zpass;
    GLint clear;
};

struct PolygonState {
    GLenum cullFace, frontFace;
    GLenum mode[2]; // front, back
    float offsetFactor, offsetUnits;
};

struct ViewportState {
    GLint viewport[4];
    double depthRange[2];
};

struct LightingState {
    Light lights[kLights];
    Material material;
    float modelAmbient[4];
    bool localViewer, twoSide;
    GLenum colorMaterialFace, colorMaterialMode;
    GLenum shadeModel;
};

struct FogState {
    GLenum mode;
    float density, start, end;
    float color[4];
};

struct CurrentState {
    float color[4], normal[3], texCoord[4];
};

// The server state glPushAttrib saves (all but the matrix stacks and texture objects).
struct ServerState {
    Enables enables;
    ColorBufferState color;
    DepthState depth;
    StencilState stencil;
    PolygonState polygon;
    ViewportState view;
    GLint scissor[4];
    LightingState lighting;
    FogState fog;
    CurrentState current;
    GLenum matrixMode;
    GLint activeUnit;
    TextureUnit units[kUnits];
    float lineWidth, pointSize;
};

struct ClientArray {
    bool enabled;
    GLint size;
    GLenum type;
    GLsizei stride;
    const void* pointer; // an offset into `buffer` when buffer != 0
    GLuint buffer;
};

enum ArrayIndex { kArrayVertex, kArrayNormal, kArrayColor, kArrayTexCoord, kArrayCount };

struct PixelStore {
    GLint packAlignment, unpackAlignment, packRowLength, unpackRowLength;
};

// The client state glPushClientAttrib saves.
struct ClientState {
    ClientArray arrays[kArrayCount];
    GLint clientActiveUnit;
    GLuint arrayBuffer, elementBuffer; // the caller's bindings
    PixelStore pixels;
};

struct SavedAttrib {
    GLbitfield mask;
    ServerState state;
};

struct SavedClientAttrib {
    GLbitfield mask;
    ClientState state;
};

// Uniform groups: each has a serial bumped on change; a program re-uploads a group whose serial
// differs from the one it last sent.
enum UniformGroup {
    kGroupTransform,
    kGroupTextureMatrix,
    kGroupLights,
    kGroupMaterial,
    kGroupFog,
    kGroupAlpha,
    kGroupEnvColor,
    kGroupTexGen,
    kGroupPoint,
    kGroupCount
};

struct Context {
    bool ready;
    ServerState s;
    ClientState c;
    MatrixStack modelview, projection, texture[kUnits];
    std::vector<SavedAttrib> attribStack;
    std::vector<SavedClientAttrib> clientAttribStack;
    GLenum error; // the layer's own first error since glGetError
    bool inBeginEnd;
    uint32_t serial[kGroupCount];
    std::unordered_map<GLuint, TextureRecord> textures;
    TextureRecord defaultTexture;
    // ES-side bindings as last set by the layer.
    GLuint esArrayBuffer, esElementBuffer, esProgram;
    GLuint userProgram; // a caller's program (glUseProgramObjectARB), drawn without the layer's
    GLuint readFramebuffer, drawFramebuffer;
    GLuint packBuffer, unpackBuffer; // the caller's pixel buffer bindings
    GLuint vao;
    int drawCount;
    bool drawProjective; // the draw being prepared has texture coordinates with q != 1
    // What the ES driver offers.
    bool hasS3tc, hasAnisotropy;
    bool mapsBuffers; // the context maps buffers (WebGL 2 does not)
    float lineWidthRange[2];
    GLint maxTextureSize;
};

extern Context gl;

// ---- shared helpers (state.cpp) ----
void SetError(GLenum error);
void Bump(UniformGroup group);
// Bumps `group` when a setter changed the record from `before` to `after`: a call that sets the
// value it already had (the player sets its fog and materials per object) sends no uniform again.
template <typename T> void BumpIfChanged(UniformGroup group, const T& before, const T& after) {
    if (std::memcmp(&before, &after, sizeof(T)) != 0) Bump(group);
}
void ResetState();
void Logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
MatrixStack& CurrentStack();
// True (and GL_INVALID_OPERATION raised) between glBegin and glEnd, where a call is not allowed.
bool RejectInsideBegin();

// ---- matrices (matrix.cpp) ----
void MatIdentity(Mat4& m);
void MatMultiply(const Mat4& a, const Mat4& b, Mat4& out); // out = a * b
bool MatInverse(const Mat4& m, Mat4& out);
void MatTransform(const Mat4& m, const float in[4], float out[4]);
void MultCurrent(const Mat4& m);

// ---- textures (texture.cpp) ----
TextureRecord* TextureFor(GLuint name); // creates the record on first use
void InitTextureRecord(TextureRecord& t, GLuint name);
// True when unit 0's texture can be sampled as desktop GL would (complete for its filter).
bool TextureComplete(const TextureRecord& t);

// ---- ES raster state (raster.cpp) ----
void ApplyServerStateToEs(); // after glPopAttrib and at start-up
void ApplyCapability(GLenum cap, bool on);

// ---- drawing (draw.cpp, arrays.cpp) ----
// Selects and prepares the program for the current state; false when the draw must be skipped.
bool PrepareDraw(GLenum esMode);
void BindEsArrayBuffer(GLuint buffer);
void BindEsElementBuffer(GLuint buffer);
void ReleaseDrawResources();
bool InitDrawResources();

// ---- programs (program_cache.cpp) ----
// Drops the cached programs; `deleteFromEs` when their context is still current.
void ReleasePrograms(bool deleteFromEs);
int ProgramCount();
int CompileCount();

} // namespace fgl
