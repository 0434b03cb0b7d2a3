// glider --watch: the show's folders (data and textures, below the program folder) watched through
// inotify while the show plays. A file that was written (closed after writing, or moved into
// place) and then left alone for kWatchSettleMs is reloaded through watch_reload.h by its kind:
// part1..3.kap or its text twin part1..3.kap.toml, an interface (*.ife), music.ogg, a scene the
// show uses, a texture the show uses.
// The show time stays where it was (the time the reload took is taken out of the clock); a file
// that no longer loads keeps its last good version and prints the loader's message.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "loop/frame_loop.h"

constexpr uint32_t kWatchSettleMs = 150;

struct Watch {
    int fd = -1;
    int dataWatch = -1, texturesWatch = -1;
    bool music = true; // the music plays (reload it); off at --speed other than 1
    // Changed files not yet reloaded: "data/<name>" or "textures/<name>" -> real time of the last
    // change.
    std::map<std::string, uint32_t> pending;
    // Files the program itself just wrote whole (the editor's saves): "data/<name>" -> real time of
    // the write. Their next change event is the write itself, and reloads nothing.
    std::map<std::string, uint32_t> ownWrites;
    FrameLoop* loop = nullptr; // its start time is moved by the time a reload takes
    // What the last reload said (for the tests): the line printed, and how many succeeded and
    // failed so far.
    std::string lastMessage;
    int reloaded = 0, failed = 0;
};

// Starts watching `dataDir` and `texturesDir` (Linux paths; a missing folder is not watched).
// False with the reason in *why when inotify cannot start.
bool WatchStart(Watch& watch, FrameLoop& loop, const std::string& dataDir, const std::string& texturesDir,
                std::string* why);
// Reads the changes that came in (never blocks) and reloads the files that have settled.
// `nowMs` is the real clock.
void WatchPoll(Watch& watch, uint32_t nowMs);
// Tells the watcher that the program itself wrote `key` ("data/<name>") at real time `nowMs`, so
// that the change it sees next (within kWatchOwnWriteMs) does not load the file again.
void WatchOwnWrite(Watch& watch, const std::string& key, uint32_t nowMs);
constexpr uint32_t kWatchOwnWriteMs = 2000;
// Stops watching.
void WatchStop(Watch& watch);
// The frame hook of the preview (Preview::everyFrame) for a Watch.
void WatchEveryFrame(void* watch, uint32_t showTime);
