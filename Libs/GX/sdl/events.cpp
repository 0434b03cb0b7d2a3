// GX's window procedure: SDL events of GX windows become gx_event_t records for the window's
// callback. Key events carry Win32 virtual-key codes, mouse events the buttons, position and the
// movement since the last mouse event, window events close requests and new position and size.
#include "internal.h"
#include "glider/vkey.h"

#include <cstring>
#include <vector>

namespace {

// The GX window an event belongs to, or none (events of other windows and without a window).
// The window an event is addressed to; 0 for events without a window.
Uint32 windowIdOf(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    case SDL_TEXTEDITING:
        return e.edit.windowID;
    default:
        return 0;
    }
}

gx_window_t* ownerOf(const SDL_Event& e) {
    Uint32 id = windowIdOf(e);
    if (id == 0) return nullptr;
    for (SYS_List_t* n = gxWindowList; n; n = n->next) {
        gx_window_t* win = static_cast<gx_window_t*>(n->data);
        if (win && win->handle && SDL_GetWindowID(static_cast<SDL_Window*>(win->handle)) == id) return win;
    }
    return nullptr;
}

void postQuit() {
    // One pending quit request is enough; SDL may have queued one itself for the last window.
    if (SDL_HasEvent(SDL_QUIT)) return;
    SDL_Event q{};
    q.type = SDL_QUIT;
    q.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&q);
}

void closeEvent(gx_window_t* win, gx_event_t* ev) {
    ev->type = GX_EVENT_WINDOW;
    ev->conf.state = GX_STATE_CLOSE;
    (void)win;
    postQuit();
}

void moveEvent(gx_window_t* win, gx_event_t* ev) {
    ev->type = GX_EVENT_WINDOW;
    ev->conf.state = GX_STATE_MOVED;
    ev->conf.x = win->x;
    ev->conf.y = win->y;
    ev->conf.w = win->w;
    ev->conf.h = win->h;
    // The viewport follows the window, in the window's own context.
    if (_glViewport && win->HGL && win->handle &&
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(win->handle), win->HGL) == 0)
        _glViewport(0, 0, win->w, win->h);
}

void keyEvent(int state, int vk, gx_event_t* ev) {
    ev->type = GX_EVENT_KEY;
    ev->key.state = state;
    ev->key.keycode = vk;
    ev->key.keytable[vk] = state == GX_STATE_KEYDOWN ? 1 : 0;
}

void mouseEvent(gx_window_t* win, int x, int y, gx_event_t* ev) {
    ev->type = GX_EVENT_MOUSE;
    ev->mouse.state = 0;
    ev->mouse.left_button = win->left_button;
    ev->mouse.right_button = win->right_button;
    ev->mouse.middle_button = win->middle_button;
    ev->mouse.x = x;
    ev->mouse.y = y;
    ev->mouse.delta_x = x - win->prev_mouse_x;
    ev->mouse.delta_y = y - win->prev_mouse_y;
    win->prev_mouse_x = x;
    win->prev_mouse_y = y;
}

// Sets the record's state of a button; false for buttons the window procedure does not know.
bool setButton(gx_window_t* win, Uint8 button, int down) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        win->left_button = down;
        return true;
    case SDL_BUTTON_MIDDLE:
        win->middle_button = down;
        return true;
    case SDL_BUTTON_RIGHT:
        win->right_button = down;
        return true;
    default:
        return false;
    }
}

// Fills `ev` for an event of `win`; false when the event is not one GX reports.
bool translate(gx_window_t* win, const SDL_Event& e, gx_event_t* ev) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeEvent(win, ev);
            return true;
        case SDL_WINDOWEVENT_MOVED:
            win->x = e.window.data1;
            win->y = e.window.data2;
            moveEvent(win, ev);
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            win->w = e.window.data1;
            win->h = e.window.data2;
            moveEvent(win, ev);
            return true;
        default:
            return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = glider::virtualKeyOf(e.key.keysym.sym);
        if (vk <= 0 || vk > 255) return false; // a key without a virtual-key code
        keyEvent(e.type == SDL_KEYDOWN ? GX_STATE_KEYDOWN : GX_STATE_KEYUP, vk, ev);
        return true;
    }
    case SDL_MOUSEMOTION:
        mouseEvent(win, e.motion.x, e.motion.y, ev);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (!setButton(win, e.button.button, e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0)) return false;
        mouseEvent(win, e.button.x, e.button.y, ev);
        return true;
    case SDL_MOUSEWHEEL: {
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (dy == 0) return false; // sideways scrolling is not reported
        mouseEvent(win, e.wheel.mouseX, e.wheel.mouseY, ev);
        if (dy > 0)
            ev->mouse.wheel_up = 1;
        else
            ev->mouse.wheel_down = 1;
        return true;
    }
    default:
        return false;
    }
}

void deliver(gx_window_t* win, gx_event_t* ev) {
    if (win->callback) win->callback(ev);
}

// Events of windows GX does not own, and quit requests, stay queued for the program.
// Events of windows that no longer exist and window-less housekeeping events are dropped.
bool keepForOthers(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    Uint32 id = windowIdOf(e);
    return id != 0 && SDL_GetWindowFromID(id) != nullptr;
}

} // namespace

void gxDispatchEvents() {
    if (!gxVideoReady()) return;
    SDL_PumpEvents();
    std::vector<SDL_Event> kept;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        gx_window_t* win = ownerOf(e);
        if (!win) {
            if (keepForOthers(e)) kept.push_back(e);
            continue;
        }
        gx_event_t ev;
        std::memset(&ev, 0, sizeof(ev));
        ev.window = win;
        if (translate(win, e, &ev)) deliver(win, &ev);
    }
    if (!kept.empty()) SDL_PeepEvents(kept.data(), static_cast<int>(kept.size()), SDL_ADDEVENT, 0, 0);
}

void gxSendClose(gx_window_t* win) {
    gx_event_t ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.window = win;
    closeEvent(win, &ev);
    deliver(win, &ev);
}
