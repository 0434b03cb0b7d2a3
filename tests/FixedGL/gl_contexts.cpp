// Desktop and ES contexts for the FixedGL tests.
#include "gl_contexts.h"

#include "FixedGL.h"

#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace fgltest {

namespace {

// Opens one GL context at a time behind a hidden window and fills a caller's record of function
// pointers from it. OpenContext creates the window and context, starts the layer for the ES
// backends, looks up the entry points and then builds a framebuffer through them, so on ES even
// that setup runs through the layer. The handles live in these file-level variables, which
// CloseContext releases and resets. ReadPicture reads whatever framebuffer is bound, normally the
// one OpenContext left bound.
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool layerStarted = false;
GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
void* gluLibrary = nullptr;

// The lower-case u separates GLU from GL: gluPerspective goes to libGLU, while a name such as
// glUniform1f goes to SDL. The library is opened at the first GLU name and its handle kept; if it
// can't be opened, each GLU name comes back null and FillApi lists it as missing.
void* desktopLookup(const char* name) {
    if (name[0] == 'g' && name[1] == 'l' && name[2] == 'u') {
        if (!gluLibrary) gluLibrary = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
        return gluLibrary ? dlsym(gluLibrary, name) : nullptr;
    }
    return SDL_GL_GetProcAddress(name);
}

// Gives the tests the layer's entry points, whereas contextLookup below gives the layer the
// driver's.
void* layerLookup(const char* name) {
    return FixedGLGetProc(name);
}

void* contextLookup(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// A context that maps no buffers, as WebGL 2.
void* unmappedContextLookup(const char* name) {
    if (std::strcmp(name, "glMapBufferRange") == 0 || std::strcmp(name, "glUnmapBuffer") == 0) return nullptr;
    return SDL_GL_GetProcAddress(name);
}

bool makeFramebuffer(const GLApi& g, int width, int height) {
    g.glGenFramebuffers(1, &framebuffer);
    g.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    g.glGenRenderbuffers(1, &colorBuffer);
    g.glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    g.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    g.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    // One renderbuffer in the packed 24 + 8 bit format serves both the depth and the stencil
    // attachment. ES 3.0 doesn't allow two different images there.
    g.glGenRenderbuffers(1, &depthBuffer);
    g.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    g.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    g.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    g.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    g.glViewport(0, 0, width, height);
    return g.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Switching between the desktop and the ES profile makes SDL unload one GL driver and load the
// other: what the unloaded driver still held would count as leaks of an unknown module in the
// sanitizer build. Every library loaded so far stays mapped instead (RTLD_NODELETE). The names
// are gathered first, as dlopen must not run inside dl_iterate_phdr.
void pinLoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new; it only adds the no-delete flag to a library that is already
    // in the process.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

const char* BackendName(Backend b) {
    return b == Backend::Desktop ? "desktop" : b == Backend::Es3 ? "es3" : "es3 without buffer mapping";
}

bool OpenContext(Backend b, int width, int height, GLApi& api, std::string* why) {
    // Closing first lets a test switch backends without leaking the previous window. Record
    // pointers obtained for the earlier context are overwritten further down.
    CloseContext();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL keeps attributes between windows, so those of the previous backend are cleared. The new
    // ones must be set before SDL_CreateWindow, which picks the pixel format from them.
    SDL_GL_ResetAttributes();
    const bool es3 = b != Backend::Desktop;
    if (es3) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window = SDL_CreateWindow("fixedgl test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        *why = std::string("window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        *why = std::string(BackendName(b)) + " context: " + SDL_GetError();
        CloseContext();
        return false;
    }
    // Runs once the context exists, because only then is the driver of this profile loaded and
    // able to be pinned.
    pinLoadedLibraries();
    if (es3) {
        const int rc = FixedGLInit(b == Backend::Es3 ? contextLookup : unmappedContextLookup);
        if (rc != FIXEDGL_OK) {
            *why = "FixedGLInit failed with " + std::to_string(rc);
            CloseContext();
            return false;
        }
        // Set only after a successful start, so that CloseContext doesn't shut down a layer that
        // never came up.
        layerStarted = true;
    }
    if (!FillApi(api, es3 ? layerLookup : desktopLookup, why)) {
        CloseContext();
        return false;
    }
    if (!makeFramebuffer(api, width, height)) {
        *why = "the render framebuffer is incomplete";
        CloseContext();
        return false;
    }
    return true;
}

// The layer goes down first, while its context still exists, then the context, then the window it
// was made for. The framebuffer names are simply forgotten, as the objects go with the context.
// Each handle is tested and reset, so a second call or one after a half-finished open does no
// harm.
void CloseContext() {
    if (layerStarted) FixedGLShutdown();
    layerStarted = false;
    framebuffer = colorBuffer = depthBuffer = 0;
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

std::vector<uint8_t> ReadPicture(const GLApi& api, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    api.glFinish();
    // Set here because a scene may have left another value. RGBA rows are multiples of 4 bytes, so
    // at this alignment they have no padding and fit the vector exactly.
    api.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    api.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool FillApi(GLApi& api, void* (*lookup)(const char* name), std::string* why) {
    std::string missing;
// Expanded once per listed name. A missing name doesn't stop the loop, so *why ends up with the
// full list; the record then holds null for those names and must not be used.
#define FGLTEST_FILL(name)                                                                                   \
    api.name = reinterpret_cast<decltype(&::name)>(lookup(#name));                                           \
    if (!api.name) missing += " " #name;
    FGLTEST_GL_NAMES(FGLTEST_FILL)
#undef FGLTEST_FILL
    if (!missing.empty()) {
        *why = "missing entry points:" + missing;
        return false;
    }
    return true;
}

} // namespace fgltest
