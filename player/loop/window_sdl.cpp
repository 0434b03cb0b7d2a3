// The show window on SDL 2: the window and its GL context, presentation of the render target, the
// key flags and the close message.
#include "loop/window_sdl.h"

#include <cstring>

#include "loop/render_target.h"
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
bool videoStarted = false;

constexpr Uint32 kHiddenRestMs = 10; // per frame while the window cannot be seen

// The close message: the viewer asked to end. The window disappears at once; its context stays
// until CloseWindow, so that a loading step still drawing after the request draws into something.
void closeMessage() {
    if (window) SDL_HideWindow(window);
    quitFlag = 1;
}

// The render-size picture into the window, then the swap.
void presentPicture() {
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &ww, &wh);
    RenderTargetPresent(ww, wh);
    SDL_GL_SwapWindow(window);
    RenderTargetBind();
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
    if (!GLBindExtensions() || !RenderTargetCreate(displayRequest.width, displayRequest.height)) return false;
    glViewport(0, 0, displayRequest.width, displayRequest.height);
    std::memset(keyFlags, 0, sizeof keyFlags);
    quitFlag = 0;
    return true;
}

void CloseWindow() {
    if (window) {
        if (context) {
            RenderTargetDelete();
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
    if (window && context && RenderFramebuffer()) {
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

SDL_Window* WindowHandle() {
    return window;
}
