// The show generator: the same bytes on every run, a show that covers the whole 124 seconds with
// every 2D operator type, keys on the music's beats, files the player can read, and music that
// follows its sections.
#include "Audio.h"
#include "glider/file_read.h"
#include "ife/ife_print.h"
#include "ife/ife_write.h"
#include "modules.h"
#include "music.h"
#include "kap/kap_operators.h"
#include "scx/scx_format.h"

#include "base_api.h"
#include "glider/ospath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <map>
#include <set>

namespace {

// Sorted because readdir promises no order and two listings are compared with each other. Skipping
// names that start with a dot also drops the "." and ".." entries. A folder that cannot be opened
// gives an empty list, so callers must check for that.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One generated show, shared by the tests of this program (the generator takes seconds).
const std::string& generatedShow() {
    static std::string dir;
    // dir is set before the generator runs, so a failed run is not repeated: it is recorded once,
    // in the test that came first, and the later tests fail on the files they miss.
    if (dir.empty()) {
        dir = makeTempDir("showgen", false);
        std::string cmd = std::string(GLIDER_SHOWGEN) + " --modules " + GLIDER_SHOW_DIR + " " + dir;
        EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    }
    return dir;
}

// A read or parse error is recorded, but the project is returned all the same, possibly empty, so
// the calling test goes on with it.
KapFile readProject(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    KapFile f;
    EXPECT_EQ(glider::readFile(glider::toSystemPath(path), &bytes, &why), 0) << why;
    EXPECT_EQ(KapParse(bytes.data(), bytes.size(), &f, &why), 0) << path << ": " << why;
    return f;
}

// A scene file read through the scene format's reader and load check.
struct LoadedScene {
    _SCX_SCENE scene{};
    // What ScxCheck returned, where 0 means that nothing was rejected; -1 until the check has run.
    int rejected = -1;
    // The raw file, kept because some tests look at the chunks themselves and not at what the
    // reader made of them.
    std::vector<uint8_t> bytes;
    explicit LoadedScene(const std::string& path) {
        std::string data = readFile(path), why;
        bytes.assign(data.begin(), data.end());
        EXPECT_EQ(ScxRead(bytes.data(), bytes.size(), &scene, ScxDefaultHooks(), path, &why), 0)
            << path << ": " << why;
        rejected = ScxCheck(&scene, ScxDefaultHooks(), path);
    }
    // Frees with the same hooks the scene was read with; another set could pair the wrong
    // allocator with the memory.
    ~LoadedScene() { ScxFree(&scene, ScxDefaultHooks()); }
    // A copy would share the scene's arrays, and both destructors would free them.
    LoadedScene(const LoadedScene&) = delete;
    LoadedScene& operator=(const LoadedScene&) = delete;
    const _SCX_OBJECT& object(int i) const { return scene.objects[i]; }
    const _SCX_MATERIAL& materialOf(int i) const { return scene.materials[scene.objects[i].material]; }
};

// Whether the file holds a chunk of `kind` (walking the chunk headers as the reader does).
bool hasChunk(const std::vector<uint8_t>& b, uint8_t kind) {
    size_t at = 0;
    // Here only four bytes are sure to exist, which is enough for the marker and the kind; the
    // size field is touched only after the test for a full 20-byte header.
    while (at + 4 <= b.size()) {
        if (b[at] == 'Z' && b[at + 1] == '!' && at + 20 <= b.size()) {
            if (b[at + 3] == kind) return true;
            int32_t size =
                static_cast<int32_t>(b[at + 8] | b[at + 9] << 8 | b[at + 10] << 16 | b[at + 11] << 24);
            // Steps over the header and its payload. The size is little-endian at offset 8 and
            // leaves out the header, so a chunk at 40 with size 100 leads to 160.
            at += 20 + static_cast<size_t>(size);
        } else {
            // No chunk header here, so move on by four bytes and look again.
            at += 4;
        }
    }
    return false;
}

// The scene files the projects name, with the projects that name them.
std::map<std::string, std::set<std::string>> scenesOfProjects(const std::string& dir) {
    // Keyed by the bare file name, so different paths to one file meet in one entry. The set
    // counts a project once even if it lists the scene twice.
    std::map<std::string, std::set<std::string>> out;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"})
        for (const auto& path : readProject(dir + "/data/" + name).scenePaths)
            out[FileNamePart(path)].insert(name);
    return out;
}

TEST(Showgen, WritesTheSameBytesOnEveryRun) {
    const std::string& first = generatedShow();
    std::string second = makeTempDir("showgen2", false);
    std::string cmd = std::string(GLIDER_SHOWGEN) + " --modules " + GLIDER_SHOW_DIR + " " + second;
    ASSERT_EQ(system(cmd.c_str()), 0);
    for (const char* sub : {"/data", "/textures"}) {
        auto names = listDir(first + sub);
        // Equal lists of names come first, so the loop over one run's files also covers the
        // other's.
        ASSERT_EQ(names, listDir(second + sub));
        // Two missing folders would compare as equal empty lists and prove nothing.
        ASSERT_FALSE(names.empty());
        for (const auto& n : names)
            EXPECT_EQ(readFile(first + sub + "/" + n), readFile(second + sub + "/" + n)) << n << " differs";
    }
}

TEST(Showgen, ProjectsCoverTheShowWithEveryOperatorType) {
    const std::string& dir = generatedShow();
    std::set<int32_t> types, curves;
    bool flicker = false, plainScene = false, shadowedScene = false, particleScene = false;
    // Starting at 0 makes the first project begin with the show; from then on each must start
    // exactly where the one before it ended.
    int32_t lastEnd = 0;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        EXPECT_EQ(f.starttime, lastEnd) << name << " leaves a gap or overlaps";
        lastEnd = f.endtime;
        EXPECT_FALSE(f.scenePaths.empty()) << name << " draws no scene";
        for (size_t o = 0; o < f.operators.size(); ++o) {
            const KAP_Operator& op = f.operators[o];
            types.insert(op.optype);
            // target is an index whose table depends on the type: the interface paths for 1002,
            // the scene paths for 1001, 6 and 7.
            if (op.optype == 1002) {
                ASSERT_GE(op.target, 0);
                ASSERT_LT(static_cast<size_t>(op.target), f.interfacePaths.size());
            }
            if (op.optype == 1001 || op.optype == 6 || op.optype == 7) {
                ASSERT_GE(op.target, 0);
                ASSERT_LT(static_cast<size_t>(op.target), f.scenePaths.size());
            }
            if (op.optype == 1001) {
                // In a scene operator params[1] switches particles and params[2] shadows; the show
                // must contain a scene with neither and at least one with each.
                plainScene |= op.params[1] == 0 && op.params[2] == 0;
                shadowedScene |= op.params[2] == 1;
                particleScene |= op.params[1] == 1;
            }
            for (const auto& k : f.keys[o]) {
                curves.insert(k.curve);
                // One special number in value1 marks a flicker key, so it is compared exactly.
                flicker |= k.value1 == KAP_FLICKER_VALUE;
                EXPECT_LE(k.keystart, k.keyend);
            }
        }
    }
    // The last project may run past the end of the show, but must not stop before it.
    EXPECT_GE(lastEnd, showgen::kShowMs);
    // Set equality works both ways: a type the show no longer uses fails, and so does one that is
    // not in this list.
    EXPECT_EQ(types, (std::set<int32_t>{1, 6, 7, 1000, 1001, 1002, 1004, 1005, 2001, 2002, 2003, 3000, 4001,
                                        4002, 4003, 4004, 4005, 4006}));
    EXPECT_TRUE(plainScene && shadowedScene && particleScene)
        << "plain " << plainScene << ", shadowed " << shadowedScene << ", particles " << particleScene;
    EXPECT_EQ(curves, (std::set<int32_t>{0, 1, 2}));
    EXPECT_TRUE(flicker) << "no flicker key";
}

// Every unit in which a shadowed scene is drawn also clears the stencil before it, and every
// unit of the show draws a scene.
TEST(Showgen, ShadowedScenesFollowAStencilClearAndScenesFillTheShow) {
    const std::string& dir = generatedShow();
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        // Key times are units of a project, 0 to 1000 inclusive, hence 1001 slots. stencilClear
        // holds the index of the first operator that clears the stencil in that unit, or -1; scene
        // counts the scenes drawn in it.
        std::vector<int> stencilClear(1001, -1), scene(1001, 0);
        // Operators are visited in list order, which this test takes as the drawing order, so a
        // clear is noted before the scenes that come after it.
        for (size_t o = 0; o < f.operators.size(); ++o) {
            const KAP_Operator& op = f.operators[o];
            for (const auto& k : f.keys[o])
                for (int32_t u = std::max(0, k.keystart); u <= std::min(1000, k.keyend); ++u) {
                    if (op.optype == 1000 && op.params[6] == 1 && stencilClear[u] < 0)
                        stencilClear[u] = static_cast<int>(o);
                    if (op.optype != 1001) continue;
                    ++scene[u];
                    if (op.params[2] != 1) continue;
                    // Checked unit by unit, so a clear that covers only part of a shadowed scene's
                    // key still fails.
                    EXPECT_TRUE(stencilClear[u] >= 0 && stencilClear[u] < static_cast<int>(o))
                        << name << ": shadowed scene at unit " << u << " without a stencil clear before it";
                }
        }
        // The last unit lying wholly inside the show, as the final project may outlast it. For a
        // 124 s show and a project from 80000 to 128000 ms this is 44000 * 1000 / 48000 - 1 = 915,
        // whose end is at 123968 ms. Unit 1000 is only the closing edge, hence the cap at 999.
        const int32_t lastUnit = static_cast<int32_t>(std::min<int64_t>(
            999, (int64_t{showgen::kShowMs} - f.starttime) * 1000 / (f.endtime - f.starttime) - 1));
        for (int32_t u = 0; u <= lastUnit; ++u)
            EXPECT_GE(scene[u], 1) << name << ": no scene at unit " << u;
    }
}

// Scene keys start on a bar, and their scene times stay within the scene's camera flight.
TEST(Showgen, ScenesAreKeyedToTheBars) {
    const std::string& dir = generatedShow();
    int sceneKeys = 0;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        // A project is 1000 units long whatever its duration; one of 48000 ms has units of 48 ms.
        const double unitMs = (f.endtime - f.starttime) / 1000.0;
        for (size_t o = 0; o < f.operators.size(); ++o) {
            if (f.operators[o].optype != 1001) continue;
            LoadedScene s(dir + "/data/" +
                          FileNamePart(f.scenePaths[static_cast<size_t>(f.operators[o].target)]));
            // Two keys or more give the flight a first and a last time; without any, the reads
            // below would have nothing to index.
            ASSERT_GT(s.scene.camposkeycount, 1);
            const int32_t first = s.scene.camposkeys[0].time,
                          last = s.scene.camposkeys[s.scene.camposkeycount - 1].time;
            for (const auto& k : f.keys[o]) {
                double ms = f.starttime + k.keystart * unitMs;
                // The remainder is the distance from the bar before. A time rounded to just under
                // a bar would leave nearly a whole bar and fail, so bars have to fall on unit
                // boundaries that compute cleanly.
                EXPECT_NEAR(std::fmod(ms, showgen::kBarMs), 0.0, 1e-6)
                    << name << " scene key at " << ms << " ms";
                // All three values of a scene key are scene times. Outside the camera's first and
                // last key there would be no flight to show.
                for (int32_t v : {k.value1, k.value2, k.value3}) {
                    EXPECT_GE(v, first);
                    EXPECT_LE(v, last);
                }
                ++sceneKeys;
            }
        }
    }
    // Keeps the test from passing because the loops found nothing to check.
    EXPECT_GE(sceneKeys, 6);
}

TEST(Showgen, BeatFlashesStartOnTheBeat) {
    const std::string& dir = generatedShow();
    int flashes = 0;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        const double unitMs = (f.endtime - f.starttime) / 1000.0;
        for (size_t o = 0; o < f.operators.size(); ++o) {
            // The operators are found by name alone. If the generator renames them no key is
            // checked, and the count at the end fails.
            if (std::string(f.operators[o].opname) != "beat flashes") continue;
            for (const auto& k : f.keys[o]) {
                double ms = f.starttime + k.keystart * unitMs;
                // The same remainder check as for the bars, with the length of a beat.
                EXPECT_NEAR(std::fmod(ms, showgen::kBeatMs), 0.0, 1e-6) << name << " key at " << ms << " ms";
                ++flashes;
            }
        }
    }
    EXPECT_GT(flashes, 100);
}

TEST(Showgen, InterfacesAndTexturesAreThere) {
    const std::string& dir = generatedShow();
    // Every interface a project names, and the three blur passes, read cleanly; every texture
    // they name exists or is a reserved name.
    std::set<std::string> ifes = {"h_blur.ife", "h1_blur.ife", "v_blur.ife"};
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"})
        for (const auto& p : readProject(dir + "/data/" + name).interfacePaths)
            ifes.insert(FileNamePart(p));
    for (const auto& ife : ifes) {
        std::string listing;
        EXPECT_TRUE(IfePrintFile(dir + "/data/" + ife, &listing)) << ife << "\n" << listing;
    }
    // All textures decode through the image module.
    showgen::Modules m;
    std::string why;
    // ASSERT, because the loop calls through m and cannot go on without the open modules.
    ASSERT_TRUE(showgen::modulesOpen(GLIDER_SHOW_DIR, &m, &why)) << why;
    std::set<int> sources;
    for (const auto& n : listDir(dir + "/textures")) {
        if (n.find("_a.") != std::string::npos) continue; // alpha companions load with their image
        std::string path = glider::toSystemPath(dir + "/textures/" + n);
        txBitmap* b = m.txLoad(path.c_str());
        ASSERT_NE(b, nullptr) << n << " error " << m.txGetResult();
        // source tells which format the image was decoded from.
        sources.insert(b->source);
        m.txFree(&b);
    }
    // Closed only after every bitmap has been freed, since txFree belongs to the module.
    showgen::modulesClose(&m);
    // Each of the five formats must be used by at least one texture in the show, besides all of
    // them loading.
    EXPECT_EQ(sources, (std::set<int>{TX_TGA, TX_JPEG, TX_PNG, TX_DDS, TX_DDZ}));
}

TEST(Showgen, MusicFollowsItsSections) {
    const std::string& dir = generatedShow();
    int16_t* pcm = nullptr;
    size_t frames = 0;
    ASSERT_TRUE(AUD_RenderSpan((dir + "/data/music.ogg").c_str(), 0, showgen::kShowMs, 0, &pcm, &frames));
    // 44100 frames per second are 44.1 per millisecond, written as * 441 / 10 to stay in whole
    // numbers: 124000 ms are 5468400 frames. Multiplying first keeps the division from cutting off
    // a remainder too early.
    EXPECT_EQ(frames, static_cast<size_t>(showgen::kShowMs) * 441 / 10);
    // Root mean square over a span. The samples are interleaved stereo, so frame n starts at index
    // 2n, and both the loop bounds and the divisor count two samples per frame. Summing in double
    // keeps the squares from overflowing.
    auto rms = [&](int fromMs, int toMs) {
        double sum = 0;
        size_t a = static_cast<size_t>(fromMs) * 441 / 10, b = static_cast<size_t>(toMs) * 441 / 10;
        for (size_t i = a * 2; i < b * 2; ++i)
            sum += static_cast<double>(pcm[i]) * pcm[i];
        return std::sqrt(sum / static_cast<double>((b - a) * 2));
    };
    // One window from each section: the opening 16 s, 16 s of the drop and 12 s of the break.
    double intro = rms(0, 16000), drop = rms(32000, 48000), brk = rms(64000, 76000);
    AUD_FreePcm(pcm);
    // 300 is about one percent of the 16-bit range: a low bar that only rules out silence. The two
    // checks after it compare sections, so they hold at any overall volume.
    EXPECT_GT(intro, 300.0) << "the intro is silent";
    EXPECT_GT(drop, 2.0 * intro) << "the drop is not louder than the intro";
    EXPECT_GT(drop, 1.5 * brk) << "the break does not calm down";
}

TEST(Showgen, ScenesLoadCleanlyOneAsVersionOnePointOne) {
    const std::string& dir = generatedShow();
    auto scenes = scenesOfProjects(dir);
    ASSERT_GE(scenes.size(), 3u);
    int v11 = 0;
    for (const auto& [file, projects] : scenes) {
        LoadedScene s(dir + "/data/" + file);
        EXPECT_EQ(s.rejected, 0) << file;
        EXPECT_EQ(s.scene.majorversion, 1) << file;
        if (s.scene.minorversion == 1) {
            ++v11;
            // Looked up in the raw chunks, so the answer is about what the file stores and not
            // about what is in the loaded scene.
            EXPECT_FALSE(hasChunk(s.bytes, SCX_KIND_OBJ_NEIGHBOURS))
                << file << " is 1.1 but carries neighbours";
        } else {
            EXPECT_EQ(s.scene.minorversion, 2) << file;
            for (int i = 0; i < s.scene.objectcount; ++i)
                EXPECT_NE(s.object(i).neighbours, nullptr) << file << " object " << i << " has no neighbours";
        }
        EXPECT_GT(s.scene.camposkeycount, 1) << file;
        // Camera position and target come in pairs, so their key counts must agree.
        EXPECT_EQ(s.scene.camposkeycount, s.scene.camtargetkeycount) << file;
        EXPECT_TRUE(s.scene.lights[0].enabled) << file;
    }
    // Exactly one file is written as 1.1, so both versions of the format are exercised by the
    // show.
    EXPECT_EQ(v11, 1);
}

TEST(Showgen, OneSceneFileIsSharedByTwoProjects) {
    int shared = 0;
    // The comparison adds 1 for each scene that at least two different projects name.
    for (const auto& [file, projects] : scenesOfProjects(generatedShow()))
        shared += projects.size() >= 2;
    EXPECT_GE(shared, 1);
}

// The show effects address fixed object numbers in a project's first scene and the first layer of
// its second interface: every project that runs one has them, with what the effect needs.
TEST(Showgen, TheEffectsFindTheirObjects) {
    const std::string& dir = generatedShow();
    int checked = 0;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        std::set<int32_t> effects;
        for (const auto& op : f.operators)
            if (op.optype >= 4001 && op.optype <= 4006) effects.insert(op.optype);
        // This effect takes its ring texture from the second interface, index 1, so the project
        // must list at least two.
        if (effects.count(4002)) {
            ASSERT_GE(f.interfacePaths.size(), 2u) << name;
            std::string listing;
            ASSERT_TRUE(IfePrintFile(dir + "/data/" + FileNamePart(f.interfacePaths[1]), &listing))
                << listing;
            size_t at = listing.find("layer 0: \"");
            ASSERT_NE(at, std::string::npos) << listing;
            // The search text is 10 characters long including its opening quote, so the name
            // starts at at + 10. With at = 100 and the closing quote at 118, the length is 118 -
            // 110 = 8.
            std::string texture = listing.substr(at + 10, listing.find('"', at + 10) - at - 10);
            // readFile's result being empty stands for a missing file here, as in the sprite check
            // below.
            EXPECT_FALSE(readFile(dir + "/textures/" + texture).empty())
                << name << ": ring texture " << texture;
        }
        // Only these three effects reach into the scene; a project that runs none of them is done
        // at this point.
        if (!effects.count(4001) && !effects.count(4004) && !effects.count(4006)) continue;
        ASSERT_FALSE(f.scenePaths.empty()) << name;
        LoadedScene s(dir + "/data/" + FileNamePart(f.scenePaths[0]));
        // 114 is the highest object number used below, so this check makes every index that
        // follows valid.
        ASSERT_GT(s.scene.objectcount, 114) << name;
        EXPECT_GE(s.object(0).facecount, 1000) << "the struck mesh is too coarse for travelling strikes";
        EXPECT_EQ(s.object(0).poskeycount, 0) << "the strikes aim at the struck mesh's file positions";
        // Two position keys are the least that can describe a movement.
        for (int j = 1; j <= 4; ++j)
            EXPECT_GE(s.object(j).poskeycount, 2) << "bolt source " << j << " does not move";
        // The objects that carry the effects' particles: each must emit, have power, start enabled
        // and name a sprite that exists.
        for (int j : {99, 105, 111, 114}) {
            const _SCX_PARTICLEDATA& p = s.object(j).particle;
            EXPECT_GT(p.newparticle, 0) << "object " << j;
            EXPECT_GT(p.power, 0.0f) << "object " << j;
            // The player asks for the sprite at load only for emitters that start switched on.
            EXPECT_TRUE(p.particleenabled) << "object " << j;
            EXPECT_FALSE(readFile(dir + "/textures/" + p.particletexture).empty()) << "object " << j;
        }
        EXPECT_GT(s.object(99).facecount, 0) << "object 99 has no mesh to switch to";
        ++checked;
    }
    // Exactly two projects run these effects; without the count, a show that lost them would still
    // pass.
    EXPECT_EQ(checked, 2);
}

// Together the scenes use every material and object feature the renderer has.
TEST(Showgen, ScenesUseEveryMaterialFeature) {
    const std::string& dir = generatedShow();
    // Collected in a pass of its own, because whether a scene is shadowed is decided by the
    // projects' operators and not in the scene file, and the loop below needs the answer for each
    // scene.
    std::set<std::string> shadowedScenes;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        for (const auto& op : f.operators)
            if (op.optype == 1001 && op.params[2] == 1)
                shadowedScenes.insert(FileNamePart(f.scenePaths[static_cast<size_t>(op.target)]));
    }
    std::set<int> blends, depthtests, depthfuncs, fogmodes, passes, culls, attribBits, envBlends;
    bool alphatest = false, scroll = false, tiling = false, distanceCull = false, baseColours = false,
         dxt = false;
    for (const auto& [file, projects] : scenesOfProjects(dir)) {
        LoadedScene s(dir + "/data/" + file);
        for (int i = 0; i < s.scene.objectcount; ++i) {
            const _SCX_OBJECT& o = s.object(i);
            // Materials are reached through the objects, so one that no object uses does not count
            // as covered.
            const _SCX_MATERIAL& m = s.materialOf(i);
            blends.insert(m.blend);
            depthtests.insert(m.depthtest);
            depthfuncs.insert(m.depthfunc);
            alphatest |= m.alphatest > 0;
            // The blend flag is recorded only where there is an environment map for it to act on.
            if (m.envmap) envBlends.insert(m.envalphablend ? 1 : 0);
            tiling |= m.textured && (m.utile != 1.0f || m.vtile != 1.0f);
            if (o.fogenabled) fogmodes.insert(o.fogmode);
            scroll |= o.texturescroll.x != 0 || o.texturescroll.y != 0;
            passes.insert(o.passno);
            culls.insert(o.backfacecull ? 1 : 0);
            // An object's own cull mode is not enough: the scene has to set a distance as well.
            distanceCull |= o.cullmode == 1 && s.scene.culldistance > 0;
            // Vertex colours count only on an object that receives no shadow, in a scene that some
            // project draws with shadows.
            baseColours |= o.hascolors && !o.receiveshadow && shadowedScenes.count(file);
            // colorattrib is a bit mask, so a value of 5 covers bits 1 and 4. Objects that emit
            // nothing are left out.
            for (int bit : {1, 2, 4, 8})
                if (o.particle.newparticle > 0 && (o.particle.colorattrib & bit)) attribBits.insert(bit);
            for (std::string texture :
                 {std::string(m.textured ? m.texturename : ""), std::string(o.particle.particletexture)}) {
                // An untextured material or an object without a sprite gives an empty name, which
                // is no missing file.
                if (texture.empty()) continue;
                std::string bytes = readFile(dir + "/textures/" + texture);
                EXPECT_FALSE(bytes.empty()) << file << " names the missing texture " << texture;
                // The file's own bytes decide, not its extension: the DDS magic at offset 0 and a
                // code starting with DXT at offset 84. The size test comes first, so that compare
                // never starts past the end of a short file.
                dxt |=
                    bytes.size() > 88 && bytes.compare(0, 4, "DDS ") == 0 && bytes.compare(84, 3, "DXT") == 0;
            }
        }
    }
    // Compared as whole sets, so a value outside the known range fails just like one that is never
    // used.
    EXPECT_EQ(blends, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(depthtests, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(depthfuncs, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(fogmodes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(passes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(culls, (std::set<int>{0, 1}));
    EXPECT_EQ(attribBits, (std::set<int>{1, 2, 4, 8}));
    EXPECT_EQ(envBlends, (std::set<int>{0, 1}));
    EXPECT_TRUE(alphatest);
    EXPECT_TRUE(scroll);
    EXPECT_TRUE(tiling);
    EXPECT_TRUE(distanceCull);
    EXPECT_TRUE(baseColours) << "no vertex colours for the shadow base pass";
    EXPECT_TRUE(dxt) << "no DXT texture in the scenes";
}

// The frame budget of a 2-core machine without a GPU: faces per scene, shadow casters, and the
// particles alive once every emitter runs steadily.
TEST(Showgen, ScenesStayWithinTheFrameBudget) {
    const std::string& dir = generatedShow();
    for (const auto& [file, projects] : scenesOfProjects(dir)) {
        LoadedScene s(dir + "/data/" + file);
        int64_t faces = 0, casters = 0;
        double particles = 0;
        for (int i = 0; i < s.scene.objectcount; ++i) {
            const _SCX_OBJECT& o = s.object(i);
            // Hidden objects cost no drawing and are left out of both face counts; casters are
            // counted in both.
            if (o.visible) faces += o.facecount;
            if (o.visible && o.castshadow) casters += o.facecount;
            const _SCX_PARTICLEDATA& p = o.particle;
            // An emitter adds newparticle particles per step, and each lasts until its power,
            // falling by deltapower a step, is used up. With 5 new ones, power 1 and deltapower
            // 0.3 that is 5 * ceil(3.33) = 20 alive at once. The guard also keeps a zero
            // deltapower out of the division.
            if (p.newparticle > 0 && p.deltapower > 0)
                particles += p.newparticle * std::ceil(p.power / p.deltapower);
        }
        // The limits hold for each scene file by itself, not for the sum of all scenes.
        EXPECT_LE(faces, 20000) << file;
        EXPECT_LE(casters, 5000) << file;
        EXPECT_LE(particles, 3000) << file;
    }
}

} // namespace
