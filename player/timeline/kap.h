// The project loader and the process-wide scene cache. A project is one part of the show: a window
// on the show clock, the scenes and interfaces it uses, and its operators with their keys (see
// timeline.h for how they are evaluated). Projects are loaded once at start-up from data\part1.kap
// ... data\part3.kap and live until the process ends. The file format, its records and its reader
// are those of kap/kap_format.h.
#pragma once

#include "kap/kap_format.h"

#include <string_view>

// Fills `project` from the project file `fileName` (a system path): its scenes (each distinct
// file name loaded once, below data\, with its textures and a pool of 5000 particles; a name
// already in the scene cache is copied from there and logged as "[CACHE] cached load <name>"), its
// interfaces and its operators with their keys, with loading ticks in between. A file that is
// missing, unreadable or shorter than its counts ends the process: a message naming the file and
// the fault on standard error and in the log, exit code 2, 5 or 100; so does a scene file that
// cannot be read.
void LoadProject(KAP_Project* project, const char* fileName);
// The same from a file already read and checked (a project edited in memory, or read from its text
// form): `fileName` names it in messages. What it names is loaded as LoadProject loads it, and
// ends the process the same way when it cannot be.
void LoadProjectFrom(KAP_Project* project, const KapFile& file, const char* fileName);
// Replaces the operators and keys of a loaded project with those of `file` (its scenes and
// interfaces stay): an edit of the timeline shows in the next frame without loading anything.
void ProjectReplaceOperators(KAP_Project* project, const KapFile& file, const char* fileName);

// The window [start, end) of project `project` (1, 2 or 3, in the show's order) at `showTime`:
// true when it covers that time (compared as signed 64-bit values). *projectTime receives the
// project time, 0..1000 across the window, in extended precision: 1000 x showTime / (end - start)
// for project 1 (its time runs from the show's start), 1000 x (showTime - start) / (end - start)
// for projects 2 and 3; 0 for an empty window.
bool ProjectWindowAt(int project, uint32_t showTime, int32_t start, int32_t end, float* projectTime);

// Particle slots of every loaded scene.
constexpr int32_t KAP_PARTICLE_POOL = 5000;
// Releases what LoadProject allocated for `count` projects and empties their records: each loaded
// scene once (slots that share a cached scene share its arrays), the interfaces, the operators
// and their keys. The show calls it only at an end that stops Base (leak report, stop signal), so
// that Base's leak report names no block of the show. The scene cache is emptied.
void ReleaseProjects(KAP_Project* projects, int count);

// The process-wide scene cache: one loaded scene per distinct scene file name, shared by every
// project that names it. It holds at most SCENE_CACHE_SIZE names.
constexpr int SCENE_CACHE_SIZE = 256;
// Empties the cache (all names empty, count 0).
void SceneCacheReset();
// The scene cached under exactly `name` (first equal entry, compared case-sensitively), or nullptr.
_SCX_SCENE* SceneCacheFind(std::string_view name);
// Stores `scene` under `name` in the next free entry. When all entries are taken it logs
// "[CACHE] cache full, scene refused: <name>" and returns false.
bool SceneCacheAdd(std::string_view name, _SCX_SCENE* scene);
// Number of entries in use.
int SceneCacheCount();
