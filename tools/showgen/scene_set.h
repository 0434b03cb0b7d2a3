// Building a scene file from procedural parts: the scene records of scx_records.h filled from
// std::vector storage that lives as long as the set, then written with the scene writer.
#pragma once

#include "mesh.h"

#include "scx/scx_format.h"

#include <deque>
#include <string>
#include <vector>

namespace showgen {

// One key of a camera flight: scene time, eye and look-at target.
struct CameraKey {
    int32_t time;
    _SCX_VECTOR eye, target;
};

struct SceneSet {
    _SCX_SCENE scene{};
    std::vector<_SCX_MATERIAL> materials;
    std::vector<_SCX_OBJECT> objects;
    std::vector<bool> placed;
    std::deque<Mesh> meshes;                        // stable addresses for the object pointers
    std::deque<std::vector<_SCX_KEYVECTOR>> tracks; // object and light position tracks
    std::vector<_SCX_KEYVECTOR> campos, camtarget;

    // A set of exactly `objectCount` objects; every number must be placed before writing.
    SceneSet(const char* name, int objectCount);

    // A new material with neutral settings (white, lit, opaque, depth test and writes on, less,
    // tiling 1, trilinear filtering); returns its index.
    int32_t material(const char* name);
    _SCX_MATERIAL& mat(int32_t index) { return materials[static_cast<size_t>(index)]; }

    // Places `mesh` as object `index` with the given material: visible, back faces culled,
    // pass 0, always drawn, pivot at the centre of its bounds.
    _SCX_OBJECT& place(int index, const char* name, Mesh mesh, int32_t material);
    _SCX_OBJECT& obj(int index) { return objects[static_cast<size_t>(index)]; }
    // Gives an object (or light) a position track.
    void track(_SCX_OBJECT& o, std::vector<_SCX_KEYVECTOR> keys);
    void lightTrack(int light, std::vector<_SCX_KEYVECTOR> keys);
    // Light `i`: enabled with the given colours at `pos`.
    _SCX_LIGHT& light(int i, const char* name, _SCX_VECTOR pos, _SCX_RGB ambient, _SCX_RGB diffuse,
                      _SCX_RGB specular);
    void camera(const std::vector<CameraKey>& keys);

    // Points the scene record at the storage; false (with the first unplaced number) when the
    // set has a hole.
    bool finish(std::string* why);
};

void setText(char (&field)[SCX_SHORTSTRING], const std::string& text);
// An emitter on object `o`.
void emitter(_SCX_OBJECT& o, const char* texture, _SCX_VECTOR velocity, _SCX_VECTOR spread, _SCX_RGB colour,
             uint8_t colorattrib, float power, float deltapower, int32_t perFrame, float size, bool on);

} // namespace showgen
