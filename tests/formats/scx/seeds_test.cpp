// The fuzz entry's seed corpus (fuzz/formats/corpus/scx) is what the scene writer writes today: a
// full scene as version 1.2 and 1.1, a seamed mesh, and two damaged forms. GLIDER_WRITE_SEEDS=1
// in the environment writes the files first.
#include "scene_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Seed> seeds() {
    std::vector<Seed> out;
    _SCX_SCENE full = fullScene();
    out.push_back({"full12.scx", ScxWrite(full)});
    ScxWriteOptions old;
    old.minorversion = 1;
    old.neighbours = false;
    out.push_back({"full11.scx", ScxWrite(full, old)});
    std::vector<uint8_t> cut = ScxWrite(full);
    cut.resize(cut.size() / 2);
    out.push_back({"truncated.scx", cut});
    // A corner past the vertices, a material out of range and a chunk with a type code of 20.
    full.objects[0].faces[0].b = 40;
    full.objects[1].material = 7;
    std::vector<uint8_t> bad = ScxWrite(full);
    const float f = 1;
    ScxAppendChunk(&bad, 20, SCX_KIND_CAMERAFOV, 1, 0, &f, 4);
    out.push_back({"rejects.scx", bad});
    ScxFree(&full, ScxDefaultHooks());

    SeamMesh m = seamGrid(4, 2, 2);
    _SCX_SCENE seam = meshScene(m.vertices, m.faces);
    seam.objects[0].weldedfaces = heapArray(m.welded);
    out.push_back({"seam.scx", ScxWrite(seam)});
    ScxFree(&seam, ScxDefaultHooks());
    return out;
}

TEST(SceneFuzzSeeds, CommittedSeedsAreWhatTheWriterWritesToday) {
    const std::string dir = GLIDER_SCX_SEED_DIR;
    const char* write = std::getenv("GLIDER_WRITE_SEEDS");
    for (const Seed& s : seeds()) {
        std::string path = dir + "/" + s.name;
        if (write && std::string(write) == "1") {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(s.bytes.data()),
                      static_cast<std::streamsize>(s.bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path << " is missing (GLIDER_WRITE_SEEDS=1 writes it)";
        std::vector<uint8_t> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(held, s.bytes) << path << " differs from what the writer writes";
    }
}

} // namespace
