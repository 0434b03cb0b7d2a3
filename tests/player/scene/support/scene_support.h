// Scene test support: hooks that record what the reader allocates and logs, scenes built from
// vectors on the C heap (released with ScxFree and ScxDefaultHooks), and Base started for the
// tests of the player's tracked memory.
#pragma once

#include "scene_meshes.h"
#include "scx/scx_format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Reader hooks on the C heap that keep every description and log line.
struct Recorder {
    std::vector<std::string> descriptions;
    std::vector<std::string> lines;
    ScxHooks hooks();
    // The number of log lines containing `text`.
    int count(const std::string& text) const;
    std::string all() const;
};

// A C-heap copy of `v` (nullptr when empty), for records released through ScxDefaultHooks.
template <typename T> T* heapArray(const std::vector<T>& v) {
    if (v.empty()) return nullptr;
    T* p = static_cast<T*>(std::calloc(v.size(), sizeof(T)));
    std::memcpy(static_cast<void*>(p), v.data(), v.size() * sizeof(T));
    return p;
}

void setName(char (&dst)[SCX_SHORTSTRING], const std::string& s);

// A scene in which every field the file carries has a value of its own: two materials, three
// objects (a textured quad with normals and texture coordinates, a coloured tetrahedron with
// position keys and welded faces, an emitter without faces), camera tracks of three and two keys
// and eight lights, the first two with keys. Arrays on the C heap.
_SCX_SCENE fullScene();
// A scene of one object holding `faces` over `vertices` (material 0 of one material).
_SCX_SCENE meshScene(const std::vector<_SCX_VECTOR>& vertices, const std::vector<_SCX_FACE>& faces);

// Starts Base once (log to debug.log in a private folder) and binds the player's Base variables.
// False with the reason when the module cannot be loaded.
bool sceneBaseStart(std::string* why);
// What Base's log holds so far.
std::string sceneLog();
