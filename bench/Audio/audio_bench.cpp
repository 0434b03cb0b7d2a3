// The audio layer's decoding against plain vorbisfile, measured side by side in the same run.
// Each benchmark times our call and the peer alternately and reports both and their ratio (peer
// time / our time: 1.0 is as fast as the peer, above 1 faster):
//   AUD_RenderSpan of 10 s of 44100 Hz stereo  vs  ov_read of the whole file (goal >= 0.9)
//   AUD_RenderSpan of 10 s of 22050 Hz mono    vs  ov_read of the whole file (the ratio shows
//                                                  what resampling to 44100 Hz stereo costs)
#include <benchmark/benchmark.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Audio.h"
#include "fixtures.h"
#include "paired.h"

namespace {

// A 10 s music file at rate / channels, made once per format.
std::string musicFile(int rate, int channels) {
    std::string dir = freshDir("bench");
    std::string path = dir + "/m" + std::to_string(rate) + "_" + std::to_string(channels) + ".ogg";
    if (!std::filesystem::exists(path)) writeBytes(path, makeSineOgg(rate, channels, 10.0));
    return path;
}

void BM_RenderSpan(benchmark::State& state) {
    bool mono = state.range(0) != 0;
    std::string path = musicFile(mono ? 22050 : 44100, mono ? 1 : 2);
    paired(
        state,
        [&] {
            int16_t* pcm = nullptr;
            size_t frames = 0;
            if (!AUD_RenderSpan(path.c_str(), 0, 10000, 0, &pcm, &frames))
                state.SkipWithError("render failed");
            benchmark::DoNotOptimize(pcm);
            AUD_FreePcm(pcm);
        },
        [&] {
            OggVorbis_File vf;
            if (ov_fopen(path.c_str(), &vf) != 0) return state.SkipWithError("ov_fopen failed");
            std::vector<char> out(static_cast<size_t>(ov_pcm_total(&vf, -1)) * 2 * 2 + 4096);
            size_t at = 0;
            int section = 0;
            long n;
            while (at < out.size() && (n = ov_read(&vf, out.data() + at,
                                                   static_cast<int>(std::min<size_t>(8192, out.size() - at)),
                                                   0, 2, 1, &section)) > 0)
                at += static_cast<size_t>(n);
            benchmark::DoNotOptimize(out.data());
            ov_clear(&vf);
        });
}
BENCHMARK(BM_RenderSpan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
