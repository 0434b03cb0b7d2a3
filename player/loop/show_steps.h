// The show's own start-up and per-frame rendering, called by the main program: the timeline
// resources, the buffer texture table, the blur interfaces, the texture cache and the three
// projects at start-up, and the projects whose windows cover the show time every frame.
#pragma once

#include <cstdint>
#include <string>

// The show's length in milliseconds: play ends here, and no span reaches past it.
constexpr uint32_t kShowEndTime = 124000;
// The show's projects: data\part1.kap, data\part2.kap and data\part3.kap, drawn in that order.
constexpr int kShowProjects = 3;

// Right after the GL context exists: the timeline's resources for the render size, the buffer
// texture table the interface loader reads, and the three blur interfaces. From here on a
// loading step presents its frame.
void ShowSetupResources(int width, int height);
// The texture cache emptied of the blur interfaces' names, then the three projects loaded (with
// loading steps).
void ShowLoadProjects();
// Everything after the window opened, as every player starts: the GL extensions, the show's
// resources at the render size, a cleared first frame presented, IM's byte order, the projects.
void ShowStartInWindow();
// Renders each project whose window covers showTime, in the order 1, 2, 3.
void ShowRenderProjects(uint32_t showTime);
// The parts whose windows cover showTime, by file name without folder and extension, joined by
// '+' ("part2", "part1+part2"); empty when none does.
std::string ShowPartsAt(uint32_t showTime);

// The projects and their files, for live reload: project k (0..kShowProjects-1) and
// "data\\part<k+1>.kap".
struct KAP_Project;
KAP_Project* ShowProject(int k);
const char* ShowProjectFile(int k);
// Releases the projects and the blur interfaces (their tracked memory), before Base stops at an
// end that writes its leak report. The GL objects went with the context.
void ShowReleaseResources();
