// The extension check (log lines and flags), the block-compression modes, and the binding of the
// extension entry points through the context (startup/gl_context.h: the context's lookup stands in
// for wglGetProcAddress, its swap interval for the swap-interval extension).
#include <cstring>
#include <string>

#include "startup/base.h"
#include "startup/gl.h"
#include "startup/gl_context.h"
#include "log/log.h"

uint8_t glExtCompiledVertexArray, glExtCubeMap, glExtMultitexture, glExtEnvCombine, glExtDot3,
    glExtTextureCompression, glExtAnisotropic, glExtMultisample, glExtShadingLanguage, glExtVertexShader;
uint8_t glDXT1, glDXT3, glDXT5;

namespace {

struct ExtensionCheck {
    const char* name;
    uint8_t* flag;
};

// In log order. Two flags are tested twice on purpose: the later name's result wins.
const ExtensionCheck kExtensions[] = {
    {"GL_EXT_compiled_vertex_array", &glExtCompiledVertexArray},
    {"GL_EXT_texture_cube_map", &glExtCubeMap},
    {"GL_ARB_multitexture", &glExtMultitexture},
    {"GL_ARB_texture_env_combine", &glExtEnvCombine},
    {"GL_ARB_texture_env_dot3", &glExtDot3},
    {"GL_ARB_texture_compression", &glExtTextureCompression},
    {"GL_EXT_texture_filter_anisotropic", &glExtAnisotropic},
    {"GL_ARB_multisample", &glExtMultisample},
    {"GL_EXT_texture_compression_s3tc", &glExtTextureCompression},
    {"GL_ARB_shading_language_100", &glExtShadingLanguage},
    {"GL_ARB_fragment_shader", &glExtShadingLanguage},
    {"GL_ARB_vertex_shader", &glExtVertexShader},
};

int setSwapInterval(int interval) {
    return GLContextSetSwapInterval(interval) ? 1 : 0;
}

void logCompressedModes() {
    GLint n = 0;
    if (glGetIntegerv) glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &n);
    if (n < 0) n = 0;
    // A block of 16 bytes per format, as the driver may write more than one int per entry.
    GLint* formats = nullptr;
    if (n > 0 && SYS_MemGet) formats = static_cast<GLint*>(SYS_MemGet(16 * n, "glInitExt: DDS Support"));
    if (formats) {
        std::memset(formats, 0, static_cast<size_t>(16) * static_cast<size_t>(n));
        glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, formats);
    }
    LogText("[gl]   - supported DXTC modes (" + std::to_string(n) + "):");
    for (GLint i = 0; formats && i < n; ++i) {
        switch (formats[i]) {
        case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
            LogText(" DXT1");
            glDXT1 = 1;
            break;
        case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
            LogText(" DXT3");
            glDXT3 = 1;
            break;
        case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
            LogText(" DXT5");
            glDXT5 = 1;
            break;
        default:
            break;
        }
    }
    LogLine("");
    if (formats) SYS_MemFree(&formats);
}

} // namespace

void GLCheckExtensions() {
    const char* e = glGetString ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
    if (!e) e = "";
    LogLine("[gl] --- check extensions:");
    for (const auto& x : kExtensions) {
        LogText(std::string("[gl] - ") + x.name + " : ");
        *x.flag = std::strstr(e, x.name) ? 1 : 0;
        if (!*x.flag) LogText("not ");
        LogLine("available");
    }
    glDXT1 = glDXT3 = glDXT5 = 0;
    if (glExtTextureCompression)
        logCompressedModes();
    else
        LogLine("[gl] DXTC : not available.");
}

bool GLBindExtensions() {
    if (glPath == GlPath::Es3) {
        if (!GLStartLayer()) return false;
        wglSwapIntervalEXT = GLContextCurrent() ? setSwapInterval : nullptr;
        return true;
    }
    auto fromContext = [](const char* name) { return GLContextProc(name); };
    glider::bind(&glExtensionApi, fromContext);
    // The core names the system library did not give (none on a complete one) come from the
    // context as well.
    glider::bindMissing(&glCoreApi, fromContext);
    wglSwapIntervalEXT = GLContextCurrent() ? setSwapInterval : nullptr;
    return true;
}

void GLExtensionsInit() {
    GLCheckExtensions();
    GLBindExtensions();
}
