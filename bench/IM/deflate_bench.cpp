// PNG frame compression on real show frames: the image module's zlib packing (ISA-L's igzip at
// level 1, zlib_pack.cpp) against libdeflate's level 1 (which it replaced) and against zlib's own
// level 1 (what libpng would use), on the same SUB-filtered rows. The frames are the built show's,
// captured by the built player at 20, 21 and 22 s (or the PNG files of the folder named by
// GLIDER_BENCH_FRAMES). Counters: both times, their ratio (the peer's time / ours) and both sizes.
#include <benchmark/benchmark.h>
#include <png.h>
#include <libdeflate.h>
#include <zlib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "internal.h"
#include "paired.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Filtered {
    std::vector<uint8_t> rows; // filter byte + SUB differences per row
};

std::vector<Filtered> frames;

bool capture(const std::string& dir) {
    const std::string glider = std::string(GLIDER_SHOW_DIR) + "/glider";
    std::vector<std::string> args = {glider,   "--capture", dir,    "--fps", "1",
                                     "--from", "20000",     "--to", "23000"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    pid_t pid;
    if (posix_spawn(&pid, glider.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool load(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    const size_t row = image.width * 3;
    Filtered f;
    f.rows.resize((row + 1) * image.height);
    for (size_t y = 0; y < image.height; ++y) {
        const uint8_t* in = rgb.data() + row * y;
        uint8_t* o = f.rows.data() + (row + 1) * y;
        o[0] = 1;
        for (size_t j = 0; j < row; ++j)
            o[1 + j] = static_cast<uint8_t>(in[j] - (j >= 3 ? in[j - 3] : 0));
    }
    frames.push_back(std::move(f));
    return true;
}

bool prepare() {
    const char* given = getenv("GLIDER_BENCH_FRAMES");
    std::string dir = given ? given : "";
    if (dir.empty()) {
        char tmpl[] = "/tmp/glider-deflate-XXXXXX";
        if (!mkdtemp(tmpl) || !capture(tmpl)) return false;
        dir = tmpl;
    }
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png" && !load(e.path())) return false;
    return !frames.empty();
}

// Our packing against `peer` over every frame: `bound(n)` is the peer's output bound for n bytes,
// `peer(in, n, out, capacity)` packs one frame and returns its bytes.
template <typename Bound, typename Peer> void againstPeer(benchmark::State& state, Bound bound, Peer peer) {
    if (frames.empty() && !prepare()) {
        state.SkipWithError("no show frames (build the show, or set GLIDER_BENCH_FRAMES)");
        return;
    }
    std::vector<uint8_t> out;
    size_t oursBytes = 0, peerBytes = 0, inBytes = 0;
    for (const Filtered& f : frames)
        inBytes += f.rows.size();
    out.resize(std::max<size_t>(im::zlibPackBound(inBytes), bound(inBytes)));
    paired(
        state,
        [&] {
            oursBytes = 0;
            for (const Filtered& f : frames)
                oursBytes += im::zlibPack(f.rows.data(), f.rows.size(), out.data(), out.size(), false);
        },
        [&] {
            peerBytes = 0;
            for (const Filtered& f : frames)
                peerBytes += peer(f.rows.data(), f.rows.size(), out.data(), out.size());
        },
        1, static_cast<int64_t>(inBytes));
    state.counters["ours_bytes"] = static_cast<double>(oursBytes);
    state.counters["peer_bytes"] = static_cast<double>(peerBytes);
    state.counters["frames"] = static_cast<double>(frames.size());
}

void BM_FrameDeflate(benchmark::State& state) {
    againstPeer(
        state, [](size_t n) { return static_cast<size_t>(compressBound(static_cast<uLong>(n))); },
        [](const uint8_t* in, size_t n, uint8_t* out, size_t capacity) {
            uLongf packed = static_cast<uLongf>(capacity);
            compress2(out, &packed, in, static_cast<uLong>(n), 1);
            return static_cast<size_t>(packed);
        });
}
BENCHMARK(BM_FrameDeflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FrameDeflateAgainstLibdeflate(benchmark::State& state) {
    libdeflate_compressor* peer = libdeflate_alloc_compressor(1);
    againstPeer(
        state, [&](size_t n) { return libdeflate_zlib_compress_bound(peer, n); },
        [&](const uint8_t* in, size_t n, uint8_t* out, size_t capacity) {
            return libdeflate_zlib_compress(peer, in, n, out, capacity);
        });
    libdeflate_free_compressor(peer);
}
BENCHMARK(BM_FrameDeflateAgainstLibdeflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
