// Scene format benchmarks.
//
// BM_NeighboursAgainstQuadratic: ScxFindNeighbours against the quadratic search over every later
// face (the definition of the result, kept with the tests) on a grid of 50 000 faces split along
// a seam every eight columns; the results are compared once before timing. Goal: ratio >= 100.
//
// BM_LoadAgainstFileRead: scxParseScene (read, check, preprocessing into Base's tracked memory) of
// a 50 000-face scene file against reading that file from the (cached) disk the way the loader
// does, bytes per second of each. The ratio says how far parsing stays from the read itself.
#include "startup/base.h"
#include "glider/file_read.h"
#include "paired.h"
#include "scene/scx.h"
#include "scene_meshes.h"
#include "scx/scx_format.h"
#include "timeline/kap.h"

#include <glider/ospath.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kGridW = 250, kGridH = 100, kSeamEvery = 8; // 50 000 faces

void BM_NeighboursAgainstQuadratic(benchmark::State& state) {
    SeamMesh m = seamGrid(kGridW, kGridH, kSeamEvery);
    int32_t faces = static_cast<int32_t>(m.welded.size());
    std::vector<_SCX_FACE> ours(m.welded.size()), peer(m.welded.size());
    ScxFindNeighbours(m.welded.data(), faces, ours.data());
    referenceNeighbours(m.welded.data(), faces, peer.data());
    if (ours != peer) {
        state.SkipWithError("the neighbour arrays differ from the quadratic search");
        return;
    }
    paired(
        state, [&] { ScxFindNeighbours(m.welded.data(), faces, ours.data()); },
        [&] { referenceNeighbours(m.welded.data(), faces, peer.data()); });
    state.counters["faces"] = faces;
}
BENCHMARK(BM_NeighboursAgainstQuadratic)->Unit(benchmark::kMillisecond)->Iterations(4);

// A scene of one 50 000-face object with normals, texture coordinates and welded faces, written as
// a version 1.1 file (neighbours computed at load) or 1.2 (carried by the file).
std::vector<uint8_t> bigScene(bool withNeighbours) {
    SeamMesh m = seamGrid(kGridW, kGridH, kSeamEvery);
    std::vector<_SCX_VECTOR> normals(m.vertices.size(), _SCX_VECTOR{0, 0, 1});
    std::vector<_SCX_TEXTCOORD> uv(m.vertices.size());
    for (size_t i = 0; i < uv.size(); ++i)
        uv[i] = {m.vertices[i].x / kGridW, m.vertices[i].y / kGridH};
    _SCX_MATERIAL material{};
    _SCX_OBJECT o{};
    std::strcpy(o.name, "grid");
    o.vertexcount = static_cast<int32_t>(m.vertices.size());
    o.facecount = static_cast<int32_t>(m.faces.size());
    o.hasnormals = o.hastexcoords = o.visible = 1;
    o.vertices = m.vertices.data();
    o.faces = m.faces.data();
    o.weldedfaces = m.welded.data();
    o.normals = normals.data();
    o.texcoords = uv.data();
    _SCX_SCENE s{};
    std::strcpy(s.name, "bench");
    s.materialcount = 1;
    s.materials = &material;
    s.objectcount = 1;
    s.objects = &o;
    ScxWriteOptions options;
    options.minorversion = withNeighbours ? 2 : 1;
    options.neighbours = withNeighbours;
    return ScxWrite(s, options);
}

void loadAgainstRead(benchmark::State& state, bool withNeighbours) {
    static bool bound = [] {
        std::string dir = GLIDER_SHOW_DIR;
        BindBase(dir + "/Modules/Base-w32.so", {glider::toSystemPath(dir + "/glider")});
        return true;
    }();
    (void)bound;
    std::vector<uint8_t> bytes = bigScene(withNeighbours);
    std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/glider-bench.scx";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        state.SkipWithError("cannot write the scene file");
        return;
    }
    std::fclose(f);
    std::string systemPath = glider::toSystemPath(path);
    paired(
        state,
        [&] {
            _SCX_SCENE scene{};
            if (scxParseScene(&scene, bytes.data(), bytes.size(), "bench.scx") != 0) std::abort();
            benchmark::DoNotOptimize(scene.volumeindex);
            ScxFree(&scene, scxTrackedHooks());
        },
        [&] {
            std::vector<uint8_t> read;
            std::string why;
            if (glider::readFile(systemPath, &read, &why) != 0) std::abort();
            benchmark::DoNotOptimize(read.data());
        },
        1, static_cast<int64_t>(bytes.size()));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["ms_per_MB"] = state.counters["ours_ns"] / 1e6 / (static_cast<double>(bytes.size()) / 1e6);
    std::remove(path.c_str());
}

void BM_LoadAgainstFileRead_v12(benchmark::State& state) {
    loadAgainstRead(state, true);
}
void BM_LoadAgainstFileRead_v11(benchmark::State& state) {
    loadAgainstRead(state, false);
}
BENCHMARK(BM_LoadAgainstFileRead_v12)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadAgainstFileRead_v11)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
