// FixedGLInit and FixedGLShutdown: the ES entry points, what the driver offers, the layer's state
// and its own ES objects.
#include "FixedGL.h"
#include "draw.h"
#include "entries.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace fgl {

namespace {

// Left undefined, so that a table entry whose type is not a function pointer fails to compile.
template <typename F> struct Inert;
// Splits a function pointer type into result and arguments, so that `call` has exactly the
// signature the table member expects and needs no cast.
template <typename R, typename... A> struct Inert<R (*)(A...)> {
    static R call(A...) {
        // A pointer result is null and a number is 0. A void function has nothing to return, and
        // R{} is not compiled for it.
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

EsTable inertTable() {
    EsTable t;
    FillInertTable(t);
    return t;
}

} // namespace

// Covers the optional entries too, so in an inert table even these are not null.
void FillInertTable(EsTable& t) {
#define FGL_INERT(type, name) t.name = &Inert<type>::call;
    FGL_ES_FUNCTIONS(FGL_INERT)
    FGL_ES_OPTIONAL_FUNCTIONS(FGL_INERT)
#undef FGL_INERT
}

EsTable es = inertTable();

namespace {

// Compares whole names, so an extension whose name merely begins with `name` does not match. If ES
// writes no count, `n` stays 0 and the answer is false.
bool hasExtension(const char* name) {
    GLint n = 0;
    es.GetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const GLubyte* e = es.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (e && std::strcmp(reinterpret_cast<const char*>(e), name) == 0) return true;
    }
    return false;
}

// S3TC only when the driver names the extension and lists the DXT formats among its compressed
// formats.
bool driverHasS3tc() {
    if (!hasExtension("GL_EXT_texture_compression_s3tc")) return false;
    GLint n = 0;
    es.GetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &n);
    // Rejects an implausible count before it sets the size of the buffer.
    if (n <= 0 || n > 4096) return false;
    std::string list(static_cast<size_t>(n) * sizeof(GLint), '\0');
    GLint* formats = reinterpret_cast<GLint*>(list.data());
    es.GetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, formats);
    int found = 0;
    for (GLint i = 0; i < n; ++i)
        if (formats[i] >= GLint(GL_COMPRESSED_RGB_S3TC_DXT1_EXT) &&
            formats[i] <= GLint(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT))
            ++found;
    // All four DXT formats are needed, because the layer offers them as a set.
    return found == 4;
}

} // namespace

} // namespace fgl

int FixedGLInit(void* (*getProc)(const char* name)) {
    using namespace fgl;
    if (!getProc) {
        Logf("FixedGLInit: no loader");
        return FIXEDGL_ERR_NO_LOADER;
    }
    // Bound into a local first: if a required entry is missing, the function returns with the
    // shared table as it was.
    EsTable table{};
    // Recorded rather than returned at once, so that the log names every missing entry in one run.
    bool missing = false;
#define FGL_BIND(type, name)                                                                                 \
    table.name = reinterpret_cast<type>(getProc("gl" #name));                                                \
    if (!table.name) {                                                                                       \
        Logf("FixedGLInit: the ES entry point gl" #name " is missing");                                      \
        missing = true;                                                                                      \
    }
    FGL_ES_FUNCTIONS(FGL_BIND)
#undef FGL_BIND
    if (missing) return FIXEDGL_ERR_MISSING_ENTRY;
#define FGL_BIND_OPTIONAL(type, name) table.name = reinterpret_cast<type>(getProc("gl" #name));
    FGL_ES_OPTIONAL_FUNCTIONS(FGL_BIND_OPTIONAL)
#undef FGL_BIND_OPTIONAL
    es = table;
    // Mapping is used only as a pair: a context with just one of the two functions counts as
    // having none.
    gl.mapsBuffers = es.MapBufferRange && es.UnmapBuffer;

    const GLubyte* version = es.GetString(GL_VERSION);
    const char* v = version ? reinterpret_cast<const char*>(version) : "";
    int major = 0;
    // Reads the digit after the prefix: "OpenGL ES 3.2" gives 3. Any other text leaves 0 and is
    // refused.
    if (std::strncmp(v, "OpenGL ES ", 10) == 0) major = v[10] - '0';
    if (major < 3) {
        Logf("FixedGLInit: the context is not OpenGL ES 3.0 or later (%s)", v);
        return FIXEDGL_ERR_NOT_ES3;
    }

    // Programs and buffers of an earlier context are gone with it.
    ReleasePrograms(false);
    ReleasePixelResources(false);
    gl.textures.clear();
    gl.hasS3tc = driverHasS3tc();
    gl.hasAnisotropy = hasExtension("GL_EXT_texture_filter_anisotropic");
    es.GetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, gl.lineWidthRange);
    es.GetIntegerv(GL_MAX_TEXTURE_SIZE, &gl.maxTextureSize);
    // Has to come before the viewport and scissor queries, which write the context's real values
    // into the state it resets.
    ResetState();
    ResetStrings();
    es.GetIntegerv(GL_VIEWPORT, gl.s.view.viewport);
    es.GetIntegerv(GL_SCISSOR_BOX, gl.s.scissor);
    gl.esProgram = 0;
    gl.userProgram = 0;
    gl.readFramebuffer = gl.drawFramebuffer = 0;
    gl.packBuffer = gl.unpackBuffer = 0;
    if (!InitDrawResources()) {
        Logf("FixedGLInit: the layer's vertex array and stream buffers could not be made");
        return FIXEDGL_ERR_SETUP;
    }
    // Brings ES in line with the layer's state, so that the shadowed values answered by glGet are
    // true from the start.
    ApplyServerStateToEs();
    es.UseProgram(0);
    // Set last: after a failed initialisation, the flag does not claim a usable layer.
    gl.ready = true;
    return FIXEDGL_OK;
}

// The context must still be current, because the layer's ES objects are deleted through it.
// Calling it again does nothing, as `ready` is then false.
void FixedGLShutdown() {
    using namespace fgl;
    if (!gl.ready) return;
    es.UseProgram(0);
    gl.esProgram = 0;
    ReleasePrograms(true);
    ReleaseDrawResources();
    ReleasePixelResources(true);
    gl.textures.clear();
    ResetState(); // no unit keeps a record of the textures just dropped
    gl.ready = false;
    // Comes after the releases, which need the real entry points to delete anything.
    FillInertTable(es);
}
