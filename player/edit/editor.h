// glider --edit: the editor drawn over the playing show with Dear ImGui. A transport (play and
// pause, seek and scrub, speed, a loop span), the timeline of the three projects with their
// operators on their layers over the beat grid, an inspector of the selected operator's
// parameters and keys, undo and redo, saving, the autosave and its recovery, and a profiler of
// frames and operators. Tab hides and shows it. Every change goes through the model
// (edit_model.h); the transport acts on the show clock through the hooks the program hands in.
#pragma once

#include <cstdint>
#include <vector>

#include "edit/edit_model.h"

// What the editor may do to the show clock and the music; given by the program that owns them.
struct EditTransport {
    void (*seek)(void* user, uint32_t ms) = nullptr;
    void (*setPaused)(void* user, bool paused) = nullptr;
    void (*setSpeed)(void* user, double speed) = nullptr;
    void (*setLoop)(void* user, bool on, uint32_t from, uint32_t to) = nullptr;
    void* user = nullptr;
};

// Starts the editor on the open show window (its GL context current) for `model`: ImGui, its font
// texture, the window's overlay and event hooks, the profiler hook. False when ImGui cannot start.
bool EditorStart(EditModel* model, const EditTransport& transport);
// Removes the hooks and releases ImGui. The model stays.
void EditorStop();
// Called once a frame by the program, after the projects are drawn: the frame's show time, and
// the autosave every few seconds.
void EditorAfterFrame(uint32_t showTime);
// Whether the editor is shown (Tab toggles it).
bool EditorVisible();
// Where the last frame drew operator `op` of project `project` on the timeline, and the ruler, in
// window pixels (for tests that drive the editor with the mouse). False when it was not drawn.
bool EditorBar(int project, int op, float* x0, float* y0, float* x1, float* y1);
bool EditorRuler(float* x0, float* y0, float* x1, float* y1);
// Where the last frame drew the inspector's field of parameter `name` of the selected operator.
bool EditorParamField(const char* name, float* x0, float* y0, float* x1, float* y1);

// One operator's share of the last whole second, as the profiler lists it.
struct EditorOperatorTime {
    int project = 0, op = 0;
    double processorMs = 0;
    double glMs = -1; // -1: the driver has no timer queries
};
// The operators that ran in the last whole second, slowest first.
std::vector<EditorOperatorTime> EditorSlowestOperators();
