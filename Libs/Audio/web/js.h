// The web layer's side in JavaScript (audio_web.js): the AudioContext, decoded buffers and the
// voices that play them. Buffers and voices are named by the layer's handles: a stream is both
// its buffer and its one voice; a sample is a buffer and each playback of it a voice.
//
// Frames are counted at 44100 Hz whatever rate the context runs at. What happens later comes
// back through the event function given to aud_js_open, on the page's main thread.
#pragma once

#include <cstdint>

namespace aud {

enum JsEvent {
    kJsDecoded = 1, // a buffer is decoded; value = its length in frames
    kJsFailed = 2,  // a buffer cannot be decoded (the reason is already logged)
    kJsEnded = 3,   // a voice has played to the end of its buffer
};

typedef void (*JsEventProc)(int event, uint32_t id, double value);

} // namespace aud

extern "C" {
// Creates the AudioContext (or wakes the one an earlier opening made); the music plays through
// a gain of 0 when the page set Module.gliderMute. Returns an AUD_Error.
int aud_js_open(aud::JsEventProc onEvent);
// Stops every voice, forgets every buffer and puts the context to sleep.
void aud_js_close(void);
// Asks a sleeping context to run (browsers let it only after the user acted on the page).
void aud_js_resume(void);
// Starts decoding a copy of size bytes as buffer id; what names it in a failure's log line.
void aud_js_decode(uint32_t id, const uint8_t* data, uint32_t size, const char* what);
// Forgets a buffer (a decoding still running is dropped when it ends).
void aud_js_release(uint32_t id);
// Plays buffer from a frame as voice; 0 when the buffer is not decoded.
int aud_js_voice_start(uint32_t voice, uint32_t buffer, double frame);
// Stops a voice without its end event; returns the frame it had reached (-1: no such voice).
double aud_js_voice_stop(uint32_t voice);
// The frame of a voice's buffer being heard now (-1: no such voice).
double aud_js_voice_position(uint32_t voice);
// Peak level of the voice's last block: left in the low 16 bits, right in the high 16 bits.
uint32_t aud_js_voice_level(uint32_t voice);
}
