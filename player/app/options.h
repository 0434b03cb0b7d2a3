// The player's own command-line words (all starting with "--") and the words it hands to Base
// unchanged (-v, -c, -debug, ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loop/show_steps.h"

// Exit code of a wrong command line (EX_USAGE).
constexpr int kExitUsage = 64;

struct PlayerOptions {
    bool help = false;
    bool window = false;  // --window: a normal window of the render size
    uint16_t width = 800; // --size WxH: the render size
    uint16_t height = 600;
    bool capture = false;   // --capture DIR or --video FILE (or both)
    bool benchmark = false; // --benchmark: render the span off-line, time it, no output
    std::string captureDir; // --capture DIR: absolute Linux path (made when missing)
    uint32_t fps = 30;      // --fps N or N/D: the frame rate fps / fpsDenominator
    uint32_t fpsDenominator = 1;
    uint32_t from = 0;          // --from MS
    uint32_t to = kShowEndTime; // --to MS
    std::string video;          // --video FILE (absolute Linux path, .mp4 or .mkv)
    uint32_t crf = 20;          // --crf N: the video's constant quality, 0 (lossless) to 51
    uint32_t blurSamples = 1;   // --blur-samples N: renders averaged into each frame
    bool loop = false;          // --loop FROM-TO: play [loopFrom, loopTo) over and over
    uint32_t loopFrom = 0;
    uint32_t loopTo = kShowEndTime;
    double speed = 1.0;                 // --speed F: show clock rate (0.05 to 20); music only at 1
    bool watch = false;                 // --watch: reload changed show files while playing
    bool edit = false;                  // --edit: the editor over the show (a window; implies --watch)
    bool es3 = false;                   // --gl es3: OpenGL ES 3.0 under the fixed-function layer
    std::vector<std::string> baseWords; // every other word, in order, for Base
    bool debugKeys = false;             // the first of Base's words is exactly "-debug"
};

// Parses argv[1..argc-1]. Returns true, or false with a one-line reason in *error.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions* out, std::string* error);
// The usage text listing every word the player understands.
std::string PlayerUsage();
