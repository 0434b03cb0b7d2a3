// The editor wired to the show: its documents, and its transport on the preview and the music.
#include "app/edit_mode.h"

#include "edit/editor.h"
#include "loop/show_steps.h"
#include "music/sound.h"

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

} // namespace

bool EditModeStart(EditMode& mode, Preview& preview, bool music, std::string* why) {
    mode.preview = &preview;
    mode.music = music;
    mode.speed = preview.settings.speed;
    for (int k = 0; k < kShowProjects; ++k)
        if (!EditOpen(mode.model, ShowProjectFile(k), why)) return false;
    if (!EditOpenTempo(mode.model, "data\\tempo.toml", why)) return false;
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
    EditorAfterFrame(mode.preview->loop->showTime);
}

void EditModeStop(EditMode& mode) {
    EditorStop();
    mode.preview = nullptr;
}
