// The show's start-up steps and per-frame rendering: the timeline resources, the buffer texture
// table the interface loader reads, the three blur interfaces, the texture cache and the three
// projects at start-up; every frame, the projects whose windows cover the show time.
#include "loop/show_steps.h"

#include "interface/ife.h"
#include "texture/texture.h"
#include "timeline/kap.h"
#include "timeline/timeline.h"

namespace {

constexpr int kProjects = 3;
const char* const kProjectFiles[kProjects] = {"data\\part1.kap", "data\\part2.kap", "data\\part3.kap"};
KAP_Project projects[kProjects];

} // namespace

void ShowSetupResources(int width, int height) {
    TimelineSetup(width, height);
    // Layers named BUF0.JPG ... BUF7.JPG take these names when they load, so they go first.
    for (int b = 0; b < TIMELINE_BUFFERS; ++b)
        ifeBuffers[b] = static_cast<int32_t>(bufferTextures[b]);
    ifeLoad(&hBlur, "data\\h_blur.ife", "data");
    ifeLoad(&h1Blur, "data\\h1_blur.ife", "data");
    ifeLoad(&vBlur, "data\\v_blur.ife", "data");
    ifeLoadingCounter = 0;
}

void ShowLoadProjects() {
    // Forgets the blur interfaces' textures (they keep their GL names) before the projects load.
    texReset();
    for (int k = 0; k < kProjects; ++k)
        LoadProject(&projects[k], kProjectFiles[k]);
}

void ShowRenderProjects(uint32_t showTime) {
    for (int k = 0; k < kProjects; ++k) {
        const KAP_Project& p = projects[k];
        const int64_t now = showTime, start = p.starttime, end = p.endtime;
        if (!(start <= now && now < end)) continue;
        // Project 1 is timed from show time 0, not from its own start: the show's first project
        // starts at 0, where both are the same, and stored projects are timed that way.
        const long double from = k == 0 ? 0.0L : static_cast<long double>(start);
        const long double t =
            1000.0L * (static_cast<long double>(now) - from) / static_cast<long double>(end - start);
        ProjectRender(&p, static_cast<float>(t));
    }
}

std::string ShowPartsAt(uint32_t showTime) {
    std::string parts;
    for (int k = 0; k < kProjects; ++k) {
        const KAP_Project& p = projects[k];
        const int64_t now = showTime;
        if (!(p.starttime <= now && now < p.endtime)) continue;
        std::string name = kProjectFiles[k];
        name = name.substr(name.rfind('\\') + 1);
        name = name.substr(0, name.rfind('.'));
        parts += (parts.empty() ? "" : "+") + name;
    }
    return parts;
}

KAP_Project* ShowProject(int k) {
    return k >= 0 && k < kProjects ? &projects[k] : nullptr;
}

const char* ShowProjectFile(int k) {
    return k >= 0 && k < kProjects ? kProjectFiles[k] : nullptr;
}

void ShowReleaseResources() {
    ReleaseProjects(projects, kProjects);
    ifeFree(&hBlur);
    ifeFree(&h1Blur);
    ifeFree(&vBlur);
}
