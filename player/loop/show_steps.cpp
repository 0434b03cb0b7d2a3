// The show's start-up steps and per-frame rendering: the timeline resources, the buffer texture
// table the interface loader reads, the three blur interfaces, the texture cache and the three
// projects at start-up; every frame, the projects whose windows cover the show time.
#include "loop/show_steps.h"

#include "interface/ife.h"
#include "loop/window.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "texture/texture.h"
#include "timeline/kap.h"
#include "timeline/timeline.h"

namespace {

const char* const kProjectFiles[kShowProjects] = {"data\\part1.kap", "data\\part2.kap", "data\\part3.kap"};
KAP_Project projects[kShowProjects];

// Whether project k (0-based) covers showTime, and its project time there.
bool covers(int k, uint32_t showTime, float* projectTime) {
    return ProjectWindowAt(k + 1, showTime, projects[k].starttime, projects[k].endtime, projectTime);
}

} // namespace

void ShowSetupResources(int width, int height) {
    // Loading steps keep the window answering: each presents its frame.
    ifeLoadingPresent = PresentFrame;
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
    for (int k = 0; k < kShowProjects; ++k)
        LoadProject(&projects[k], kProjectFiles[k]);
}

void ShowRenderProjects(uint32_t showTime) {
    float t = 0;
    for (int k = 0; k < kShowProjects; ++k)
        if (covers(k, showTime, &t)) ProjectRender(&projects[k], t);
}

std::string ShowPartsAt(uint32_t showTime) {
    std::string parts;
    float t = 0;
    for (int k = 0; k < kShowProjects; ++k) {
        if (!covers(k, showTime, &t)) continue;
        std::string name = kProjectFiles[k];
        name = name.substr(name.rfind('\\') + 1);
        name = name.substr(0, name.rfind('.'));
        parts += (parts.empty() ? "" : "+") + name;
    }
    return parts;
}

KAP_Project* ShowProject(int k) {
    return k >= 0 && k < kShowProjects ? &projects[k] : nullptr;
}

const char* ShowProjectFile(int k) {
    return k >= 0 && k < kShowProjects ? kProjectFiles[k] : nullptr;
}

void ShowReleaseResources() {
    ReleaseProjects(projects, kShowProjects);
    ifeFree(&hBlur);
    ifeFree(&h1Blur);
    ifeFree(&vBlur);
}

void ShowStartInWindow() {
    GLExtensionsInit();
    ShowSetupResources(displayRequest.width, displayRequest.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PresentFrame();
    if (txOptions) txOptions(TX_OPT_BYTEORDER, 1);
    ShowLoadProjects();
}
