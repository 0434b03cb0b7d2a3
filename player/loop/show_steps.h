// The show's own start-up steps and per-frame rendering, called by the main program: the timeline
// resources, the buffer texture table, the blur interfaces, the texture cache and the three
// projects at start-up, and the projects whose windows cover the show time every frame.
#pragma once

#include <cstdint>
#include <string>

// Start-up steps 4 to 6 (timeline resources for the render size, buffer texture table, the three
// blur interfaces). Runs right after the GL context exists.
void ShowSetupResources(int width, int height);
// Start-up steps 9 and 10 (texture cache, the three projects with loading ticks).
void ShowLoadProjects();
// Frame step 3: renders each project whose window covers showTime, in the order 1, 2, 3.
void ShowRenderProjects(uint32_t showTime);
// The parts whose windows cover showTime, by file name without folder and extension, joined by
// '+' ("part2", "part1+part2"); empty when none does.
std::string ShowPartsAt(uint32_t showTime);

// The three projects and their files, for live reload: project k (0..2) and "data\\part<k+1>.kap".
constexpr int kShowProjects = 3;
struct KAP_Project;
KAP_Project* ShowProject(int k);
const char* ShowProjectFile(int k);
// Releases the projects and the blur interfaces (their tracked memory), before Base stops at an
// end that writes its leak report. The GL objects went with the context.
void ShowReleaseResources();
