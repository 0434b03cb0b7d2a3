// The show's three 3D sets. Storm: a chrome knot over a valley of towers, struck by lightning from
// four orbiting sources, the set the show effects address. City: a night flight down an avenue of
// towers in the haze (written as version 1.1, so the player finds the neighbours itself). Space:
// a ring station over a planet, where the show begins and ends.
#include "image.h"
#include "scene_set.h"
#include "show.h"

#include <algorithm>
#include <cmath>

namespace showgen {
namespace {

constexpr float kPi = 3.14159265358979f;

_SCX_VECTOR v3(float x, float y, float z) {
    return {x, y, z};
}
_SCX_KEYVECTOR key(int32_t t, _SCX_VECTOR p) {
    return {t, p.x, p.y, p.z};
}
float smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
Mesh translated(Mesh m, _SCX_VECTOR d) {
    for (auto& v : m.vertices)
        v = {v.x + d.x, v.y + d.y, v.z + d.z};
    return m;
}
// An orbit as a position track: `keys` keys over scene times [t0, t1], radius r, height z with a
// swing of zAmp, starting at angle phase (radians), `turns` times round.
std::vector<_SCX_KEYVECTOR> orbit(int t0, int t1, int keys, float r, float z, float zAmp, float phase,
                                  float turns) {
    std::vector<_SCX_KEYVECTOR> out;
    for (int k = 0; k <= keys; ++k) {
        float f = static_cast<float>(k) / static_cast<float>(keys), a = phase + f * turns * 2 * kPi;
        out.push_back(key(t0 + (t1 - t0) * k / keys,
                          v3(r * std::cos(a), r * std::sin(a), z + zAmp * std::sin(a * 2 + phase))));
    }
    return out;
}
// Turns a flat mesh's faces to look up (+z).
void faceUp(Mesh& m) {
    if (m.normals.empty() || m.normals[0].z >= 0) return;
    flipFaces(m);
    computeNormals(m, true);
}
// A ring of the ground around the origin (r0..r1) at height z, vertex colours running through
// the hues around it.
Mesh glowRing(float r0, float r1, float z, int segments) {
    Mesh m = surface(
        segments, 1,
        [&](float u, float v) {
            float a = u * 2 * kPi, r = r0 + (r1 - r0) * v;
            return v3(r * std::cos(a), r * std::sin(a), z);
        },
        16.0f, 1.0f, true);
    faceUp(m);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        float a = std::atan2(m.vertices[i].y, m.vertices[i].x) * 3;
        m.colors.push_back(
            {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::sin(a + 2.1f), 0.5f + 0.5f * std::sin(a + 4.2f)});
    }
    return m;
}
// A vertical quad (both sides drawn) of width w and height h at `at`, facing the origin.
Mesh panel(_SCX_VECTOR at, float w, float h) {
    float a = std::atan2(at.y, at.x) + kPi / 2, cx = std::cos(a) * w / 2, cy = std::sin(a) * w / 2;
    Mesh m;
    m.vertices = {v3(at.x - cx, at.y - cy, at.z), v3(at.x + cx, at.y + cy, at.z),
                  v3(at.x + cx, at.y + cy, at.z + h), v3(at.x - cx, at.y - cy, at.z + h)};
    m.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.faces = {{0, 1, 2}, {0, 2, 3}};
    computeNormals(m, false);
    return m;
}
// A curtain of light high in the sky: an arc of radius r from angle a0 to a1, z0..z0+h, waving.
Mesh curtain(float r, float a0, float a1, float z0, float h, float wave) {
    Mesh m = surface(
        48, 4,
        [&](float u, float v) {
            float a = a0 + (a1 - a0) * u;
            return v3(r * std::cos(a), r * std::sin(a), z0 + h * v + wave * std::sin(a * 5));
        },
        3.0f, 1.0f, true);
    return m;
}

// ---- Storm ----------------------------------------------------------------------------------

float stormGround(float x, float y) {
    float r = std::hypot(x, y);
    float hills = smoothstep(280, 900, r) * 170.0f;
    float n = fbm(x / 2400.0f + 0.5f, y / 2400.0f + 0.5f, 6, 4, 71);
    return -70.0f + hills + (n - 0.5f) * 60.0f * smoothstep(200, 500, r);
}

bool writeStorm(const std::string& dir, std::string* why) {
    SceneSet s("storm", 115);
    const float knotZ = -10.0f;

    // Materials.
    const int32_t chrome = s.material("knot chrome");
    s.mat(chrome).diffuse = {0.55f, 0.6f, 0.75f};
    s.mat(chrome).specular = {1, 1, 1};
    s.mat(chrome).shine = 70;
    s.mat(chrome).envmap = 1;
    setText(s.mat(chrome).envmaptexture, "chrome.jpg");
    s.mat(chrome).envcolor = {0.8f, 0.85f, 1.0f};
    s.mat(chrome).envalpha = 0.55f;
    s.mat(chrome).depthfunc = 1;
    // The valley is lit but not textured: a textured surface seen this flat costs several times
    // an untextured one under a software rasteriser's anisotropic filtering.
    const int32_t ground = s.material("valley rock");
    s.mat(ground).ambient = {0.2f, 0.18f, 0.26f};
    s.mat(ground).diffuse = {0.42f, 0.4f, 0.46f};
    s.mat(ground).specular = {0.15f, 0.15f, 0.2f};
    s.mat(ground).shine = 8;
    const int32_t plaza[2] = {s.material("plaza stone"), s.material("plaza slate")};
    s.mat(plaza[0]).ambient = {0.3f, 0.28f, 0.32f};
    s.mat(plaza[0]).diffuse = {0.6f, 0.56f, 0.52f};
    s.mat(plaza[1]).ambient = {0.18f, 0.18f, 0.26f};
    s.mat(plaza[1]).diffuse = {0.45f, 0.45f, 0.6f};
    s.mat(plaza[1]).specular = {0.6f, 0.6f, 0.8f};
    s.mat(plaza[1]).shine = 40;
    const int32_t orb = s.material("bolt source");
    s.mat(orb).receivelight = 0;
    s.mat(orb).ambient = {0.55f, 0.7f, 1.0f};
    s.mat(orb).blend = 1;
    s.mat(orb).depthtest = 1;
    const int32_t moon = s.material("moon");
    s.mat(moon).receivelight = 0;
    s.mat(moon).textured = 1;
    setText(s.mat(moon).texturename, "sky.jpg");
    s.mat(moon).ambient = {0.95f, 0.9f, 1.0f};
    const int32_t auroraA = s.material("aurora screen");
    s.mat(auroraA).receivelight = 0;
    s.mat(auroraA).textured = 1;
    setText(s.mat(auroraA).texturename, "plasma.png");
    s.mat(auroraA).ambient = {0.22f, 0.42f, 0.34f};
    s.mat(auroraA).blend = 4;
    s.mat(auroraA).depthtest = 2; // drawn first, behind everything: no test needed, depth kept
    const int32_t auroraB = s.material("aurora glow");
    s.mat(auroraB) = s.mat(auroraA);
    setText(s.mat(auroraB).name, "aurora glow");
    s.mat(auroraB).textured = 0;
    s.mat(auroraB).ambient = {0.25f, 0.15f, 0.4f};
    s.mat(auroraB).blend = 1;
    s.mat(auroraB).depthtest = 3;
    const int32_t echo = s.material("core echo");
    s.mat(echo).receivelight = 0;
    s.mat(echo).ambient = {0.9f, 0.45f, 0.15f};
    s.mat(echo).blend = 1;
    s.mat(echo).depthtest = 1;
    s.mat(echo).depthfunc = 3; // only where something hides it: the core glows through the knot
    const int32_t orbEcho = s.material("source echo");
    s.mat(orbEcho) = s.mat(echo);
    setText(s.mat(orbEcho).name, "source echo");
    s.mat(orbEcho).ambient = {0.15f, 0.2f, 0.45f};
    s.mat(orbEcho).depthfunc = 4;
    const int32_t tower = s.material("tower facade");
    s.mat(tower).textured = 1;
    setText(s.mat(tower).texturename, "tower.dds");
    s.mat(tower).ambient = {0.35f, 0.35f, 0.4f};
    const int32_t farTower = s.material("far tower");
    s.mat(farTower).ambient = {0.12f, 0.1f, 0.16f};
    s.mat(farTower).diffuse = {0.35f, 0.32f, 0.42f};
    const int32_t screen = s.material("lattice screen");
    s.mat(screen).textured = 1;
    setText(s.mat(screen).texturename, "lattice.dds");
    s.mat(screen).alphatest = 0.5f;
    s.mat(screen).texturewrap = 1;
    s.mat(screen).ambient = {0.4f, 0.35f, 0.3f};
    const int32_t glass = s.material("glass shard");
    s.mat(glass).diffuse = {0.5f, 0.75f, 0.9f};
    s.mat(glass).specular = {1, 1, 1};
    s.mat(glass).shine = 90;
    s.mat(glass).constantalpha = 0.35f;
    s.mat(glass).blend = 3;
    s.mat(glass).depthtest = 1;
    const int32_t smoked = s.material("smoked glass");
    s.mat(smoked) = s.mat(glass);
    setText(s.mat(smoked).name, "smoked glass");
    s.mat(smoked).diffuse = {0.6f, 0.4f, 0.7f};
    s.mat(smoked).ambient = {0.3f, 0.2f, 0.35f};
    s.mat(smoked).blend = 4;
    const int32_t core = s.material("core");
    s.mat(core) = s.mat(chrome);
    setText(s.mat(core).name, "core");
    s.mat(core).diffuse = {0.9f, 0.45f, 0.2f};
    s.mat(core).ambient = {0.4f, 0.2f, 0.1f};
    s.mat(core).envalphablend = 1;
    s.mat(core).depthfunc = 0;
    const int32_t neon = s.material("neon ring");
    s.mat(neon).receivelight = 0;
    s.mat(neon).ambient = {0.16f, 0.11f, 0.3f};
    s.mat(neon).blend = 1;
    s.mat(neon).depthtest = 1;
    const int32_t beacon = s.material("beacon");
    s.mat(beacon).receivelight = 0;
    s.mat(beacon).ambient = {1.0f, 0.3f, 0.2f};
    const int32_t decal = s.material("knot current");
    s.mat(decal) = s.mat(neon);
    setText(s.mat(decal).name, "knot current");
    s.mat(decal).textured = 1;
    setText(s.mat(decal).texturename, "band.tga");
    s.mat(decal).ambient = {0.3f, 0.4f, 0.8f};
    s.mat(decal).depthfunc = 2; // the knot's own depth: drawn exactly on its surface
    const int32_t street = s.material("street glow");
    s.mat(street).receivelight = 0;
    s.mat(street).ambient = {0.45f, 0.4f, 0.7f};

    // 0: the centrepiece the lightning strikes; its faces run along the knot, so the strikes and
    // the build-up travel along it.
    Mesh knot = translated(torusKnot(2, 3, 18.0f, 6.5f, 128, 6), v3(0, 0, knotZ));
    _SCX_OBJECT& k = s.place(storm::kStruck, "knot", knot, chrome);
    k.castshadow = 1;
    // 1-4: the bolt sources, orbiting inside the wire tunnel, each trailing sparks.
    for (int i = 0; i < 4; ++i) {
        _SCX_OBJECT& o =
            s.place(storm::kFirstSource + i, "bolt source", sphere(v3(0, 0, 0), 4.5f, 4, 6), orb);
        o.pivot = {0, 0, 0};
        o.passno = 2;
        o.backfacecull = 0;
        float phase = static_cast<float>(i) * kPi / 2;
        s.track(o, orbit(0, 1000, 24, 112.0f + 6.0f * static_cast<float>(i), 55.0f, 30.0f, phase,
                         i % 2 ? -3.0f : 3.0f));
        emitter(o, "spark.dds", v3(0, 0, -0.4f), v3(0.8f, 0.8f, 0.8f), {0.35f, 0.45f, 1.0f}, 1 | 2, 24, 1, 2,
                5.0f, true);
    }
    // 5: the valley.
    Mesh valley = terrain(40, 1000.0f, 6.0f, stormGround);
    valley.texcoords.clear();
    _SCX_OBJECT& g = s.place(5, "valley", valley, ground);
    g.passno = 1;
    g.receiveshadow = 1;
    g.fogenabled = 1;
    g.fogmode = 0;
    g.fogparam = {0.0f, 500.0f, 1900.0f};
    g.fogcolor = {0.12f, 0.1f, 0.2f, 1};
    // 6: the moon; 7, 8: curtains of light across the sky, drawn before everything else.
    s.place(6, "moon", sphere(v3(-1500, 1900, 900), 120.0f, 8, 12), moon);
    _SCX_OBJECT& a1 = s.place(7, "aurora", curtain(1900, 0.3f, 2.6f, 350, 500, 90), auroraA);
    a1.backfacecull = 0;
    a1.texturescroll = {0.0015f, 0, 0};
    _SCX_OBJECT& a2 = s.place(8, "aurora", curtain(1700, 3.2f, 5.6f, 420, 420, 70), auroraB);
    a2.backfacecull = 0;
    a2.texturescroll = {-0.002f, 0, 0};
    // 9: the core's echo, 10-13: the sources' echoes: glows where the set hides them.
    _SCX_OBJECT& ce = s.place(9, "core echo", sphere(v3(0, 0, knotZ), 13.0f, 6, 10), echo);
    ce.passno = 2;
    for (int i = 0; i < 4; ++i) {
        _SCX_OBJECT& o = s.place(10 + i, "source echo", sphere(v3(0, 0, 0), 9.0f, 4, 6), orbEcho);
        o.pivot = {0, 0, 0};
        o.passno = 2;
        s.track(o, std::vector<_SCX_KEYVECTOR>(s.obj(1 + i).poskeys,
                                               s.obj(1 + i).poskeys + s.obj(1 + i).poskeycount));
    }
    // 14-53: the towers on the valley's slopes; the nearer ones cast shadows, the far ones are
    // drawn only within the cull distance.
    Scatter rng(1);
    _SCX_VECTOR tops[40];
    for (int i = 0; i < 40; ++i) {
        float a = static_cast<float>(i) / 40.0f * 2 * kPi + rng.range(-0.05f, 0.05f);
        float r = i % 2 ? rng.range(560, 760) : rng.range(400, 520);
        float x = r * std::cos(a), y = r * std::sin(a), w = rng.range(34, 60), h = rng.range(70, 240);
        float base = stormGround(x, y) - 10.0f;
        _SCX_OBJECT& o = s.place(14 + i, "tower", box(v3(x, y, base + h / 2), v3(w, w, h), h / 60.0f),
                                 i % 4 ? farTower : tower);
        o.castshadow = i % 5 == 0; // eight casters: their volumes fill much of the picture
        o.receiveshadow = 1;
        o.cullmode = r > 540 ? 1 : 0;
        o.fogenabled = 1;
        o.fogmode = 1;
        o.fogparam = {0.0007f, 0, 0};
        o.fogcolor = {0.12f, 0.1f, 0.2f, 1};
        tops[i] = v3(x, y, base + h + 6);
    }
    // 54-61: lattice screens around the plaza; 62-69: the plaza's paving, in eight slabs.
    for (int i = 0; i < 8; ++i) {
        float a0 = static_cast<float>(i) / 8.0f * 2 * kPi, a1 = static_cast<float>(i + 1) / 8.0f * 2 * kPi;
        Mesh slab = surface(
            6, 4,
            [&](float u, float v) {
                float a = a0 + (a1 - a0) * u, r = 20 + 125 * v;
                return v3(r * std::cos(a), r * std::sin(a), -69.0f);
            },
            1.5f, 1.5f, true);
        faceUp(slab);
        slab.texcoords.clear();
        _SCX_OBJECT& o = s.place(62 + i, "plaza slab", slab, plaza[i % 2]);
        o.passno = 1;
        o.receiveshadow = 1;
    }
    for (int i = 0; i < 8; ++i) {
        float a = (static_cast<float>(i) + 0.5f) / 8.0f * 2 * kPi;
        _SCX_OBJECT& o =
            s.place(54 + i, "lattice", panel(v3(250 * std::cos(a), 250 * std::sin(a), -72), 60, 95), screen);
        o.backfacecull = 0;
        o.passno = 2;
        o.receiveshadow = 1;
        o.fogenabled = 1;
        o.fogmode = 2;
        o.fogparam = {0.0011f, 0, 0};
        o.fogcolor = {0.12f, 0.1f, 0.2f, 1};
    }
    // 70-98 and 106-110: shards of glass drifting over the plaza.
    auto shardAt = [&](int index, int32_t material) {
        float a = rng.range(0, 2 * kPi), r = rng.range(170, 420), z = rng.range(40, 230);
        _SCX_OBJECT& o = s.place(
            index, "shard", shard(v3(r * std::cos(a), r * std::sin(a), z), rng.range(5, 13), rng), material);
        o.passno = 1;
        o.castshadow = index % 6 == 0;
        o.cullmode = r > 330 ? 1 : 0;
        if (index % 2) {
            float d = rng.range(10, 30);
            s.track(o, {key(0, v3(0, 0, 0)), key(300, v3(0, 0, d)), key(600, v3(d * 0.5f, 0, -d * 0.3f)),
                        key(1000, v3(0, d * 0.4f, d))});
        }
    };
    for (int i = 70; i <= 98; ++i)
        shardAt(i, glass);
    for (int i = 106; i <= 110; ++i)
        shardAt(i, smoked);
    // 99: the core inside the knot, switched between the sphere and a burst of sparks.
    _SCX_OBJECT& c = s.place(storm::kSwitched, "core", sphere(v3(0, 0, knotZ), 10.0f, 8, 12), core);
    c.passno = 1;
    c.castshadow = 1;
    emitter(c, "flare.dds", v3(0, 0, 0.6f), v3(3.2f, 3.2f, 3.2f), {1.0f, 0.6f, 0.3f}, 1 | 8, 30, 1, 14, 7.0f,
            true);
    // 100-104: neon rings around the knot; the projects tilt them on the beat.
    for (int i = 0; i < storm::kRings; ++i) {
        float z = knotZ - 30.0f + 18.0f * static_cast<float>(i);
        _SCX_OBJECT& o = s.place(
            storm::kFirstRing + i, "neon ring",
            translated(torus(170.0f + 22.0f * static_cast<float>(i), 2.2f, 48, 5), v3(0, 0, z)), neon);
        o.passno = 2;
    }
    // 105, 111, 114: beacons on three near towers, each an emitter the flicker switches.
    const int beaconTower[3] = {0, 10, 24};
    const uint8_t beaconBits[3] = {1 | 2, 4 | 2, 8 | 1};
    const _SCX_RGB beaconColour[3] = {{1.0f, 0.4f, 0.2f}, {0.3f, 0.9f, 0.5f}, {0.6f, 0.5f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        _SCX_VECTOR at = tops[beaconTower[i]];
        _SCX_OBJECT& o = s.place(storm::kFlicker[i], "beacon", sphere(at, 5.0f, 4, 6), beacon);
        o.passno = 1;
        emitter(o, i == 2 ? "glow.png" : "spark.dds", v3(0, 0, 1.2f), v3(1.5f, 1.5f, 0.8f), beaconColour[i],
                beaconBits[i], 40, 1, 4, i == 2 ? 12.0f : 6.0f, true);
    }
    // 112: the current running along the knot, on the knot's own surface.
    _SCX_OBJECT& cur = s.place(112, "knot current", knot, decal);
    cur.passno = 1;
    cur.texturescroll = {-0.02f, 0, 0};
    // 113: the glowing ring on the plaza floor, coloured per vertex.
    _SCX_OBJECT& st = s.place(113, "street glow", glowRing(150, 172, -69.5f, 64), street);
    st.passno = 1;

    // Lights: the storm light circling above (it casts the shadows) and a violet fill.
    s.light(0, "storm light", v3(150, 0, 320), {0.1f, 0.1f, 0.14f}, {0.85f, 0.82f, 0.8f}, {1, 1, 1});
    s.lightTrack(0, orbit(0, 1000, 16, 160, 320, 40, 0.6f, 2.0f));
    s.light(1, "violet fill", v3(-700, -400, 90), {0.05f, 0.03f, 0.08f}, {0.35f, 0.22f, 0.5f},
            {0.2f, 0.1f, 0.3f});

    // The flight: down out of the sky in the rise, round the knot in the drops, up through the
    // tunnel in the lift, away over the valley in the finale.
    const _SCX_VECTOR at = v3(0, 0, knotZ);
    std::vector<CameraKey> cam = {
        {storm::kRise, v3(0, 1300, 700), v3(0, 0, 40)},
        {50, v3(600, 800, 450), v3(0, 0, 20)},
        {100, v3(700, 150, 300), v3(0, 0, 10)},
        {150, v3(380, -330, 180), at},
    };
    for (int i = 0; i <= 4; ++i) { // one turn in the drop
        float a = -0.7f + static_cast<float>(i) * kPi / 2;
        cam.push_back(
            {storm::kDrop + i * 62, v3(330 * std::cos(a), 330 * std::sin(a), 90 + 50 * std::sin(a * 2)), at});
    }
    for (int i = 1; i <= 4; ++i) { // low and the other way round in the second drop
        float a = -0.7f + 2 * kPi - static_cast<float>(i) * kPi / 2;
        cam.push_back({storm::kDrop2 + i * 50,
                       v3(230 * std::cos(a), 230 * std::sin(a), 15 + 25 * static_cast<float>(i)), at});
    }
    cam.push_back({storm::kLift + 60, v3(95, 30, -20), v3(0, 0, 0)});
    cam.push_back({storm::kLift + 140, v3(-70, 75, 70), at});
    cam.push_back({storm::kLift + 200, v3(-100, -60, 170), at});
    cam.push_back({storm::kFinale, v3(40, -150, 300), at});
    cam.push_back({storm::kEnd, v3(300, -700, 520), v3(0, 0, 60)});
    s.camera(cam);
    s.scene.culldistance = 1100.0f;
    if (!s.finish(why)) return false;
    if (!ScxWriteFile(s.scene, dir + kStormScene)) return *why = "cannot write " + dir + kStormScene, false;
    return true;
}

// ---- City (version 1.1) ---------------------------------------------------------------------

bool writeCity(const std::string& dir, std::string* why) {
    const int blocks = 7;
    SceneSet s("city", 2 + blocks * blocks + 6 + 4 + 1);
    s.scene.minorversion = 1;
    const _SCX_RGBA haze = {0.1f, 0.12f, 0.25f, 1};

    const int32_t moon = s.material("moon");
    s.mat(moon).receivelight = 0;
    s.mat(moon).ambient = {0.9f, 0.9f, 1.0f};
    // The streets are plain (a textured plane seen this flat is the costliest thing a software
    // rasteriser draws); glowing lines laid over them make the grid.
    const int32_t pavement = s.material("pavement");
    s.mat(pavement).ambient = {0.06f, 0.07f, 0.12f};
    s.mat(pavement).diffuse = {0.25f, 0.27f, 0.35f};
    const int32_t gridLines = s.material("street grid");
    s.mat(gridLines).receivelight = 0;
    s.mat(gridLines).ambient = {0.05f, 0.35f, 0.5f};
    s.mat(gridLines).blend = 1;
    s.mat(gridLines).depthtest = 1;
    const int32_t facade = s.material("facade");
    s.mat(facade).textured = 1;
    setText(s.mat(facade).texturename, "tower.dds");
    s.mat(facade).ambient = {0.4f, 0.4f, 0.45f};
    s.mat(facade).magtype = 2; // nearest texel of the nearest level: the cheapest mipmapped lookup
    const int32_t glassTower = s.material("glass tower");
    s.mat(glassTower).diffuse = {0.2f, 0.3f, 0.45f};
    s.mat(glassTower).specular = {1, 1, 1};
    s.mat(glassTower).shine = 100;
    s.mat(glassTower).envmap = 1;
    setText(s.mat(glassTower).envmaptexture, "chrome.jpg");
    s.mat(glassTower).envcolor = {0.6f, 0.7f, 0.9f};
    s.mat(glassTower).envalpha = 0.6f;
    const int32_t traffic = s.material("traffic");
    s.mat(traffic).receivelight = 0;
    s.mat(traffic).textured = 1;
    setText(s.mat(traffic).texturename, "band.tga");
    s.mat(traffic).ambient = {1.0f, 0.7f, 0.5f};
    s.mat(traffic).utile = 12.0f;
    s.mat(traffic).blend = 1;
    s.mat(traffic).depthtest = 1;
    s.mat(traffic).depthfunc = 1;
    const int32_t beam = s.material("searchlight");
    s.mat(beam).receivelight = 0;
    s.mat(beam).ambient = {0.6f, 0.7f, 1.0f};
    s.mat(beam).constantalpha = 0.18f;
    s.mat(beam).blend = 2;
    s.mat(beam).depthtest = 1;

    auto fog = [&](_SCX_OBJECT& o, uint8_t mode) {
        o.fogenabled = 1;
        o.fogmode = mode;
        o.fogparam = {mode == 2 ? 0.0012f : 0.0009f, 300.0f, 2200.0f};
        o.fogcolor = haze;
    };
    s.place(0, "moon", sphere(v3(-900, 2400, 1300), 110.0f, 8, 12), moon);
    Mesh streets = terrain(16, 1400.0f, 1.0f, [](float, float) { return 0.0f; });
    streets.texcoords.clear();
    _SCX_OBJECT& g = s.place(1, "streets", streets, pavement);
    g.receiveshadow = 1;
    fog(g, 0);
    Scatter rng(2);
    const float spacing = 190.0f;
    for (int j = 0; j < blocks; ++j)
        for (int i = 0; i < blocks; ++i) {
            float x = (static_cast<float>(i) - 3) * spacing, y = (static_cast<float>(j) - 3) * spacing;
            float w = rng.range(70, 110), h = rng.range(90, 420);
            bool glassy = (i + j) % 2 == 0;
            int index = 2 + j * blocks + i;
            // The middle column stays low: the flight goes along it.
            if (i == 3) h = rng.range(20, 45);
            _SCX_OBJECT& o =
                s.place(index, glassy ? "glass tower" : "tower", box(v3(x, y, h / 2), v3(w, w, h), h / 70.0f),
                        glassy ? glassTower : facade);
            o.castshadow = 1;
            o.receiveshadow = 1;
            o.cullmode = 1;
            fog(o, glassy ? 1 : 2);
        }
    // Traffic streams along the streets between the blocks, scrolling.
    const int roads = 2 + blocks * blocks;
    for (int r = 0; r < 6; ++r) {
        float c = (static_cast<float>(r) - 2.5f) * spacing;
        bool alongX = r % 2 == 0;
        Mesh m;
        float half = 1400, w = 10;
        m.vertices = alongX ? std::vector<_SCX_VECTOR>{v3(-half, c - w, 1), v3(half, c - w, 1),
                                                       v3(half, c + w, 1), v3(-half, c + w, 1)}
                            : std::vector<_SCX_VECTOR>{v3(c - w, -half, 1), v3(c + w, -half, 1),
                                                       v3(c + w, half, 1), v3(c - w, half, 1)};
        m.texcoords = alongX ? std::vector<_SCX_TEXTCOORD>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}
                             : std::vector<_SCX_TEXTCOORD>{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m.faces = {{0, 1, 2}, {0, 2, 3}};
        computeNormals(m, false);
        _SCX_OBJECT& o = s.place(roads + r, "traffic", m, traffic);
        o.passno = 1;
        o.texturescroll = {(r % 3 ? 0.01f : -0.01f), 0, 0};
        fog(o, 0);
    }
    // Searchlights sweeping from the roofs, and the embers over the city.
    const int lights = roads + 6;
    for (int i = 0; i < 3; ++i) {
        float x = (static_cast<float>(i) - 1) * 400, y = 350.0f * (i % 2 ? 1.0f : -1.0f);
        Mesh cone = surface(
            12, 1,
            [&](float u, float v) {
                float a = u * 2 * kPi, r = 6 + 90 * v;
                return v3(x + r * std::cos(a) + 250 * v, y + r * std::sin(a), 300 + 1300 * v);
            },
            1, 1, true);
        _SCX_OBJECT& o = s.place(lights + i, "searchlight", cone, beam);
        o.backfacecull = 0;
        o.passno = 2;
    }
    Mesh grid;
    for (int k = -20; k <= 20; ++k) {
        float c = static_cast<float>(k) * 65.0f, half = 1400, w = 1.2f;
        for (bool alongX : {true, false}) {
            Mesh strip;
            strip.vertices = alongX ? std::vector<_SCX_VECTOR>{v3(-half, c - w, 0.5f), v3(half, c - w, 0.5f),
                                                               v3(half, c + w, 0.5f), v3(-half, c + w, 0.5f)}
                                    : std::vector<_SCX_VECTOR>{v3(c - w, -half, 0.5f), v3(c + w, -half, 0.5f),
                                                               v3(c + w, half, 0.5f), v3(c - w, half, 0.5f)};
            strip.faces = {{0, 1, 2}, {0, 2, 3}};
            computeNormals(strip, false);
            append(grid, strip);
        }
    }
    _SCX_OBJECT& gl = s.place(lights + 4, "street grid", grid, gridLines);
    gl.passno = 1;
    fog(gl, 0);
    _SCX_OBJECT& embers = s.place(lights + 3, "embers", sphere(v3(0, 0, 600), 3.0f, 3, 4), beam);
    embers.visible = 0;
    s.track(embers, {key(0, v3(0, -900, 0)), key(1000, v3(0, 900, 0))});
    emitter(embers, "spark.dds", v3(0, 0, -1.6f), v3(14, 14, 0.6f), {1.0f, 0.65f, 0.35f}, 2 | 4, 220, 1, 6,
            6.0f, true);

    s.light(0, "moon", v3(-600, -300, 900), {0.1f, 0.1f, 0.16f}, {0.75f, 0.8f, 1.0f}, {0.6f, 0.6f, 0.8f});
    s.lightTrack(0, {key(0, v3(-700, -500, 700)), key(500, v3(0, -300, 800)), key(1000, v3(700, -500, 700))});
    s.light(1, "street light", v3(0, 0, 40), {0.04f, 0.03f, 0.02f}, {0.8f, 0.5f, 0.3f}, {0.3f, 0.2f, 0.1f});

    // Along the low middle column of blocks: in from the south, out over the roofs to the north.
    s.camera({
        {0, v3(-60, -1300, 260), v3(0, -600, 80)},
        {200, v3(-25, -800, 110), v3(0, -300, 90)},
        {400, v3(25, -350, 80), v3(0, 100, 110)},
        {600, v3(-20, 100, 90), v3(0, 500, 150)},
        {800, v3(30, 550, 170), v3(0, 900, 160)},
        {1000, v3(0, 900, 520), v3(0, 1500, 200)},
    });
    s.scene.culldistance = 1500.0f;
    s.scene.shadowfactor = 0.35f;
    if (!s.finish(why)) return false;
    ScxWriteOptions v11;
    v11.minorversion = 1;
    v11.neighbours = false;
    if (!ScxWriteFile(s.scene, dir + kCityScene, v11))
        return *why = "cannot write " + dir + kCityScene, false;
    return true;
}

// ---- Space ----------------------------------------------------------------------------------

bool writeSpace(const std::string& dir, std::string* why) {
    SceneSet s("space", 40);
    const int32_t planet = s.material("planet");
    s.mat(planet).textured = 1;
    setText(s.mat(planet).texturename, "terrain.dds");
    s.mat(planet).utile = 4.0f;
    s.mat(planet).vtile = 2.0f;
    s.mat(planet).ambient = {0.08f, 0.08f, 0.12f};
    s.mat(planet).diffuse = {0.9f, 0.75f, 0.7f};
    // Unlit: the shadow base pass lights with an opaque diffuse alpha, so a lit veil would cover
    // the planet's shadowed parts; unlit it keeps its constant alpha in both passes.
    const int32_t atmosphere = s.material("atmosphere");
    s.mat(atmosphere).receivelight = 0;
    s.mat(atmosphere).diffuse = {0.12f, 0.25f, 0.55f};
    s.mat(atmosphere).ambient = {0.12f, 0.25f, 0.55f};
    s.mat(atmosphere).constantalpha = 0.3f;
    s.mat(atmosphere).blend = 2;
    s.mat(atmosphere).depthtest = 1;
    const int32_t hull = s.material("station hull");
    s.mat(hull).diffuse = {0.42f, 0.42f, 0.48f};
    s.mat(hull).specular = {0.7f, 0.7f, 0.8f};
    s.mat(hull).shine = 50;
    s.mat(hull).envmap = 1;
    setText(s.mat(hull).envmaptexture, "chrome.jpg");
    s.mat(hull).envcolor = {0.35f, 0.35f, 0.45f};
    s.mat(hull).envalpha = 0.35f;
    const int32_t windows = s.material("station windows");
    s.mat(windows).textured = 1;
    setText(s.mat(windows).texturename, "grid.ddz");
    s.mat(windows).ambient = {0.3f, 0.3f, 0.35f};
    const int32_t rock = s.material("debris");
    s.mat(rock).textured = 1;
    setText(s.mat(rock).texturename, "terrain.dds");
    s.mat(rock).ambient = {0.15f, 0.13f, 0.12f};
    const int32_t lamp = s.material("engine");
    s.mat(lamp).receivelight = 0;
    s.mat(lamp).ambient = {1.0f, 0.7f, 0.4f};

    const _SCX_VECTOR planetAt = v3(300, 1500, -900);
    _SCX_OBJECT& p = s.place(0, "planet", sphere(planetAt, 800.0f, 16, 32), planet);
    p.receiveshadow = 1;
    _SCX_OBJECT& atm = s.place(1, "atmosphere", sphere(planetAt, 840.0f, 12, 24), atmosphere);
    atm.passno = 1;
    atm.receiveshadow = 1;
    _SCX_OBJECT& ring = s.place(2, "station ring", torus(240.0f, 20.0f, 64, 10), hull);
    ring.castshadow = 1;
    ring.receiveshadow = 1;
    ring.pivot = {0, 0, 0};
    // The hub casts no shadow: a convex caster this coarse darkens itself in jagged patches along
    // its terminator, and the spokes' shadows already fall across it.
    _SCX_OBJECT& hub = s.place(3, "hub", sphere(v3(0, 0, 0), 45.0f, 10, 16), hull);
    hub.receiveshadow = 1;
    hub.pivot = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * kPi / 2;
        Mesh spoke =
            box(v3(130 * std::cos(a), 130 * std::sin(a), 0), v3(i % 2 ? 14 : 190, i % 2 ? 190 : 14, 14), 3);
        _SCX_OBJECT& o = s.place(4 + i, "spoke", spoke, windows);
        o.pivot = {0, 0, 0};
        o.receiveshadow = 1;
    }
    Scatter rng(3);
    for (int i = 8; i < 32; ++i) {
        float a = rng.range(0, 2 * kPi), r = rng.range(330, 900), z = rng.range(-250, 250);
        _SCX_OBJECT& o =
            s.place(i, "debris", shard(v3(r * std::cos(a), r * std::sin(a), z), rng.range(8, 26), rng), rock);
        o.cullmode = 1;
        o.castshadow = i % 4 == 0;
        float d = rng.range(40, 120);
        s.track(o, {key(0, v3(0, 0, 0)), key(1000, v3(d * std::sin(a), -d * std::cos(a), d * 0.3f))});
    }
    // 32-35: engines on the ring, 36: the hub's beacon; 37-39: lamps on the spokes.
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * kPi / 2 + kPi / 4;
        _SCX_VECTOR at = v3(262 * std::cos(a), 262 * std::sin(a), -18);
        _SCX_OBJECT& o = s.place(32 + i, "engine", sphere(at, 6.0f, 4, 6), lamp);
        emitter(o, "ring.tga", v3(0, 0, -1.4f), v3(0.5f, 0.5f, 0.4f), {0.5f, 0.6f, 1.0f}, 8 | 1, 40, 1, 2,
                9.0f, true);
    }
    _SCX_OBJECT& b = s.place(36, "hub beacon", sphere(v3(0, 0, 52), 5.0f, 4, 6), lamp);
    emitter(b, "star.dds", v3(0, 0, 0.8f), v3(1.2f, 1.2f, 0.6f), {1.0f, 0.5f, 0.3f}, 2 | 4, 50, 1, 3, 7.0f,
            true);
    for (int i = 0; i < 3; ++i) {
        float a = static_cast<float>(i) * 2.1f;
        s.place(37 + i, "lamp", sphere(v3(200 * std::cos(a), 200 * std::sin(a), 12), 3.0f, 3, 5), lamp);
    }

    s.light(0, "sun", v3(-900, -700, 500), {0.05f, 0.05f, 0.07f}, {1.0f, 0.95f, 0.85f}, {1, 1, 1});
    s.lightTrack(
        0, {key(0, v3(-900, -700, 500)), key(500, v3(-300, -1000, 700)), key(1000, v3(700, -800, 400))});
    s.light(1, "planet shine", v3(300, 1500, -900), {0, 0, 0}, {0.2f, 0.3f, 0.5f}, {0, 0, 0});

    // The approach from deep space in the intro; round the station in the finale; away at the end.
    s.camera({
        {space::kIntro, v3(-200, -2600, 900), v3(0, 0, 0)},
        {200, v3(-700, -1100, 350), v3(0, 0, 0)},
        {space::kFinale, v3(-420, -330, 120), v3(0, 0, 0)},
        {550, v3(120, -420, -60), v3(0, 0, 0)},
        {700, v3(430, 80, 90), v3(0, 100, 0)},
        {850, v3(60, 500, 260), v3(0, 0, 0)},
        {space::kEnd, v3(-900, 1200, 1400), v3(0, 0, 0)},
    });
    s.scene.culldistance = 1600.0f;
    s.scene.camerafov = 55.0f * kPi / 180.0f;
    if (!s.finish(why)) return false;
    if (!ScxWriteFile(s.scene, dir + kSpaceScene)) return *why = "cannot write " + dir + kSpaceScene, false;
    return true;
}

} // namespace

bool writeScenes(const std::string& outDir, std::string* why) {
    const std::string dir = outDir + "/data/";
    return writeStorm(dir, why) && writeCity(dir, why) && writeSpace(dir, why);
}

} // namespace showgen
