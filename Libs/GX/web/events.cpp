// GX's window procedure in the browser: the page's key and mouse events become gx_event_t records
// for the shown window's callback. A DOM key event's keyCode is the Win32 virtual-key code for
// every key the show and its viewers use (letters, digits, arrows, paging keys, Escape, F1-F12).
#include "internal.h"

#include <cstring>
#include <emscripten/html5.h>

namespace {

// Keeps one listening window, which the handlers read to fill a zeroed event record and pass it
// synchronously to the window's callback. Button states and the last pointer position stay in the
// window record between events, so moves can report held buttons and deltas. The close event
// bypasses this path and therefore still arrives after listening has stopped.
gx_window_t* listening = nullptr;

void deliver(gx_event_t& ev) {
    if (listening && gxIsWindow(listening) && listening->callback) listening->callback(&ev);
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    // Bounds keyCode to 1..255 before it indexes keytable below.
    if (!listening || e->keyCode == 0 || e->keyCode > 255) return EM_FALSE;
    gx_event_t ev{};
    ev.type = GX_EVENT_KEY;
    ev.window = listening;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    ev.key.state = down ? GX_STATE_KEYDOWN : GX_STATE_KEYUP;
    ev.key.keycode = static_cast<int32_t>(e->keyCode);
    // Only this key's entry is ever set, so the table does not show other keys still held.
    ev.key.keytable[e->keyCode] = down ? 1 : 0;
    deliver(ev);
    return EM_FALSE; // the page's own keys (F for full screen) still see it
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!listening) return EM_FALSE;
    gx_window_t* win = listening;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    // A DOM move event reports button 0 even with nothing pressed, so reading it here would clear
    // a held left button.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        int32_t* button = e->button == 0   ? &win->left_button
                          : e->button == 1 ? &win->middle_button
                                           : &win->right_button;
        *button = down ? 1 : 0;
    }
    gx_event_t ev{};
    ev.type = GX_EVENT_MOUSE;
    ev.window = win;
    ev.mouse.left_button = win->left_button;
    ev.mouse.middle_button = win->middle_button;
    ev.mouse.right_button = win->right_button;
    ev.mouse.x = static_cast<int32_t>(e->targetX);
    ev.mouse.y = static_cast<int32_t>(e->targetY);
    // With the last x at 100 and the new one at 130, delta_x is 30.
    ev.mouse.delta_x = ev.mouse.x - win->prev_mouse_x;
    ev.mouse.delta_y = ev.mouse.y - win->prev_mouse_y;
    // Stored before deliver, because the callback may destroy the window and free its record.
    win->prev_mouse_x = ev.mouse.x;
    win->prev_mouse_y = ev.mouse.y;
    deliver(ev);
    return EM_FALSE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
    if (!listening) return EM_FALSE;
    gx_event_t ev{};
    ev.type = GX_EVENT_MOUSE;
    ev.window = listening;
    // A purely horizontal scroll has deltaY 0 and is delivered with both flags 0.
    ev.mouse.wheel_up = e->deltaY < 0;
    ev.mouse.wheel_down = e->deltaY > 0;
    ev.mouse.x = listening->prev_mouse_x;
    ev.mouse.y = listening->prev_mouse_y;
    deliver(ev);
    return EM_FALSE;
}

// A null handler unregisters the earlier one. Keys are taken from the document, so the canvas
// needs no focus.
void setListeners(bool on) {
    const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_keydown_callback(doc, nullptr, EM_FALSE, on ? onKey : nullptr);
    emscripten_set_keyup_callback(doc, nullptr, EM_FALSE, on ? onKey : nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, on ? onMouse : nullptr);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, on ? onMouse : nullptr);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, on ? onMouse : nullptr);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, on ? onWheel : nullptr);
}

} // namespace

void gxListen(gx_window_t* win) {
    listening = win;
    setListeners(true);
}

void gxStopListening() {
    if (!listening) return;
    setListeners(false);
    listening = nullptr;
}

// Takes the callback from win, since gxDestroyWindow has already cleared the listener. The
// callback may free win, so nothing reads it afterwards.
void gxSendClose(gx_window_t* win) {
    if (!win->callback) return;
    gx_event_t ev{};
    ev.type = GX_EVENT_WINDOW;
    ev.window = win;
    ev.conf.state = GX_STATE_CLOSE;
    win->callback(&ev);
}
