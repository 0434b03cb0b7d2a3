// libFuzzer entry for the player's command line: the bytes are split at zero bytes into words
// (argv[1..]) and parsed as the player parses its own. A parse either fails with a reason
// (a non-empty message) or leaves options whose values are all inside their checked ranges, with every word
// it did not take handed on to Base unchanged and in order.
#include "app/options.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> words{"glider"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(static_cast<int>(words.size()), argv.data(), &options, &error)) {
        check(!error.empty());
        return 0;
    }
    // The rate fps / fpsDenominator lies between 1 and 1000 frames per second.
    check(options.fpsDenominator >= 1 && options.fps >= options.fpsDenominator &&
          uint64_t{options.fps} <= uint64_t{options.fpsDenominator} * 1000);
    check(options.width >= 16 && options.width <= 8192 && options.height >= 16 && options.height <= 8192);
    check(options.from < options.to);
    // Capture writes frames into an absolute folder, a video, or both.
    check(!options.capture || !options.captureDir.empty() || !options.video.empty());
    check(options.captureDir.empty() || options.captureDir[0] == '/');
    check(options.video.empty() || options.video[0] == '/');
    // Base's words are a subsequence of the command line.
    auto at = words.begin() + 1;
    for (const std::string& w : options.baseWords) {
        at = std::find(at, words.end(), w);
        check(at != words.end());
        ++at;
    }
    check(options.debugKeys == (!options.baseWords.empty() && options.baseWords[0] == "-debug"));
    return 0;
}
