// The file watcher of --watch: inotify on the show's two folders, a short settle time so that a
// file written in several steps reloads once, and the dispatch by file kind.
#include "app/watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "loop/clock.h"
#include "loop/show_steps.h"
#include "app/watch_reload.h"
#include "kap/kap_text.h"
#include "log/log.h"

namespace {

// The length test comes first because s.size() - n would wrap around for a name shorter than the
// suffix.
bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The project index of a file name ("part2.kap" -> 1, and its text twin "part2.kap.toml" with
// *text set), -1 for none.
int projectOf(const std::string& name, bool* text) {
    for (int k = 0; k < kShowProjects; ++k) {
        const std::string file = ShowProjectFile(k);
        // Cuts the folder off at the last backslash. Without a backslash, rfind gives npos, npos +
        // 1 is 0, and the whole string is kept.
        const std::string own = file.substr(file.rfind('\\') + 1);
        *text = name == own + std::string(KAP_TEXT_SUFFIX);
        if (name == own || *text) return k;
    }
    return -1;
}

// The folder is tested before the name, so "textures/music.ogg" is treated as a texture. A data
// file that matches no other kind goes to ReloadScene, which answers NotUsed for a name the scene
// cache does not hold.
ReloadResult reload(Watch& watch, const std::string& key, uint32_t showTime, std::string* message) {
    const size_t slash = key.find('/');
    const std::string folder = key.substr(0, slash), name = key.substr(slash + 1);
    if (folder == "textures") return ReloadTexture(name, message);
    bool text = false;
    // Index 0 is a valid project, hence the test against 0 rather than for truth.
    if (const int k = projectOf(name, &text); k >= 0)
        return text ? ReloadProjectText(k, message) : ReloadProject(k, message);
    if (endsWith(name, ".ife")) return ReloadInterface(name, message);
    if (name == "music.ogg") return watch.music ? ReloadMusic(showTime, message) : ReloadResult::NotUsed;
    return ReloadScene(name, message);
}

void report(Watch& watch, const std::string& line) {
    watch.lastMessage = line;
    LogLine(line);
    std::fprintf(stderr, "glider: %s\n", line.c_str());
}

} // namespace

bool WatchStart(Watch& watch, FrameLoop& loop, const std::string& dataDir, const std::string& texturesDir,
                std::string* why) {
    watch.loop = &loop;
    watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch.fd < 0) {
        *why = std::string("inotify: ") + std::strerror(errno);
        return false;
    }
    const uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO;
    watch.dataWatch = inotify_add_watch(watch.fd, dataDir.c_str(), mask);
    watch.texturesWatch = inotify_add_watch(watch.fd, texturesDir.c_str(), mask);
    // One watched folder is enough to go on; the start fails only when neither can be watched.
    if (watch.dataWatch < 0 && watch.texturesWatch < 0) {
        *why = "cannot watch " + dataDir + " (" + std::strerror(errno) + ")";
        WatchStop(watch);
        return false;
    }
    return true;
}

void WatchOwnWrite(Watch& watch, const std::string& key, uint32_t nowMs) {
    watch.ownWrites[key] = nowMs;
}

void WatchPoll(Watch& watch, uint32_t nowMs) {
    if (watch.fd < 0) return;
    // The records are read in place through a cast pointer, so the buffer needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(watch.fd, buffer, sizeof buffer);
        if (n <= 0) break; // EAGAIN: nothing more
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Moves on before any of the skips below, so that every continue reaches the next
            // record; e still points at the current one.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            // A queue overflow event has no name and a wd of -1, which would otherwise match a
            // folder that is not watched.
            if (e->len == 0 || at > n) continue;
            // The kernel pads the name with zero bytes up to len, so it is cut at the first one.
            const std::string name(e->name, strnlen(e->name, e->len));
            if (name.empty() || name[0] == '.') continue; // editors' hidden working files
            const char* folder = e->wd == watch.dataWatch       ? "data"
                                 : e->wd == watch.texturesWatch ? "textures"
                                                                : nullptr;
            if (!folder) continue;
            const std::string key = std::string(folder) + "/" + name;
            const auto own = watch.ownWrites.find(key);
            if (own != watch.ownWrites.end()) {
                // With a write noted at 10000, an event seen at 10400 is dropped (400 < 2000),
                // while one at 12500 counts as a foreign change. The entry goes either way, so one
                // noted write excuses one event at most.
                const bool ours = nowMs - own->second < kWatchOwnWriteMs;
                watch.ownWrites.erase(own);
                if (ours) continue;
            }
            // A further event restarts the wait: seen at 1000 and again at 1100, the file is
            // reloaded from 1250 on.
            watch.pending[key] = nowMs;
        }
    }
    // The keys are copied out first, since erasing from pending inside the loop over it would
    // invalidate the iterator.
    std::vector<std::string> settled;
    for (const auto& [key, when] : watch.pending)
        if (nowMs - when >= kWatchSettleMs) settled.push_back(key);
    for (const std::string& key : settled) {
        // A file that fails is not tried again until its next change event.
        watch.pending.erase(key);
        FrameLoop* loop = watch.loop;
        const uint32_t showTime = loop ? loop->showTime : 0;
        // Taken from the loop's own clock, the one startTime is adjusted by: a reload lasting 40
        // ms on it moves startTime on by 40.
        const uint32_t before = loop ? loop->clock.now(loop->clock.self) : 0;
        std::string message;
        const ReloadResult result = reload(watch, key, showTime, &message);
        // The show stays at its time: the clock time the reload took is taken out.
        if (loop) loop->startTime += loop->clock.now(loop->clock.self) - before;
        char time[32];
        // The milliseconds are padded to three digits, so 12045 gives "12.045 s".
        std::snprintf(time, sizeof time, "%u.%03u s", showTime / 1000, showTime % 1000);
        // NotUsed matches neither branch: nothing is printed and lastMessage keeps its text.
        if (result == ReloadResult::Reloaded) {
            ++watch.reloaded;
            report(watch, "[watch] reloaded " + key + " at " + time);
        } else if (result == ReloadResult::Failed) {
            ++watch.failed;
            report(watch, "[watch] " + key + " does not load, the last good version stays: " + message);
        }
    }
}

// Can be called again without effect, as fd is then -1, which also makes WatchPoll return at once.
// Entries in pending and ownWrites are kept.
void WatchStop(Watch& watch) {
    if (watch.fd >= 0) close(watch.fd);
    watch.fd = watch.dataWatch = watch.texturesWatch = -1;
}

// The show time is ignored because settling is measured in real time; WatchOwnWrite must therefore
// be given timeGetTime() values too.
void WatchEveryFrame(void* watch, uint32_t) {
    WatchPoll(*static_cast<Watch*>(watch), timeGetTime());
}
