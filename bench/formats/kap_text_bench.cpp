// The text form of projects on the show's three projects, against the binary form's own reader
// and writer measured side by side in the same run. Each benchmark times our call and the peer
// alternately and reports both per run over all three projects, and their ratio (peer time / our
// time: how many times slower the text is than the binary when below 1):
//   text to binary   KapFromText + KapWrite   vs  KapParse + KapWrite
//   binary to text   KapParse + KapToText     vs  KapParse + KapWrite
//   both ways        bytes -> text -> bytes   vs  KapParse + KapWrite
// The goal for the text: both ways under 50 ms for the three together.
#include "kap/kap_text.h"
#include "kap/kap_write.h"

#include "paired.h"
#include "show.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Project {
    std::vector<uint8_t> bytes;
    std::string text;
};

// The show's three projects, made once into a temporary folder by the show generator.
const std::vector<Project>& showProjects() {
    static const std::vector<Project> projects = [] {
        std::vector<Project> out;
        std::string folder = (fs::temp_directory_path() / "kap_text_bench_XXXXXX").string();
        if (!mkdtemp(folder.data())) return out;
        fs::create_directories(folder + "/data");
        std::string why;
        if (showgen::writeProjects(folder, &why))
            for (const char* name : {"part1.kap", "part2.kap", "part3.kap"}) {
                std::ifstream in(folder + "/data/" + name, std::ios::binary);
                Project p;
                p.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                KapFile f;
                if (KapParse(p.bytes.data(), p.bytes.size(), &f, &why) == 0) p.text = KapToText(f);
                out.push_back(std::move(p));
            }
        fs::remove_all(folder);
        return out;
    }();
    return projects;
}

bool ready(benchmark::State& state) {
    if (showProjects().size() == 3 && !showProjects()[0].text.empty()) return true;
    state.SkipWithError("the show generator's projects could not be made");
    return false;
}

// The peer of every benchmark: the binary read and written again.
void binaryBothWays(benchmark::State& state) {
    for (const Project& p : showProjects()) {
        KapFile f;
        std::string why;
        if (KapParse(p.bytes.data(), p.bytes.size(), &f, &why) != 0) state.SkipWithError(why.c_str());
        std::vector<uint8_t> back = KapWrite(f);
        benchmark::DoNotOptimize(back.data());
    }
}

int64_t textBytes() {
    int64_t n = 0;
    for (const Project& p : showProjects())
        n += static_cast<int64_t>(p.text.size());
    return n;
}

void BM_TextToBinary(benchmark::State& state) {
    if (!ready(state)) return;
    paired(
        state,
        [&] {
            for (const Project& p : showProjects()) {
                KapFile f;
                std::string why;
                if (KapFromText(p.text, "bench.kap.toml", &f, &why) != 0) state.SkipWithError(why.c_str());
                std::vector<uint8_t> bytes = KapWrite(f);
                benchmark::DoNotOptimize(bytes.data());
            }
        },
        [&] { binaryBothWays(state); }, 1, textBytes());
}
BENCHMARK(BM_TextToBinary)->Unit(benchmark::kMillisecond);

void BM_BinaryToText(benchmark::State& state) {
    if (!ready(state)) return;
    paired(
        state,
        [&] {
            for (const Project& p : showProjects()) {
                KapFile f;
                std::string why;
                if (KapParse(p.bytes.data(), p.bytes.size(), &f, &why) != 0) state.SkipWithError(why.c_str());
                std::string text = KapToText(f);
                benchmark::DoNotOptimize(text.data());
            }
        },
        [&] { binaryBothWays(state); }, 1, textBytes());
}
BENCHMARK(BM_BinaryToText)->Unit(benchmark::kMillisecond);

void BM_BothWays(benchmark::State& state) {
    if (!ready(state)) return;
    paired(
        state,
        [&] {
            for (const Project& p : showProjects()) {
                KapFile f, again;
                std::string why;
                if (KapParse(p.bytes.data(), p.bytes.size(), &f, &why) != 0 ||
                    KapFromText(KapToText(f), "bench.kap.toml", &again, &why) != 0)
                    state.SkipWithError(why.c_str());
                std::vector<uint8_t> bytes = KapWrite(again);
                benchmark::DoNotOptimize(bytes.data());
            }
        },
        [&] { binaryBothWays(state); });
}
BENCHMARK(BM_BothWays)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
