// The editor wired to the show: its documents, and its transport on the preview and the music.
#include "app/edit_mode.h"

#include "app/watch_reload.h"
#include "edit/editor.h"
#include "glider/ospath.h"
#include "loop/clock.h"
#include "loop/show_steps.h"
#include "music/sound.h"
#include "timeline/kap.h"

#include <cstdio>

namespace {

EditMode& modeOf(void* user) {
    return *static_cast<EditMode*>(user);
}

// The music plays only while the show runs forward at its own speed.
void updateMusic(EditMode& mode) {
    if (!mode.music) return;
    const bool plays = !mode.paused && PreviewMusicPlays(mode.speed);
    if (plays) SetMusicPosition(MusicBytesOf(mode.preview->loop->showTime));
    MusicPause(!plays);
}

void seek(void* user, uint32_t ms) {
    EditMode& mode = modeOf(user);
    PreviewSeek(*mode.preview, ms);
}

void setPaused(void* user, bool paused) {
    EditMode& mode = modeOf(user);
    mode.paused = paused;
    PreviewSetSpeed(*mode.preview, paused ? 0.0 : mode.speed);
    updateMusic(mode);
}

void setSpeed(void* user, double speed) {
    EditMode& mode = modeOf(user);
    mode.speed = speed;
    if (!mode.paused) PreviewSetSpeed(*mode.preview, speed);
    updateMusic(mode);
}

void setLoop(void* user, bool on, uint32_t from, uint32_t to) {
    PreviewSetLoop(*modeOf(user).preview, on, from, to);
}

// Every edit reaches the player here. Operators and keys are taken at once; an edit that names
// another scene or interface loads the project again after the frame, through the same checked
// load a saved file takes.
void applyEdit(void* user, int p, const KapFile& doc) {
    EditMode& mode = modeOf(user);
    if (p < 0 || p >= static_cast<int>(mode.reloadDue.size())) return;
    if (doc.scenePaths != mode.loadedScenes[p] || doc.interfacePaths != mode.loadedInterfaces[p]) {
        mode.reloadDue[p] = true;
        return;
    }
    if (KAP_Project* project = ShowProject(p)) ProjectReplaceOperators(project, doc, ShowProjectFile(p));
}

// A file the editor saved: the player holds it already.
void savedByEditor(void* user, const std::string& file) {
    EditMode& mode = modeOf(user);
    if (mode.watch) WatchOwnWrite(*mode.watch, glider::toOsPath(file), timeGetTime());
}

void reloadChangedProjects(EditMode& mode) {
    for (size_t p = 0; p < mode.reloadDue.size(); ++p) {
        if (!mode.reloadDue[p]) continue;
        mode.reloadDue[p] = false;
        const KapFile doc = mode.model.docs[p].doc;
        std::string why;
        if (ReloadProjectFrom(static_cast<int>(p), doc, ShowProjectFile(static_cast<int>(p)), &why) !=
            ReloadResult::Reloaded) {
            fprintf(stderr, "glider: --edit: %s; the show keeps the project as it was loaded\n", why.c_str());
            continue;
        }
        mode.loadedScenes[p] = doc.scenePaths;
        mode.loadedInterfaces[p] = doc.interfacePaths;
    }
}

} // namespace

bool EditModeStart(EditMode& mode, Preview& preview, Watch* watch, bool music, std::string* why) {
    mode.preview = &preview;
    mode.watch = watch;
    mode.music = music;
    mode.speed = preview.settings.speed;
    for (int k = 0; k < kShowProjects; ++k)
        if (!EditOpen(mode.model, ShowProjectFile(k), why)) return false;
    if (!EditOpenTempo(mode.model, "data\\tempo.toml", why)) return false;
    for (const EditDocument& d : mode.model.docs) {
        mode.loadedScenes.push_back(d.doc.scenePaths);
        mode.loadedInterfaces.push_back(d.doc.interfacePaths);
        mode.reloadDue.push_back(false);
    }
    mode.model.apply = applyEdit;
    mode.model.written = savedByEditor;
    mode.model.applyUser = &mode;
    // The show runs on past its last second only if the editor says so.
    preview.loop->endTime = UINT32_MAX;
    EditTransport transport;
    transport.seek = seek;
    transport.setPaused = setPaused;
    transport.setSpeed = setSpeed;
    transport.setLoop = setLoop;
    transport.user = &mode;
    if (!EditorStart(&mode.model, transport)) {
        *why = "the editor cannot start its drawing (Dear ImGui)";
        return false;
    }
    return true;
}

void EditModeAfterFrame(EditMode& mode, uint32_t showTime) {
    if (showTime >= kShowEndTime && !mode.paused && !mode.preview->settings.loop) {
        setPaused(&mode, true);
        PreviewSeek(*mode.preview, kShowEndTime - 1);
    }
    reloadChangedProjects(mode);
    EditorAfterFrame(mode.preview->loop->showTime);
}

void EditModeStop(EditMode& mode) {
    EditorStop();
    mode.preview = nullptr;
}
