// The show's own start-up steps and per-frame rendering, called by the main program: the timeline
// resources, the buffer texture table, the blur interfaces, the texture cache and the three
// projects at start-up, and the projects whose windows cover the show time every frame.
#pragma once

#include <cstdint>

// Start-up steps 4 to 6 (timeline resources for the render size, buffer texture table, the three
// blur interfaces). Runs right after the GL context exists.
void ShowSetupResources(int width, int height);
// Start-up steps 9 and 10 (texture cache, the three projects with loading ticks).
void ShowLoadProjects();
// Frame step 3: renders each project whose window covers showTime, in the order 1, 2, 3.
void ShowRenderProjects(uint32_t showTime);
// Releases the projects and the blur interfaces (their tracked memory), before Base stops at an
// end that writes its leak report. The GL objects went with the context.
void ShowReleaseResources();
