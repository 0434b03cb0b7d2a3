// The show in the page: start-up of Base and the modules linked into the program, the canvas's
// window and the show's projects, then either one still frame or play on the page's animation
// frames with the music's clock. What the page asked for comes from its address (page.js reads it
// into Module.gliderQuery).
#pragma once

#include <cstdint>

// What the page's address asks for.
struct WebQuery {
    uint32_t startMs = 0; // ?t=MS
    bool still = false;   // ?still=MS: draw the frame of startMs, say so on the console, stop
    bool mute = false;    // ?mute: the music plays through a gain of 0
};

// The page's query (Module.gliderQuery); times past the show's end are clamped to it.
WebQuery WebQueryOfPage();

// Starts everything the show needs and loads it; false (after telling the page why) when it cannot.
bool WebShowStart(const WebQuery& query);
// Draws the frame of `ms` and, on the next animation frame, prints "glider: still MS drawn".
void WebShowStill(uint32_t ms);
// Plays from `ms` on the page's animation frames until the end or Escape.
void WebShowPlay(uint32_t ms);
