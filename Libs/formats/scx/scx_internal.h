// What the scene reader and the scene check share inside the format library: the element counts of
// the arrays the chunks brought (the records hold only pointers) and the line helpers.
#pragma once

#include "scx/scx_format.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Element counts of the arrays one file gave an object (0: no array).
struct ScxObjectLengths {
    size_t vertices, faces, weldedfaces, colors, texcoords, normals, poskeys, neighbours;
};
struct ScxLengths {
    std::vector<ScxObjectLengths> objects; // one per object of the scene
    size_t camposkeys, camtargetkeys;
    size_t lightposkeys[SCX_LIGHTS];
};

// After the chunks: makes every array the reader stored hold at least the count its record
// announces. Camera and light key counts are cut to their arrays; an object whose vertices,
// faces, colours, texture coordinates, normals or position keys fall short of their count is
// rejected (one log line); neighbours or welded faces that fall short are dropped (one log line),
// so that the preprocessing computes the neighbours again.
void ScxMatchArrays(_SCX_SCENE* scene, const ScxLengths& lengths, const ScxHooks& hooks,
                    std::string_view fileName);

// "[scx] load: <file>: <text>", the form of every line the reader and the check log.
std::string ScxLogText(std::string_view fileName, std::string_view text);
// "object <n> (<name>)".
std::string ScxObjectLabel(const _SCX_SCENE& scene, int32_t index);
// Marks object `index` rejected with one log line naming the file, the object and `why`.
void ScxReject(_SCX_SCENE* scene, int32_t index, const ScxHooks& hooks, std::string_view fileName,
               std::string_view why);
