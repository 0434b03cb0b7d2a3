// The OpenGL ES 3 path (--gl es3): every name of the binding table is bound to the fixed-function
// layer (Libs/FixedGL), which draws on an OpenGL ES 3.0 context, instead of to the system's
// OpenGL. A name the layer does not implement is bound to a stand-in that has the name's own
// signature, logs the name once through the layer and does nothing, so that no call can land on
// an empty pointer.
#include <string>
#include <type_traits>

#include "FixedGL.h"
#include "log/log.h"
#include "startup/gl.h"
#include "startup/gl_context.h"

GlPath glPath = GlPath::Desktop;

namespace {

// The value a stand-in returns: nothing, zero or an empty pointer.
template <typename T> T nothing() {
    if constexpr (!std::is_void_v<T>) return T{};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define X(ret, name, params)                                                                                 \
    ret missing_##name params {                                                                              \
        FixedGLUnimplemented(#name);                                                                         \
        return nothing<ret>();                                                                               \
    }
GL_CORE_FUNCTIONS(X)
GL_EXTENSION_FUNCTIONS(X)
GLU_FUNCTIONS(X)
#undef X
#pragma GCC diagnostic pop

void* fromLayer(const char* name) {
    return FixedGLGetProc(name);
}

void logLine(const char* line) {
    LogLine(line);
}

} // namespace

void GLBindCoreToLayer() {
    FixedGLSetLog(logLine);
    glider::bind(&glCoreApi, fromLayer);
#define X(ret, name, params)                                                                                 \
    if (!glCoreApi.name) glCoreApi.name = missing_##name;
    GL_CORE_FUNCTIONS(X)
#undef X
}

void GLBindGluToLayer() {
    glider::bind(&gluApi, fromLayer);
#define X(ret, name, params)                                                                                 \
    if (!gluApi.name) gluApi.name = missing_##name;
    GLU_FUNCTIONS(X)
#undef X
}

bool GLStartLayer() {
    if (FixedGLInit(GLContextProc) != 0) return false;
    glider::bind(&glExtensionApi, fromLayer);
#define X(ret, name, params)                                                                                 \
    if (!glExtensionApi.name) glExtensionApi.name = missing_##name;
    GL_EXTENSION_FUNCTIONS(X)
#undef X
    return true;
}

void GLStopLayer() {
    FixedGLShutdown();
}

void GLLayerReport() {
    if (glPath != GlPath::Es3) return;
    const FixedGLStats s = FixedGLGetStats();
    const std::string line = "[gl] es3 layer: " + std::to_string(s.programs) + " programs in the cache, " +
                             std::to_string(s.compiles) + " compiled, " + std::to_string(s.draws) + " draws";
    LogLine(line);
    fprintf(stderr, "glider: %s\n", line.c_str());
}
