// What the editor costs over the playing show: the show's frames drawn and presented in a hidden
// 800 x 600 window with the editor over them (ours) and without it (the peer), in the same run;
// the ratio is the frame rate kept with the editor shown. With --shot=FILE.png it also writes the
// window with the editor over the show at --at=MS (a picture for the README).
//
//   glider-editor-bench [--show=DIR] [--shot=FILE.png --at=MS] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "edit/editor.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "loop/window.h"
#include "paired.h"
#include "show_start.h"
#include "startup/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

EditModel model;
void (*editorOverlay)(int, int) = nullptr;
uint32_t frameAt = 0;
std::string shotFile;

// Show times spread over the whole show, so that every set and effect is in the mix.
uint32_t nextShowTime() {
    frameAt = (frameAt + 2300) % kShowEndTime;
    return frameAt;
}

void frame(uint32_t t) {
    ResetFixedFunctionState();
    ShowRenderProjects(t);
    EditorAfterFrame(t);
    PresentFrame();
    glFinish();
}

void BM_EditorOverTheShow(benchmark::State& state) {
    paired(
        state,
        [] {
            windowOverlay = editorOverlay;
            frame(nextShowTime());
        },
        [] {
            windowOverlay = nullptr;
            frame(nextShowTime());
        });
    windowOverlay = editorOverlay;
}
BENCHMARK(BM_EditorOverTheShow)->Unit(benchmark::kMillisecond)->MinTime(20.0);

void shotOverlay(int w, int h) {
    editorOverlay(w, h);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, RenderFramebuffer());
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(shotFile.c_str(), w, h, 3, px.data(), w * 3))
        fprintf(stderr, "glider-editor-bench: cannot write %s\n", shotFile.c_str());
}

bool startShow(const std::string& dir) {
    if (!startShowHidden(dir, "glider-editor-bench")) return false;
    std::string why;
    for (int k = 0; k < kShowProjects; ++k)
        if (!EditOpen(model, ShowProjectFile(k), &why)) {
            fprintf(stderr, "glider-editor-bench: %s\n", why.c_str());
            return false;
        }
    if (!EditOpenTempo(model, "data\\tempo.toml", &why) || !EditorStart(&model, EditTransport{})) {
        fprintf(stderr, "glider-editor-bench: the editor does not start %s\n", why.c_str());
        return false;
    }
    editorOverlay = windowOverlay;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = GLIDER_SHOW_DIR;
    uint32_t shotAt = 45000;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--show=", 7) == 0)
            dir = argv[i] + 7;
        else if (strncmp(argv[i], "--shot=", 7) == 0)
            shotFile = argv[i] + 7;
        else if (strncmp(argv[i], "--at=", 5) == 0)
            shotAt = static_cast<uint32_t>(strtoul(argv[i] + 5, nullptr, 10));
        else
            rest.push_back(argv[i]);
    }
    if (!startShow(dir)) return 1;
    if (!shotFile.empty()) {
        // A selected operator under the play head, the layout settled over a few frames.
        model.selection = EditSelection{shotAt >= 50000 ? (shotAt >= 100000 ? 2 : 1) : 0, 0, -1};
        for (int i = 0; i < 4; ++i)
            frame(shotAt);
        windowOverlay = shotOverlay;
        frame(shotAt);
        windowOverlay = editorOverlay;
        return 0;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EditorStop();
    return 0;
}
