// The show's three projects. Each covers a window of the show clock; its keys sit on the music's
// beats and sections (music.h). part1.kap and part2.kap span 50 s (a project-time unit is 50 ms, a beat
// 10 units), part3.kap spans 25 s (a unit is 25 ms, a beat 20 units), so every beat lands on a whole
// unit. Every frame starts with a clear of colour, depth and stencil (the shadowed scenes count
// their volumes in a clean stencil), then the 3D scenes with their effects, then the 2D overlays.
#include "music.h"
#include "show.h"

#include "kap/kap_operators.h"
#include "kap/kap_text.h"
#include "kap/kap_write.h"
#include "tempo/tempo.h"

#include <cmath>
#include <fstream>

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
    // The index of a scene in this project's list (added on first use).
    int32_t scene(const char* file) {
        std::string path = std::string("data\\") + file;
        for (size_t i = 0; i < desc.scenes.size(); ++i)
            if (desc.scenes[i] == path) return static_cast<int32_t>(i);
        desc.scenes.push_back(path);
        return static_cast<int32_t>(desc.scenes.size() - 1);
    }
    // A key over show times [fromMs, toMs).
    KapKeySpec span(int fromMs, int toMs, int32_t v1, int32_t v2, int32_t v3, uint8_t curve = 0) const {
        return KapKey(unit(fromMs), unit(toMs) - 1, v1, v2, v3, curve);
    }
    // Interface time running 0..1000 over [fromMs, toMs).
    KapKeySpec ramp(int fromMs, int toMs) const { return span(fromMs, toMs, 0, 500, 1000); }
    KapKeySpec hold(int fromMs, int toMs, int32_t v) const { return span(fromMs, toMs, v, v, v); }

    void interfaceOver(const char* file, int fromMs, int toMs) {
        add(KapInterface(iface(file)), file).keys.push_back(ramp(fromMs, toMs));
    }
    // A flash on every beat of [fromMs, toMs), stronger on the first beat of each bar.
    void beatFlashes(int fromMs, int toMs, int32_t strength) {
        auto& op = add(KapInterface(iface("flash.ife")), "beat flashes");
        for (int ms = fromMs; ms < toMs; ms += kBeatMs) {
            int32_t v = (ms / kBeatMs) % kBeatsPerBar == 0 ? strength : strength / 3;
            op.keys.push_back(span(ms, ms + kBeatMs, v, v / 4, 0, 2));
        }
    }
    // The blur idiom: the picture so far copied into buffer 1, blurred through the two passes.
    void blur(uint8_t variant, std::vector<KapKeySpec> keys) {
        auto& grab = add(KapGrab(0, 0, 1024, 768, 1), "grab for blur");
        grab.keys.push_back(hold(startMs, startMs + windowMs, 1000));
        auto& b = add(KapBlur(variant), variant ? "glow" : "blur");
        b.keys = std::move(keys);
        // Grab only while a blur key is active: the grab key follows the blur keys.
        grab.keys.clear();
        for (const auto& k : b.keys)
            grab.keys.push_back(KapKey(k.keystart, k.keyend, 1000, 1000, 1000));
    }
    // A frozen picture: one grab into buffer 3, then a full-screen pass of that buffer for a beat.
    void stutter(int atMs, int32_t passType) {
        add(KapGrab(0, 0, 1024, 768, 3), "grab for stutter")
            .keys.push_back(KapKey(unit(atMs), unit(atMs), 1000, 1000, 1000));
        add(KapShaderPass(passType, 3), "stutter")
            .keys.push_back(KapKey(unit(atMs) + 1, unit(atMs + kBeatMs) - 1, 1000, 1000, 1000));
    }
    void frame() {
        add(KapViewport(0, 0, 1024, 768), "viewport").keys.push_back(hold(startMs, startMs + windowMs, 1000));
    }
    // Colour, depth and stencil cleared over [fromMs, toMs), the colour the set's fog fades into.
    void clearOver(uint8_t r, uint8_t g, uint8_t b, int fromMs, int toMs) {
        add(KapClear(r, g, b, true, true, false, true), "clear").keys.push_back(hold(fromMs, toMs, 1000));
    }
    // A scene drawn over [fromMs, toMs) with its scene time running s0..s1 (its camera flight).
    KapOperatorSpec& sceneOver(const char* file, int fromMs, int toMs, int32_t s0, int32_t s1, bool particles,
                               bool shadowed) {
        auto& o = add(KapScene(scene(file), particles, shadowed), shadowed ? "shadowed scene" : "scene");
        o.keys.push_back(span(fromMs, toMs, s0, (s0 + s1) / 2, s1));
        return o;
    }
    // One of the show effects (the storm's first-scene effects need no target).
    KapOperatorSpec& effect(int32_t type, const char* name) { return add(KapEffect(type), name); }
    // Rotation of one object (or, with `all`, of every object) of a scene about one axis.
    KapOperatorSpec& rotation(const char* file, int object, uint8_t axis, bool all) {
        return add(KapObjectRotation(scene(file), object, axis, all), all ? "spin all" : "tilt");
    }
    KapOperatorSpec& fov(const char* file) { return add(KapCameraFov(scene(file)), "field of view"); }
    // Field-of-view punches on the first beat of every bar of [fromMs, toMs): narrow, then back.
    void fovPunches(const char* file, int fromMs, int toMs, int32_t degrees) {
        auto& op = fov(file);
        for (int ms = fromMs; ms < toMs; ms += kBarMs)
            op.keys.push_back(span(ms, ms + kBeatMs, degrees - 12, degrees - 5, degrees, 1));
    }
    // The grid wall pulsing on the first beat of every bar of [fromMs, toMs): a faint glow
    // behind the set, fading from its centre lines.
    void gridPulses(int fromMs, int toMs, int32_t strength) {
        auto& op = add(KapEffect(KAP_OP_GRID), "grid pulses");
        for (int ms = fromMs; ms < toMs; ms += kBarMs)
            op.keys.push_back(span(ms, ms + kBeatMs, strength, strength / 3, 0, 2));
    }
    // The neon rings of the storm tilting by 45 degrees a bar over [fromMs, toMs), each on its
    // own axis, eased.
    void ringTilts(int fromMs, int toMs) {
        for (int i = 0; i < storm::kRings; ++i) {
            auto& op = rotation(kStormScene, storm::kFirstRing + i, static_cast<uint8_t>(i % 2), false);
            int32_t angle = 0;
            for (int ms = fromMs; ms < toMs; ms += kBarMs) {
                int32_t next = angle + (i % 2 ? -45 : 45) * (1 + i % 3);
                op.keys.push_back(span(ms, ms + kBarMs, angle, (angle + next) / 2, next, 1));
                angle = next;
            }
        }
    }
    // The core bursting into sparks on the first beat of every other bar, the sphere back after.
    void coreBursts(int fromMs, int toMs) {
        auto& op = effect(KAP_OP_EMITTER_SWITCH, "core bursts");
        for (int ms = fromMs; ms < toMs; ms += 2 * kBarMs) {
            op.keys.push_back(hold(ms, ms + kBeatMs, 1000));
            op.keys.push_back(hold(ms + kBeatMs, std::min(toMs, ms + 2 * kBarMs), 0));
        }
    }
    // The lightning build-up: strikes travel along the knot while the set builds face by face;
    // the last bar holds 1000 so that the whole set stands when the strikes end.
    void lightning(int fromMs, int toMs) {
        auto& op = effect(KAP_OP_LIGHTNING_TUNNEL, "lightning and tunnel");
        op.keys.push_back(span(fromMs, toMs - kBarMs, 0, 500, 1000));
        op.keys.push_back(hold(toMs - kBarMs, toMs, 1000));
    }
};

constexpr int bar(int n) {
    return n * kBarMs;
}

Project part1() {
    Project p("glider part 1: arrival", 0, 50000);
    const int rise = bar(8), drop = bar(16), drop2 = bar(24);
    // The storm is the first scene (the effects address it) and the halo the second interface.
    p.scene(kStormScene);
    p.iface("flash.ife");
    p.iface("halo.ife");
    p.frame();
    p.clearOver(0, 0, 0, 0, rise);
    p.clearOver(31, 26, 51, rise, 50000);
    // Intro: the approach to the station through the stars.
    p.fov(kSpaceScene).keys.push_back(p.span(0, rise, 75, 65, 55, 1));
    p.sceneOver(kSpaceScene, 0, rise, space::kIntro, space::kFinale, true, true);
    p.effect(KAP_OP_POINT_CLOUD, "stars").keys.push_back(p.hold(0, rise, 1000));
    // Rise: the storm builds out of the lightning, the grid wall pulses on the bar.
    p.effect(KAP_OP_EMITTER_FLICKER, "beacons off").keys.push_back(p.hold(rise, drop, 0));
    p.effect(KAP_OP_EMITTER_SWITCH, "core whole").keys.push_back(p.hold(rise, drop, 0));
    p.sceneOver(kStormScene, rise, drop, storm::kRise, storm::kDrop, false, false);
    p.lightning(rise, drop);
    p.gridPulses(rise, drop, 160);
    // Drop: the storm in hard shadow, beacons flickering, the core bursting, rings tilting.
    p.effect(KAP_OP_EMITTER_FLICKER, "beacons flicker").keys.push_back(p.hold(drop, drop2 - kBarMs, 1000));
    p.effect(KAP_OP_EMITTER_FLICKER, "beacons off").keys.push_back(p.hold(drop2 - kBarMs, 50000, 0));
    p.coreBursts(drop, 50000);
    p.ringTilts(drop, 50000);
    p.fovPunches(kStormScene, drop, 50000, 60);
    p.sceneOver(kStormScene, drop, drop2, storm::kDrop, storm::kDrop2, true, true);
    p.sceneOver(kStormScene, drop2, 50000, storm::kDrop2, storm::kDrop2 + 25, true, true);
    p.effect(KAP_OP_RING, "halo").keys.push_back(p.span(drop, 50000, 0, 500, 1000));
    p.gridPulses(drop, 50000, 110);
    // 2D: the title over the approach, flashes and a glow over the drop.
    p.interfaceOver("title.ife", bar(2), rise);
    p.beatFlashes(drop, 50000, 260);
    p.add(KapGrab(0, 0, 1024, 768, 4), "grab for glow").keys.push_back(p.hold(drop, 50000, 1000));
    p.add(KapBufferOverlay(255, 210, 170, 4, 2), "glow overlay").keys.push_back(p.hold(drop, 50000, 70));
    // Focus pull at the start, a blur swelling into the drop.
    p.blur(0, {p.span(0, bar(3), 1000, 400, 0, 1), p.span(bar(15), bar(16), 0, 700, 1000, 2)});
    p.stutter(bar(20), KAP_OP_SHADER_A);
    p.stutter(bar(23) + 2 * kBeatMs, KAP_OP_SHADER_A);
    // Grain over everything, a flicker burst at the drop.
    p.add(KapNoise(), "grain").keys.push_back(p.span(0, 50000, 120, 50, 40));
    p.add(KapNoise(), "flicker").keys.push_back(p.span(bar(16) - kBeatMs, bar(16) + kBeatMs, -303, 0, 0));
    return p;
}

Project part2() {
    Project p("glider part 2: motion", 50000, 100000);
    const int brk = bar(32), lift = bar(40), finale = bar(48);
    p.scene(kStormScene); // the same file as part 1: loaded once, shared through the cache
    p.iface("flash.ife");
    p.iface("halo.ife");
    p.frame();
    p.clearOver(31, 26, 51, 50000, brk);
    p.clearOver(26, 31, 64, brk, lift);
    p.clearOver(31, 26, 51, lift, 100000);
    // Second drop: low round the knot, the core bursting every other bar.
    p.effect(KAP_OP_EMITTER_FLICKER, "beacons flicker").keys.push_back(p.hold(50000, brk - kBarMs, 1000));
    p.effect(KAP_OP_EMITTER_FLICKER, "beacons off").keys.push_back(p.hold(brk - kBarMs, brk, 0));
    p.coreBursts(50000, brk);
    p.ringTilts(50000, brk);
    p.fovPunches(kStormScene, 50000, brk, 60);
    p.sceneOver(kStormScene, 50000, brk, storm::kDrop2 + 25, storm::kLift, true, true);
    p.effect(KAP_OP_RING, "halo").keys.push_back(p.span(50000, brk, 0, 500, 1000));
    p.gridPulses(50000, brk, 120);
    // Break: the city at night, slow, its towers' shadows turning with the moon.
    p.fov(kCityScene).keys.push_back(p.span(brk, lift, 66, 58, 64, 1));
    p.sceneOver(kCityScene, brk, lift, 0, 1000, true, true);
    // Lift: back into the storm, up through the tunnel while it builds a second time.
    p.effect(KAP_OP_EMITTER_SWITCH, "core whole").keys.push_back(p.hold(lift, finale, 0));
    p.effect(KAP_OP_EMITTER_FLICKER, "beacons flicker").keys.push_back(p.hold(lift, finale, 1000));
    p.sceneOver(kStormScene, lift, finale, storm::kLift, storm::kFinale, true, false);
    p.lightning(lift, finale);
    p.gridPulses(lift, finale, 180);
    // Finale begins: away over the valley, in shadow again.
    p.effect(KAP_OP_EMITTER_FLICKER, "beacons off").keys.push_back(p.hold(finale, 100000, 0));
    p.coreBursts(finale, 100000);
    p.ringTilts(finale, 100000);
    p.sceneOver(kStormScene, finale, 100000, storm::kFinale, storm::kEnd, true, true);
    p.effect(KAP_OP_RING, "halo").keys.push_back(p.span(finale, 100000, 1000, 500, 0));
    // 2D: flashes on the drops, a glow through the second drop, a blur swelling with the riser.
    p.beatFlashes(50000, brk, 240);
    p.beatFlashes(lift, 100000, 300);
    // (A blur is six full-screen passes: it swells at the turns of the music, not throughout.)
    p.blur(1, {p.span(bar(31), brk, 0, 400, 600, 2), p.span(bar(38), lift + kBeatMs * 2, 0, 1000, 0, 2)});
    p.stutter(bar(28), KAP_OP_SHADER_B);
    p.stutter(bar(44), KAP_OP_SHADER_B);
    p.add(KapNoise(), "grain").keys.push_back(p.hold(50000, 100000, 40));
    p.add(KapNoise(), "flicker").keys.push_back(p.span(lift - kBeatMs, lift + kBeatMs, -303, 0, 0));
    return p;
}

Project part3() {
    // The window runs past the show's end at 124 s so that a unit stays a whole 25 ms.
    Project p("glider part 3: farewell", 100000, 125000);
    const int outro = bar(56);
    p.scene(kSpaceScene);
    p.iface("flash.ife");
    p.iface("halo.ife");
    p.frame();
    p.clearOver(0, 0, 0, 100000, 125000);
    // Finale and outro: round the station, everything turning, then away into the stars.
    p.rotation(kSpaceScene, 0, 2, true).keys.push_back(p.span(100000, 124000, 0, 60, 120));
    p.fovPunches(kSpaceScene, 100000, outro, 55);
    p.sceneOver(kSpaceScene, 100000, 124000, space::kFinale, space::kEnd, true, true);
    p.effect(KAP_OP_POINT_CLOUD, "stars").keys.push_back(p.hold(100000, 124000, 1000));
    p.effect(KAP_OP_RING, "halo").keys.push_back(p.span(100000, outro, 0, 500, 1000));
    p.beatFlashes(100000, outro, 300);
    p.blur(1, {p.span(bar(55), outro + kBeatMs * 2, 0, 800, 0, 2)});
    // Outro: the credits roll up and away before the title returns, black at the end.
    p.interfaceOver("credits.ife", outro, bar(59) + kBeatMs * 2);
    p.interfaceOver("outro.ife", bar(59), 124000);
    p.add(KapNoise(), "grain").keys.push_back(p.span(100000, 124000, 40, 40, 0));
    return p;
}

} // namespace

namespace {

bool writeText(const std::string& path, const std::string& text, std::string* why) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (out.flush()) return true;
    *why = "cannot write " + path;
    return false;
}

} // namespace

bool writeProjects(const std::string& outDir, std::string* why) {
    const std::pair<const char*, Project> files[] = {
        {"part1.kap", part1()}, {"part2.kap", part2()}, {"part3.kap", part3()}};
    for (const auto& [name, project] : files) {
        const std::string path = outDir + "/data/" + name;
        const std::vector<uint8_t> bytes = KapWrite(project.desc);
        KapFile parsed;
        std::string parseWhy;
        if (!KapWriteFile(project.desc, path) ||
            KapParse(bytes.data(), bytes.size(), &parsed, &parseWhy) != 0) {
            *why = "cannot write " + path;
            return false;
        }
        // The text twin the editor and --watch work with, made from the very bytes written.
        if (!writeText(path + std::string(KAP_TEXT_SUFFIX), KapToText(parsed), why)) return false;
    }
    // The beat grid of the piece and a marker at each of its sections, for the editor.
    TempoMap tempo;
    tempo.bpm = kBpm;
    for (const Section& section : songSections())
        tempo.markers.push_back({section.name, static_cast<uint32_t>(section.firstBar * kBarMs)});
    return writeText(outDir + "/data/" + std::string(TEMPO_FILE), TempoToText(tempo), why);
}

} // namespace showgen
