// The show generator: the same bytes on every run, a show that covers the whole 124 seconds with
// every 2D operator type, keys on the music's beats, files the player can read, and music that
// follows its sections.
#include "Audio.h"
#include "ife/ife_print.h"
#include "ife/ife_write.h"
#include "modules.h"
#include "music.h"
#include "kap/kap_operators.h"

#include "base_api.h"
#include "glider/ospath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <map>
#include <set>

namespace {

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
    if (dir.empty()) {
        dir = makeTempDir("showgen", false);
        std::string cmd = std::string(GLIDER_SHOWGEN) + " --modules " + GLIDER_SHOW_DIR + " " + dir;
        EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    }
    return dir;
}

KapFile readProject(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    KapFile f;
    EXPECT_EQ(KapReadFile(glider::toSystemPath(path), &bytes, &why), 0) << why;
    EXPECT_EQ(KapParse(bytes.data(), bytes.size(), &f, &why), 0) << path << ": " << why;
    return f;
}

TEST(Showgen, WritesTheSameBytesOnEveryRun) {
    const std::string& first = generatedShow();
    std::string second = makeTempDir("showgen2", false);
    std::string cmd = std::string(GLIDER_SHOWGEN) + " --modules " + GLIDER_SHOW_DIR + " " + second;
    ASSERT_EQ(system(cmd.c_str()), 0);
    for (const char* sub : {"/data", "/textures"}) {
        auto names = listDir(first + sub);
        ASSERT_EQ(names, listDir(second + sub));
        ASSERT_FALSE(names.empty());
        for (const auto& n : names)
            EXPECT_EQ(readFile(first + sub + "/" + n), readFile(second + sub + "/" + n)) << n << " differs";
    }
}

TEST(Showgen, ProjectsCoverTheShowWithEveryTwoDimensionalOperator) {
    const std::string& dir = generatedShow();
    std::set<int32_t> types, curves;
    bool flicker = false;
    int32_t lastEnd = 0;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        EXPECT_EQ(f.starttime, lastEnd) << name << " leaves a gap or overlaps";
        lastEnd = f.endtime;
        EXPECT_TRUE(f.scenePaths.empty());
        for (size_t o = 0; o < f.operators.size(); ++o) {
            types.insert(f.operators[o].optype);
            if (f.operators[o].optype == KAP_OP_INTERFACE) {
                ASSERT_GE(f.operators[o].target, 0);
                ASSERT_LT(static_cast<size_t>(f.operators[o].target), f.interfacePaths.size());
            }
            for (const auto& k : f.keys[o]) {
                curves.insert(k.curve);
                flicker |= k.value1 == KAP_FLICKER_VALUE;
                EXPECT_LE(k.keystart, k.keyend);
            }
        }
    }
    EXPECT_GE(lastEnd, showgen::kShowMs);
    EXPECT_EQ(types, (std::set<int32_t>{KAP_OP_VIEWPORT, KAP_OP_CLEAR, KAP_OP_INTERFACE, KAP_OP_NOISE,
                                        KAP_OP_BUFFER_OVERLAY, KAP_OP_SHADER_A, KAP_OP_SHADER_B, KAP_OP_BLUR,
                                        KAP_OP_GRAB}));
    EXPECT_EQ(curves, (std::set<int32_t>{0, 1, 2}));
    EXPECT_TRUE(flicker) << "no flicker key";
}

TEST(Showgen, BeatFlashesStartOnTheBeat) {
    const std::string& dir = generatedShow();
    int flashes = 0;
    for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
        KapFile f = readProject(dir + "/data/" + name);
        const double unitMs = (f.endtime - f.starttime) / 1000.0;
        for (size_t o = 0; o < f.operators.size(); ++o) {
            if (std::string(f.operators[o].opname) != "beat flashes") continue;
            for (const auto& k : f.keys[o]) {
                double ms = f.starttime + k.keystart * unitMs;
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
        for (const auto& p : readProject(dir + "/data/" + name).interfacePaths) ifes.insert(FileNamePart(p));
    for (const auto& ife : ifes) {
        std::string listing;
        EXPECT_TRUE(ifePrintFile(dir + "/data/" + ife, &listing)) << ife << "\n" << listing;
    }
    // All textures decode through the image module.
    showgen::Modules m;
    std::string why;
    ASSERT_TRUE(showgen::modulesOpen(GLIDER_SHOW_DIR, &m, &why)) << why;
    std::set<int> sources;
    for (const auto& n : listDir(dir + "/textures")) {
        if (n.find("_a.") != std::string::npos) continue; // alpha companions load with their image
        std::string path = glider::toSystemPath(dir + "/textures/" + n);
        txBitmap* b = m.txLoad(path.c_str());
        ASSERT_NE(b, nullptr) << n << " error " << m.txGetResult();
        sources.insert(b->source);
        m.txFree(&b);
    }
    showgen::modulesClose(&m);
    EXPECT_EQ(sources, (std::set<int>{TX_TGA, TX_JPEG, TX_PNG, TX_DDS, TX_DDZ}));
}

TEST(Showgen, MusicFollowsItsSections) {
    const std::string& dir = generatedShow();
    int16_t* pcm = nullptr;
    size_t frames = 0;
    ASSERT_TRUE(AUD_RenderSpan((dir + "/data/music.ogg").c_str(), 0, showgen::kShowMs, 0, &pcm, &frames));
    EXPECT_EQ(frames, static_cast<size_t>(showgen::kShowMs) * 441 / 10);
    auto rms = [&](int fromMs, int toMs) {
        double sum = 0;
        size_t a = static_cast<size_t>(fromMs) * 441 / 10, b = static_cast<size_t>(toMs) * 441 / 10;
        for (size_t i = a * 2; i < b * 2; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
        return std::sqrt(sum / static_cast<double>((b - a) * 2));
    };
    double intro = rms(0, 16000), drop = rms(32000, 48000), brk = rms(64000, 76000);
    AUD_FreePcm(pcm);
    EXPECT_GT(intro, 300.0) << "the intro is silent";
    EXPECT_GT(drop, 2.0 * intro) << "the drop is not louder than the intro";
    EXPECT_GT(drop, 1.5 * brk) << "the break does not calm down";
}

} // namespace
