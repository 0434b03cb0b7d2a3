// The show's three projects. Each covers a window of the show clock; its keys sit on the music's
// beats and sections (music.h). Part 1 and part 2 span 50 s (a project-time unit is 50 ms, a beat
// 10 units), part 3 spans 25 s (a unit is 25 ms, a beat 20 units), so every beat lands on a whole
// unit.
#include "music.h"
#include "show.h"

#include "kap/kap_write.h"

#include <cmath>

namespace showgen {
namespace {

struct Project {
    KapProjectSpec desc;
    int startMs, windowMs;

    Project(const char* name, int start, int end) : startMs(start), windowMs(end - start) {
        desc.name = name;
        desc.starttime = start;
        desc.endtime = end;
    }
    // The project time of show time `ms`.
    int32_t unit(int ms) const {
        return static_cast<int32_t>(std::lround((ms - startMs) * 1000.0 / windowMs));
    }
    // The index of an interface in this project's list (added on first use).
    int32_t iface(const std::string& name) {
        std::string path = "data\\" + name;
        for (size_t i = 0; i < desc.interfaces.size(); ++i)
            if (desc.interfaces[i] == path) return static_cast<int32_t>(i);
        desc.interfaces.push_back(path);
        return static_cast<int32_t>(desc.interfaces.size() - 1);
    }
    KapOperatorSpec& add(KapOperatorSpec op, const char* name) {
        op.opname = name;
        desc.operators.push_back(std::move(op));
        return desc.operators.back();
    }
    // A key over show times [fromMs, toMs).
    KapKeySpec span(int fromMs, int toMs, int32_t v1, int32_t v2, int32_t v3, uint8_t curve = 0) const {
        return kapKey(unit(fromMs), unit(toMs) - 1, v1, v2, v3, curve);
    }
    // Interface time running 0..1000 over [fromMs, toMs).
    KapKeySpec ramp(int fromMs, int toMs) const { return span(fromMs, toMs, 0, 500, 1000); }
    KapKeySpec hold(int fromMs, int toMs, int32_t v) const { return span(fromMs, toMs, v, v, v); }

    void interfaceOver(const char* file, int fromMs, int toMs) {
        add(kapInterface(iface(file)), file).keys.push_back(ramp(fromMs, toMs));
    }
    // A flash on every beat of [fromMs, toMs), stronger on the first beat of each bar.
    void beatFlashes(int fromMs, int toMs, int32_t strength) {
        auto& op = add(kapInterface(iface("flash.ife")), "beat flashes");
        for (int ms = fromMs; ms < toMs; ms += kBeatMs) {
            int32_t v = (ms / kBeatMs) % kBeatsPerBar == 0 ? strength : strength / 3;
            op.keys.push_back(span(ms, ms + kBeatMs, v, v / 4, 0, 2));
        }
    }
    // The blur idiom: the picture so far copied into buffer 1, blurred through the two passes.
    void blur(uint8_t variant, std::vector<KapKeySpec> keys) {
        auto& grab = add(kapGrab(0, 0, 1024, 768, 1), "grab for blur");
        grab.keys.push_back(hold(startMs, startMs + windowMs, 1000));
        auto& b = add(kapBlur(variant), variant ? "glow" : "blur");
        b.keys = std::move(keys);
        // Grab only while a blur key is active: the grab key follows the blur keys.
        grab.keys.clear();
        for (const auto& k : b.keys)
            grab.keys.push_back(kapKey(k.keystart, k.keyend, 1000, 1000, 1000));
    }
    // A frozen picture: one grab into buffer 3, then a full-screen pass of that buffer for a beat.
    void stutter(int atMs, int32_t passType) {
        add(kapGrab(0, 0, 1024, 768, 3), "grab for stutter")
            .keys.push_back(kapKey(unit(atMs), unit(atMs), 1000, 1000, 1000));
        add(kapShaderPass(passType, 3), "stutter")
            .keys.push_back(kapKey(unit(atMs) + 1, unit(atMs + kBeatMs) - 1, 1000, 1000, 1000));
    }
    void frame(uint8_t r, uint8_t g, uint8_t b) {
        add(kapViewport(0, 0, 1024, 768), "viewport").keys.push_back(hold(startMs, startMs + windowMs, 1000));
        add(kapClear(r, g, b, true, true, false, false), "clear")
            .keys.push_back(hold(startMs, startMs + windowMs, 1000));
    }
};

constexpr int bar(int n) {
    return n * kBarMs;
}

Project part1() {
    Project p("glider part 1: arrival", 0, 50000);
    p.frame(0, 0, 0);
    // Intro: the sky opens, sparks rise, the title arrives.
    p.interfaceOver("intro.ife", 0, bar(8));
    // Rise: rings fly through trails of the previous frames, the grid turns below.
    p.add(kapInterface(p.iface("feedback.ife")), "trails").keys.push_back(p.hold(bar(8), bar(16), 500));
    p.interfaceOver("tunnel.ife", bar(8), bar(16));
    p.interfaceOver("grid.ife", bar(12), bar(16));
    p.add(kapGrab(0, 0, 1024, 768, 2), "grab for trails").keys.push_back(p.hold(bar(8), bar(16), 1000));
    // Drop: the star burst on the beat.
    p.interfaceOver("burst.ife", bar(16), 50000);
    p.beatFlashes(bar(16), 50000, 450);
    // A glow over the drop from the picture itself.
    p.add(kapGrab(0, 0, 1024, 768, 4), "grab for glow").keys.push_back(p.hold(bar(16), 50000, 1000));
    p.add(kapBufferOverlay(255, 210, 170, 4, 2), "glow overlay").keys.push_back(p.hold(bar(16), 50000, 250));
    // Focus pull at the start, a blur swelling into the drop.
    p.blur(0, {p.span(0, bar(4), 1000, 400, 0, 1), p.span(bar(15), bar(16) + kBeatMs * 2, 0, 1000, 0, 2)});
    p.stutter(bar(20), KAP_OP_SHADER_A);
    p.stutter(bar(23) + 2 * kBeatMs, KAP_OP_SHADER_A);
    // Grain over everything, a flicker burst at the drop.
    p.add(kapNoise(), "grain").keys.push_back(p.span(0, 50000, 160, 60, 50));
    p.add(kapNoise(), "flicker")
        .keys.push_back(p.span(bar(16) - kBeatMs, bar(16) + kBeatMs, KAP_FLICKER_VALUE, 0, 0));
    return p;
}

Project part2() {
    Project p("glider part 2: motion", 50000, 100000);
    const int drop2End = bar(32), breakEnd = bar(40), liftEnd = bar(48);
    p.frame(0, 0, 0);
    // Second drop: the kaleidoscope, glowing.
    p.interfaceOver("kaleido.ife", 50000, drop2End);
    p.beatFlashes(50000, drop2End, 400);
    // Break: a deep blue field, the grid and the bands drift.
    p.add(kapClear(20, 12, 70, true, false, false, false), "break colour")
        .keys.push_back(p.span(drop2End, breakEnd, 0, 1000, 1000, 1));
    p.interfaceOver("grid.ife", drop2End, breakEnd);
    p.interfaceOver("bands.ife", drop2End, breakEnd);
    // Lift: trails, rings and the burst together.
    p.add(kapInterface(p.iface("feedback.ife")), "trails").keys.push_back(p.hold(breakEnd, liftEnd, 500));
    p.interfaceOver("tunnel.ife", breakEnd, liftEnd);
    p.interfaceOver("burst.ife", breakEnd, liftEnd);
    p.add(kapGrab(0, 0, 1024, 768, 2), "grab for trails").keys.push_back(p.hold(breakEnd, liftEnd, 1000));
    p.beatFlashes(breakEnd, liftEnd, 500);
    // Finale begins: the kaleidoscope returns.
    p.interfaceOver("kaleido.ife", liftEnd, 100000);
    p.beatFlashes(liftEnd, 100000, 500);
    // Glow through the second drop, a blur swelling with the riser.
    p.blur(1, {p.hold(50000, drop2End, 700), p.span(bar(36), breakEnd + kBeatMs * 2, 0, 1000, 0, 2)});
    p.stutter(bar(28), KAP_OP_SHADER_B);
    p.stutter(bar(44), KAP_OP_SHADER_B);
    p.add(kapNoise(), "grain").keys.push_back(p.hold(50000, 100000, 50));
    p.add(kapNoise(), "flicker")
        .keys.push_back(p.span(breakEnd - kBeatMs, breakEnd + kBeatMs, KAP_FLICKER_VALUE, 0, 0));
    return p;
}

Project part3() {
    // The window runs past the show's end at 124 s so that a unit stays a whole 25 ms.
    Project p("glider part 3: farewell", 100000, 125000);
    const int outroStart = bar(56);
    p.frame(0, 0, 0);
    p.interfaceOver("kaleido.ife", 100000, outroStart);
    p.interfaceOver("burst.ife", 100000, outroStart);
    p.beatFlashes(100000, outroStart, 500);
    p.blur(1, {p.span(100000, outroStart, 300, 800, 300, 1)});
    // Outro: the credits roll, the title fades, black at the end.
    p.interfaceOver("credits.ife", outroStart, 124000);
    p.interfaceOver("outro.ife", bar(59), 124000);
    p.add(kapNoise(), "grain").keys.push_back(p.span(100000, 124000, 50, 50, 0));
    return p;
}

} // namespace

bool writeProjects(const std::string& outDir, std::string* why) {
    const std::pair<const char*, Project> files[] = {
        {"part1.kap", part1()}, {"part2.kap", part2()}, {"part3.kap", part3()}};
    for (const auto& [name, project] : files)
        if (!kapWriteFile(project.desc, outDir + "/data/" + name)) {
            *why = "cannot write " + outDir + "/data/" + name;
            return false;
        }
    return true;
}

} // namespace showgen
