// The player's command line: its own "--" words with their checked values; everything else is
// Base's and passes through unchanged.
#include "app/options.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "app/version.h"

namespace {

constexpr uint32_t kMaxFps = 1000;
// Both ends are allowed. The upper one also fits in 16 bits, which parseSize relies on when it
// narrows the sides to uint16_t.
constexpr uint32_t kMinSide = 16, kMaxSide = 8192;
constexpr uint32_t kMaxCrf = 51, kMaxBlurSamples = 64;

// Accepts plain decimal digits and nothing else: for an unsigned target std::from_chars takes no
// sign, no leading space and no base prefix. "12x" converts but stops before the x, so the end
// test refuses it, and 4294967296 is refused as out of range. On failure *out keeps its old value.
bool parseNumber(const std::string& s, uint32_t* out) {
    if (s.empty()) return false;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    *out = v;
    return true;
}

// "FROM-TO", both milliseconds, FROM before TO, TO at most the show's end.
bool parseSpan(const std::string& s, uint32_t* from, uint32_t* to) {
    // Splitting at the first dash is enough because parseNumber takes no sign: "-5-10" leaves an
    // empty left half and "1-2-3" leaves "2-3" on the right, and both are refused.
    const size_t dash = s.find('-');
    if (dash == std::string::npos) return false;
    uint32_t a = 0, b = 0;
    if (!parseNumber(s.substr(0, dash), &a) || !parseNumber(s.substr(dash + 1), &b)) return false;
    // Equal ends are refused, so an accepted span is never empty. Bounding b bounds a as well,
    // since a is smaller.
    if (a >= b || b > kShowEndTime) return false;
    *from = a;
    *to = b;
    return true;
}

bool parseSpeed(const std::string& s, double* out) {
    // An empty string has to be refused here: strtod would convert nothing and leave end at the
    // terminating zero, which the test below takes for a complete number.
    if (s.empty() || s.size() > 32) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // *end refuses trailing text such as "2x". The range is written as a negated "inside" test so
    // that "nan", which strtod accepts and which fails every comparison, is refused too; "inf"
    // fails the upper bound.
    if (!end || *end || !(v >= 0.05 && v <= 20.0)) return false;
    *out = v;
    return true;
}

bool parseSize(const std::string& s, uint16_t* w, uint16_t* h) {
    // The first x of either case splits the text; a second one stays in the right half, where
    // parseNumber refuses it.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint32_t a = 0, b = 0;
    if (!parseNumber(s.substr(0, x), &a) || !parseNumber(s.substr(x + 1), &b)) return false;
    // The range is tested on the 32-bit values, before the casts: 65552 narrowed to 16 bits would
    // become 16 and look valid.
    if (a < kMinSide || a > kMaxSide || b < kMinSide || b > kMaxSide) return false;
    *w = static_cast<uint16_t>(a);
    *h = static_cast<uint16_t>(b);
    return true;
}

// A frame rate "N" or "N/D" (30, 30000/1001) between 1 and 1000 frames per second.
bool parseRate(const std::string& s, uint32_t* num, uint32_t* den) {
    // Without a slash, substr(0, npos) is the whole string and the denominator stays 1, so "30"
    // means 30/1.
    const size_t slash = s.find('/');
    uint32_t n = 0, d = 1;
    if (!parseNumber(s.substr(0, slash), &n)) return false;
    if (slash != std::string::npos && !parseNumber(s.substr(slash + 1), &d)) return false;
    // n < d is a rate below 1. The upper bound is compared by multiplying, so no fraction is
    // rounded: 30000/1001 passes because 30000 <= 1001000. The product needs 64 bits, since a
    // denominator above 4294967 times 1000 overflows 32.
    if (d == 0 || n < d || static_cast<uint64_t>(n) > static_cast<uint64_t>(d) * kMaxFps) return false;
    *num = n;
    *den = d;
    return true;
}

// The video container follows the file's extension: MP4 or Matroska.
bool knownVideoExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder name, as in "out.mp4/film", and
    // the file itself has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == "mp4" || ext == "mkv";
}

// The absolute form of a path given relative to the folder the player was started from (the
// player changes to its own folder before it writes anything).
std::string absolute(const std::string& path) {
    // The path is only prefixed, not normalised: "../a" keeps its dots. This has to run before the
    // player changes folder, because getcwd reads the folder current at the time of the call.
    if (!path.empty() && path[0] == '/') return path;
    // With a null buffer getcwd allocates the result itself, hence the free below, which does
    // nothing on null. If the folder cannot be read, the path comes back as it was given.
    char* cwd = getcwd(nullptr, 0);
    std::string result = cwd ? std::string(cwd) + "/" + path : path;
    free(cwd);
    return result;
}

} // namespace

// Of the limits quoted in this text only the show's end is filled in from its constant. The others
// are typed out, here and in the error messages of ParsePlayerOptions, and must be changed
// together with the constants above.
std::string PlayerUsage() {
    return std::string(glider_version) +
           " - plays the show\n"
           "\n"
           "usage: glider [--window] [--size WxH] [--loop FROM-TO] [--speed F] [--watch] [--edit] [--gl "
           "API]\n"
           "              [Base options]\n"
           "       glider --capture DIR | --video FILE [--fps N] [--from MS] [--to MS] [--size WxH]\n"
           "              [--crf N] [--blur-samples N] [--gl API]\n"
           "       glider --benchmark [--fps N] [--from MS] [--to MS] [--size WxH] [--gl API]\n"
           "       glider --help\n"
           "\n"
           "  --window        play in a window of the render size instead of full screen\n"
           "  --size WxH      render size in pixels (16 to 8192 each; default 800x600)\n"
           "  --loop FROM-TO  play show times FROM to TO (milliseconds) over and over, with the music\n"
           "  --speed F       run the show F times as fast (0.05 to 20); the music plays only at 1\n"
           "  --watch         reload a project, interface, scene, texture or the music when its file\n"
           "                  changes, keeping the show time (use with -debug to seek)\n"
           "  --edit          edit the projects while the show plays, in a window (implies --watch;\n"
           "                  Tab hides and shows the editor)\n"
           "  --capture DIR   render the show off-line into DIR (made when missing): one PNG per\n"
           "                  frame and the music of the span as music.wav; needs no display\n"
           "  --benchmark     render the span off-line as fast as the machine can, without a display\n"
           "                  or any output, and print the frames per second and the slowest frame\n"
           "  --fps N         capture frame rate, 1 to 1000, or a fraction N/D such as 30000/1001\n"
           "                  (default 30)\n"
           "  --from MS       capture from this show time in milliseconds (default 0)\n"
           "  --to MS         capture up to this show time, after --from, at most " +
           std::to_string(kShowEndTime) +
           " (default)\n"
           "  --video FILE    render the show off-line straight into FILE (.mp4 or .mkv: H.264 video,\n"
           "                  AAC sound); alone or together with --capture\n"
           "  --crf N         video quality, 0 (lossless) to 51 (worst); default 20\n"
           "  --blur-samples N  capture: each frame the average of N renders spread over its\n"
           "                  interval (motion blur), 1 to 64; default 1\n"
           "  --gl API        the OpenGL to draw with: desktop (default; the system's OpenGL) or es3\n"
           "                  (OpenGL ES 3.0, the fixed function drawn by glider's own shaders)\n"
           "  --help          this text\n"
           "\n"
           "Base options (passed on unchanged):\n"
           "  -debug          as the first of them: arrow, Page and Home keys seek the show\n"
           "  -v              write the log file debug.log\n"
           "  -c              write the log file and echo it to standard output\n"
           "  -debug-log FILE log file name\n"
           "  -debug-dlsymbols, -debug-dlerrors, -debug-memalloc, -debug-memleak, -mf FILE,\n"
           "  -debug-dfree, -debug-im, -disable-dxt1, -disable-dxt3, -disable-dxt5,\n"
           "  -disable-mmx, -disable-mmxext, -disable-sse, -disable-sse2, -disable-3dnow,\n"
           "  -disable-3dnowext\n";
}

// Works in two passes: each word is read and its own value checked, then the combinations are
// checked, so the order of options does not matter. A repeated option overwrites its earlier
// value. Everything is collected in a local copy, so on failure *out is untouched and *error holds
// the reason.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions* out, std::string* error) {
    PlayerOptions o;
    // These record that an option was typed, which its value cannot show: a typed value may equal
    // the default, and the option is still refused in the wrong mode.
    bool fpsGiven = false, fromGiven = false, toGiven = false, crfGiven = false, blurGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        // Values of Base options, such as the file after -mf, also land here as ordinary words and
        // keep their order. A word starting with "--" is taken as the player's own even directly
        // after a Base option.
        if (word.rfind("--", 0) != 0) {
            o.baseWords.push_back(word);
            continue;
        }
        // Moves i on to the value, so the loop does not read it again as an option. Whatever
        // follows is taken, even another option: "--size --window" fails as a bad size.
        auto value = [&](std::string* v) {
            if (i + 1 >= argc || !argv[i + 1]) {
                *error = word + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after --help, so a faulty word elsewhere on the line still makes the
        // call fail.
        if (word == "--help") {
            o.help = true;
        } else if (word == "--window") {
            o.window = true;
        } else if (word == "--size") {
            if (!value(&v)) return false;
            if (!parseSize(v, &o.width, &o.height)) {
                *error = "bad --size '" + v + "' (WxH, each 16 to 8192)";
                return false;
            }
        } else if (word == "--capture") {
            if (!value(&v)) return false;
            struct stat st;
            // Only something that exists and is not a folder is refused. A missing path passes,
            // and nothing is created here.
            if (v.empty() || (stat(v.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))) {
                *error = "--capture folder '" + v + "' is not a folder";
                return false;
            }
            o.capture = true;
            o.captureDir = absolute(v);
        } else if (word == "--loop") {
            if (!value(&v)) return false;
            if (!parseSpan(v, &o.loopFrom, &o.loopTo)) {
                *error = "bad --loop '" + v + "' (FROM-TO in milliseconds, FROM before TO, TO at most " +
                         std::to_string(kShowEndTime) + ")";
                return false;
            }
            o.loop = true;
        } else if (word == "--speed") {
            if (!value(&v)) return false;
            if (!parseSpeed(v, &o.speed)) {
                *error = "bad --speed '" + v + "' (0.05 to 20)";
                return false;
            }
        } else if (word == "--watch") {
            o.watch = true;
        } else if (word == "--edit") {
            // Setting watch also lets the combination check below refuse --edit with --capture or
            // --benchmark without testing edit itself.
            o.edit = true;
            o.watch = true;
            o.window = true;
        } else if (word == "--gl") {
            if (!value(&v)) return false;
            if (v != "desktop" && v != "es3") {
                *error = "bad --gl '" + v + "' (desktop or es3)";
                return false;
            }
            o.es3 = v == "es3";
        } else if (word == "--benchmark") {
            o.benchmark = true;
        } else if (word == "--fps") {
            if (!value(&v)) return false;
            if (!parseRate(v, &o.fps, &o.fpsDenominator)) {
                *error = "bad --fps '" + v + "' (1 to 1000, or N/D such as 30000/1001)";
                return false;
            }
            fpsGiven = true;
        } else if (word == "--from") {
            if (!value(&v)) return false;
            // Only the number is checked here; its order against --to has to wait until all words
            // are read, as --to may come later.
            if (!parseNumber(v, &o.from)) {
                *error = "bad --from '" + v + "' (milliseconds)";
                return false;
            }
            fromGiven = true;
        } else if (word == "--to") {
            if (!value(&v)) return false;
            if (!parseNumber(v, &o.to)) {
                *error = "bad --to '" + v + "' (milliseconds)";
                return false;
            }
            toGiven = true;
        } else if (word == "--video") {
            if (!value(&v)) return false;
            if (!knownVideoExtension(v)) {
                *error = "bad --video '" + v + "' (a file name ending in .mp4 or .mkv)";
                return false;
            }
            o.video = absolute(v);
            // A video counts as a capture, so the checks below treat both alike. With --video
            // alone captureDir stays empty.
            o.capture = true;
        } else if (word == "--crf") {
            if (!value(&v)) return false;
            // parseNumber may already have stored a value that is too large, but it goes into the
            // local copy, which is dropped on failure.
            if (!parseNumber(v, &o.crf) || o.crf > kMaxCrf) {
                *error = "bad --crf '" + v + "' (0 to 51)";
                return false;
            }
            crfGiven = true;
        } else if (word == "--blur-samples") {
            if (!value(&v)) return false;
            if (!parseNumber(v, &o.blurSamples) || o.blurSamples < 1 || o.blurSamples > kMaxBlurSamples) {
                *error = "bad --blur-samples '" + v + "' (1 to 64)";
                return false;
            }
            blurGiven = true;
        } else {
            *error = "unknown option " + word;
            return false;
        }
    }
    if (o.capture && o.benchmark) {
        *error = "--capture or --video and --benchmark are two ways of running: choose one";
        return false;
    }
    // Speed is judged by its value, not by whether it was typed, so "--speed 1" is accepted
    // together with --capture.
    if ((o.capture || o.benchmark) && (o.loop || o.speed != 1.0 || o.watch)) {
        *error = "--loop, --speed, --watch and --edit belong to playing in a window, not to --capture or "
                 "--benchmark";
        return false;
    }
    // Tests the video itself, not o.capture: --capture alone writes no video for the quality to
    // apply to.
    if (crfGiven && o.video.empty()) {
        *error = "--crf belongs to --video";
        return false;
    }
    if (blurGiven && !o.capture) {
        *error = "--blur-samples belongs to --capture or --video";
        return false;
    }
    if (!o.capture && !o.benchmark && (fpsGiven || fromGiven || toGiven)) {
        *error = "--fps, --from and --to belong to --capture, --video or --benchmark";
        return false;
    }
    // Checked in every mode and after all words, so it also catches a typed --from that lies at or
    // past a --to left at its default.
    if (o.from >= o.to || o.to > kShowEndTime) {
        *error = "bad span " + std::to_string(o.from) + " to " + std::to_string(o.to) +
                 " (--from must lie before --to, and --to at most " + std::to_string(kShowEndTime) + ")";
        return false;
    }
    // Only the first Base word counts: "-v -debug" leaves this false. The word stays in baseWords
    // and is still passed on.
    o.debugKeys = !o.baseWords.empty() && o.baseWords[0] == "-debug";
    *out = std::move(o);
    return true;
}
