// The show's start-up steps and per-frame rendering. The timeline, interface and texture
// subsystems are wired in here as they land; until then the show has no projects to load or draw.
#include "core/show_steps.h"

void ShowSetupResources(int, int) {}
void ShowLoadProjects() {}
void ShowRenderProjects(uint32_t) {}
