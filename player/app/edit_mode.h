// glider --edit: the editor over the playing show. The show's projects open as the editor's
// documents, the transport drives the preview's clock and the music, and the show no longer ends
// at its last second: it stands there, paused, until the editor moves it.
#pragma once

#include <string>
#include <vector>

#include "app/preview.h"
#include "app/watch.h"
#include "edit/edit_model.h"

struct EditMode {
    EditModel model;
    Preview* preview = nullptr;
    Watch* watch = nullptr; // told of the editor's own saves, so that they load nothing again
    bool music = false;     // the music can play (an output, speed 1)
    bool paused = false;
    double speed = 1.0;
    // Per project: the scene and interface lists the player has loaded, and whether an edit
    // changed them (the project is then loaded again after the frame, outside the editor's drawing).
    std::vector<std::vector<std::string>> loadedScenes, loadedInterfaces;
    std::vector<bool> reloadDue;
};

// Opens the projects into the model and starts the editor over the window. False with the reason
// when a project cannot be read or the editor cannot start (the show then plays without it).
bool EditModeStart(EditMode& mode, Preview& preview, Watch* watch, bool music, std::string* why);
// Called after every frame: the show's end, and the editor's own turn (profiler, autosave).
void EditModeAfterFrame(EditMode& mode, uint32_t showTime);
void EditModeStop(EditMode& mode);
