// The show window: SDL window and GL context, the render-size framebuffer, presentation, the key
// flags and the close message.
#include "loop/window.h"

#include <cstring>

#include "music/sound.h"
#include "startup/gl.h"
#include "glider/vkey.h"

DisplayRequest displayRequest;
uint8_t keyFlags[256];
uint8_t quitFlag = 0;
void (*windowOverlay)(int drawableWidth, int drawableHeight) = nullptr;
bool (*windowEventFilter)(const SDL_Event& event) = nullptr;

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;
bool videoStarted = false;
// The driver turns read-back rows over itself (GL_MESA_pack_invert); -1: not asked yet. Asked at
// the first read-back, so that only capture pays for the query.
int packInvert = -1;
bool driverRowOrderAllowed = true;

constexpr GLenum kPackInvertMesa = 0x8758; // GL_PACK_INVERT_MESA
constexpr Uint32 kHiddenRestMs = 10;       // per frame while the window cannot be seen

// The close message: the viewer asked to end. The window disappears at once; its context stays
// until CloseWindow, so that a loading step still drawing after the request draws into something.
void closeMessage() {
    if (window) SDL_HideWindow(window);
    quitFlag = 1;
}

bool createFramebuffer() {
    if (!glGenFramebuffers || !glBindFramebuffer || !glGenRenderbuffers || !glBindRenderbuffer ||
        !glRenderbufferStorage || !glFramebufferRenderbuffer || !glCheckFramebufferStatus ||
        !glBlitFramebuffer)
        return false;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, displayRequest.width, displayRequest.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, displayRequest.width, displayRequest.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    packInvert = -1;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The render-size picture into the window, scaled with its aspect kept; black bars around it.
void presentPicture() {
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &ww, &wh);
    const int rw = displayRequest.width, rh = displayRequest.height;
    int dw = ww, dh = static_cast<int>(static_cast<int64_t>(ww) * rh / rw);
    if (dh > wh) {
        dh = wh;
        dw = static_cast<int>(static_cast<int64_t>(wh) * rw / rh);
    }
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The show's state (scissor, masks) must not cut the copy or the bars.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, rw, rh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                      (dw == rw && dh == rh) ? GL_NEAREST : GL_LINEAR);
    glPopAttrib();
    if (windowOverlay) windowOverlay(ww, wh);
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

// The ES path asks for an OpenGL ES 3.0 context (through EGL where the window system has it);
// the profile is set before the driver loads too, as SDL picks the library by it. SDL keeps the
// attributes only once its video part has started.
void setContextProfile() {
    const bool es3 = glPath == GlPath::Es3;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es3 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    if (es3) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
}

} // namespace

int VirtualKeyOf(SDL_Keycode key) {
    return glider::virtualKeyOf(key);
}

bool OpenWindow() {
    if (!videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        setContextProfile();
        // The GL driver stays loaded for the whole run (closing the window would unload it):
        // a window opened again, and the loading ticks after a close request, find it there.
        if (SDL_GL_LoadLibrary(nullptr) != 0) return false;
        videoStarted = true;
    }
    setContextProfile();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (displayRequest.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    else if (displayRequest.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = displayRequest.width, h = displayRequest.height;
    SDL_DisplayMode desktop;
    // Full screen asks for the desktop's size too, for window systems that leave the size to
    // the program.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        w = desktop.w;
        h = desktop.h;
    }
    window = SDL_CreateWindow("glider", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) return false;
    if (!displayRequest.hidden) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        SDL_ShowCursor(SDL_DISABLE);
    }
    context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) return false;
    // The core names must be there (the GL unit bound them) and the framebuffer names come
    // through the context.
    if (!glClear || !glReadPixels || !glViewport) return false;
    if (!GLBindExtensions() || !createFramebuffer()) return false;
    glViewport(0, 0, displayRequest.width, displayRequest.height);
    std::memset(keyFlags, 0, sizeof keyFlags);
    quitFlag = 0;
    return true;
}

void CloseWindow() {
    if (window) {
        if (context) {
            if (fbo && glDeleteFramebuffers) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glDeleteFramebuffers(1, &fbo);
                glDeleteRenderbuffers(1, &colorBuffer);
                glDeleteRenderbuffers(1, &depthBuffer);
            }
            fbo = colorBuffer = depthBuffer = 0;
            if (glPath == GlPath::Es3) GLStopLayer();
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_ShowCursor(SDL_ENABLE);
    }
    quitFlag = 1;
}

void HandleWindowEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closeMessage();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeMessage();
        break;
    case SDL_AUDIODEVICEREMOVED:
        // The music's device went away (unplugged, its server stopped): the show plays on.
        if (!event.adevice.iscapture) SoundOutputRemoved(event.adevice.which);
        break;
    case SDL_KEYDOWN: {
        int vk = VirtualKeyOf(event.key.keysym.sym);
        if (vk > 0 && vk < 256) keyFlags[vk] = 1;
        // Escape also arrives as the character 27, which closes the window.
        if (event.key.keysym.sym == SDLK_ESCAPE) closeMessage();
        break;
    }
    default:
        break;
    }
}

bool PresentFrame() {
    std::memset(keyFlags, 0, sizeof keyFlags);
    if (window && context && fbo) {
        // A minimized or hidden show window has nothing to show: no swap (a driver may hold a
        // swap to an unmapped window until it maps again), and a short rest instead of
        // rendering flat out. The show clock runs on, so the picture is in step when it returns.
        // Off-line windows are hidden by design and never rest.
        const Uint32 flags = SDL_GetWindowFlags(window);
        if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) && !displayRequest.hidden)
            SDL_Delay(kHiddenRestMs);
        else
            presentPicture();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!windowEventFilter || !windowEventFilter(event)) HandleWindowEvent(event);
    return quitFlag != 0;
}

void SetCaption(const char* text) {
    if (window) SDL_SetWindowTitle(window, text);
}

uint32_t RenderFramebuffer() {
    return fbo;
}

bool ReadRenderPicture(uint8_t* rgb) {
    if (!window || !context || !fbo) return false;
    const int w = displayRequest.width, h = displayRequest.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom to top; images run top to bottom. Where the driver can store the rows
    // turned over, the frame's main thread does not spend a pass over the picture on it.
    if (packInvert < 0) {
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        packInvert = extensions && strstr(extensions, "GL_MESA_pack_invert") ? 1 : 0;
    }
    if (packInvert && driverRowOrderAllowed) {
        glPixelStorei(kPackInvertMesa, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        glPixelStorei(kPackInvertMesa, 0);
        return true;
    }
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = rgb + static_cast<size_t>(y) * row;
        uint8_t* b = rgb + static_cast<size_t>(h - 1 - y) * row;
        std::swap_ranges(a, a + row, b);
    }
    return true;
}

void AllowDriverRowOrder(bool allow) {
    driverRowOrderAllowed = allow;
}

SDL_Window* WindowHandle() {
    return window;
}
