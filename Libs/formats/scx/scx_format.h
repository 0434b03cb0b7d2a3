// The scene file: a flat sequence of self-describing chunks, little-endian. Each chunk is a
// 20-byte header (the marker "Z!", an element type code, a kind, then count, size, packed and
// index as 32-bit integers) and size payload bytes. The kind says where the payload goes: a field
// of the scene, of material n, of object n or of light n. Between chunks, bytes are stepped over
// in groups of four.
//
// This header is the one home of the format: its codes as named constants, the reader that turns
// bytes into the records of scx_records.h and checks them, and the writer. The player's scene
// loader, the show generator, glider-inspect, the tests and the fuzz entry all go through it.
#pragma once

#include "scx/scx_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int SCX_CHUNK_HEADER_SIZE = 20;

// Element type codes of a chunk and their sizes (ScxElementSize).
enum ScxType : uint8_t {
    SCX_TYPE_RAWBYTE = 0,
    SCX_TYPE_BYTE = 1,
    SCX_TYPE_WORD = 2,
    SCX_TYPE_LONGINT = 3,
    SCX_TYPE_SINGLE = 4,
    SCX_TYPE_TEXTCOORD = 5,
    SCX_TYPE_VECTOR = 6, // also RGB and fog parameters
    SCX_TYPE_RGBA = 7,
    SCX_TYPE_STRING = 8,
    SCX_TYPE_FACE = 9,
    SCX_TYPE_KEYVECTOR = 10,
    SCX_TYPE_KEYQUAT = 11,
    SCX_TYPE_MATRIX = 12,
    SCX_TYPE_BOOLEAN = 13,
};
constexpr int SCX_TYPE_COUNT = 14;
// The `elementsize` table: bytes per element of each type code.
extern const int32_t elementsize[SCX_TYPE_COUNT];

// Chunk kinds (what a chunk holds and where it goes).
enum ScxKind : uint8_t {
    // scene level
    SCX_KIND_MAJORVERSION = 1,
    SCX_KIND_MINORVERSION = 2,
    SCX_KIND_SCENENAME = 3,
    SCX_KIND_SCENE_IGNORED4 = 4,
    SCX_KIND_MATERIALCOUNT = 5,
    SCX_KIND_OBJECTCOUNT = 6,
    SCX_KIND_CAMERAFOV = 7,
    SCX_KIND_CAMERANEAR = 8,
    SCX_KIND_CAMERAFAR = 9,
    SCX_KIND_CAMPOSKEYCOUNT = 10,
    SCX_KIND_CAMTARGETKEYCOUNT = 11,
    // material n
    SCX_KIND_MAT_NAME = 12,
    SCX_KIND_MAT_TEXTURENAME = 13,
    SCX_KIND_MAT_ENVMAPTEXTURE = 14,
    SCX_KIND_MAT_TRANSPARENCY = 15,
    SCX_KIND_MAT_UTILE = 16,
    SCX_KIND_MAT_VTILE = 17,
    SCX_KIND_MAT_ALPHATEST = 18,
    SCX_KIND_MAT_CONSTANTALPHA = 19,
    SCX_KIND_MAT_FLARESIZE = 20,
    SCX_KIND_MAT_MAGTYPE = 21,
    SCX_KIND_MAT_SHINE = 22,
    SCX_KIND_MAT_ENVMAP = 23,
    SCX_KIND_MAT_RECEIVELIGHT = 24,
    SCX_KIND_MAT_TEXTURED = 25,
    SCX_KIND_MAT_DEPTHTEST = 26,
    SCX_KIND_MAT_BLEND = 27,
    SCX_KIND_MAT_TEXTUREWRAP = 28,
    SCX_KIND_MAT_TEXTUREBITS = 29,
    SCX_KIND_MAT_AMBIENT = 30,
    SCX_KIND_MAT_DIFFUSE = 31,
    SCX_KIND_MAT_SPECULAR = 32,
    // object n
    SCX_KIND_OBJ_NAME = 33,
    SCX_KIND_OBJ_VERTEXCOUNT = 34,
    SCX_KIND_OBJ_FACECOUNT = 35,
    SCX_KIND_OBJ_MATERIAL = 36,
    SCX_KIND_OBJ_POSKEYCOUNT = 37,
    SCX_KIND_OBJ_ROTKEYCOUNT = 38,   // ignored
    SCX_KIND_OBJ_SCALEKEYCOUNT = 39, // ignored
    SCX_KIND_OBJ_STRIPCOUNT = 40,    // ignored
    SCX_KIND_OBJ_PASSNO = 41,
    SCX_KIND_OBJ_HASTEXCOORDS = 42,
    SCX_KIND_OBJ_HASCOLORS = 43,
    SCX_KIND_OBJ_HASNORMALS = 44,
    SCX_KIND_OBJ_VISIBLE = 45,
    SCX_KIND_OBJ_BACKFACECULL = 46,
    SCX_KIND_OBJ_RENDERMODE = 47, // ignored
    SCX_KIND_OBJ_MATRIX = 48,     // ignored
    SCX_KIND_OBJ_PIVOT = 49,
    SCX_KIND_OBJ_STRIP = 50, // ignored
    SCX_KIND_OBJ_VERTICES = 51,
    SCX_KIND_OBJ_FACES = 52,
    SCX_KIND_OBJ_COLORS = 53,
    SCX_KIND_OBJ_TEXCOORDS = 54,
    SCX_KIND_OBJ_NORMALS = 55,
    SCX_KIND_OBJ_POSKEYS = 56,
    SCX_KIND_OBJ_ROTKEYS = 57,   // ignored
    SCX_KIND_OBJ_SCALEKEYS = 58, // ignored
    SCX_KIND_OBJ_PARTICLETEXTURE = 59,
    SCX_KIND_OBJ_NEWPARTICLE = 60,
    SCX_KIND_OBJ_POWER = 61,
    SCX_KIND_OBJ_DELTAPOWER = 62,
    SCX_KIND_OBJ_SIZE = 63,
    SCX_KIND_OBJ_PARTICLEENABLED = 64,
    SCX_KIND_OBJ_COLORATTRIB = 65,
    SCX_KIND_OBJ_DELTAVECTOR = 66,
    SCX_KIND_OBJ_DELTAVECTORSPREAD = 67,
    SCX_KIND_OBJ_PARTICLECOLOR = 68,
    SCX_KIND_OBJ_COLORSPREAD = 69,
    // scene level
    SCX_KIND_CAMPOSKEYS = 70,
    SCX_KIND_CAMTARGETKEYS = 71,
    // light n
    SCX_KIND_LIGHT_NAME = 72,
    SCX_KIND_LIGHT_POSKEYCOUNT = 73,
    SCX_KIND_LIGHT_ENABLED = 74,
    SCX_KIND_LIGHT_POS = 75,
    SCX_KIND_LIGHT_AMBIENT = 76,
    SCX_KIND_LIGHT_DIFFUSE = 77,
    SCX_KIND_LIGHT_SPECULAR = 78,
    SCX_KIND_LIGHT_POSKEYS = 79,
    SCX_KIND_OBJ_IGNORED80 = 80,
    SCX_KIND_OBJ_IGNORED81 = 81,
    SCX_KIND_MAT_DEPTHFUNC = 82,
    SCX_KIND_OBJ_CULLMODE = 83,
    SCX_KIND_CULLDISTANCE = 84,
    SCX_KIND_OBJ_NEIGHBOURS = 86,
    SCX_KIND_CHUNKCOUNT = 87, // ignored
    SCX_KIND_OBJ_CASTSHADOW = 88,
    SCX_KIND_OBJ_RECEIVESHADOW = 89,
    SCX_KIND_SHADOWFACTOR = 90,
    SCX_KIND_OBJ_TEXTURESCROLL = 91,
    SCX_KIND_MAT_ENVALPHA = 92,
    SCX_KIND_MAT_ENVCOLOR = 93,
    SCX_KIND_MAT_ENVALPHABLEND = 94,
    SCX_KIND_OBJ_FOGENABLED = 95,
    SCX_KIND_OBJ_FOGMODE = 96,
    SCX_KIND_OBJ_FOGPARAM = 97,
    SCX_KIND_OBJ_FOGCOLOR = 98,
    SCX_KIND_OBJ_WELDEDFACES = 99,
};

// I/O error numbers of a scene file that cannot be read (the process ends with them, as for
// projects).
constexpr int SCX_IO_NOT_FOUND = 2;
constexpr int SCX_IO_READ_PAST_END = 100;

// How the reader allocates the arrays it fills and reports what it skips. The player allocates
// through Base's tracked allocator (with the descriptions of the file's chunk tables) and logs
// through Base's log; tools and tests use ScxDefaultHooks (the C heap, no log).
struct ScxHooks {
    void* (*alloc)(void* context, size_t bytes, const char* description); // zeroed block
    void (*release)(void* context, void* block);
    void (*log)(void* context, std::string_view line); // one log line, no line feed
    void* context;
};
const ScxHooks& ScxDefaultHooks();

// ---- Reading -----------------------------------------------------------------------------
// Reads the chunks of a scene file (`size` bytes) into `scene`, which must be zeroed. Arrays are
// taken through `hooks` under the descriptions of the chunk tables. A packed chunk, a type code
// above 13, an index outside the material, object or light lists, a payload of the wrong size for
// its field and a chunk that needs a count that has not come yet are skipped with one log line
// each; a size that disagrees with count x element size logs "Chunk size corruption !" and goes
// on with the size. A second count chunk (kinds 5, 6), a count above the model's lists (5001
// materials, 8001 objects) and an array payload that is not a whole number of elements are
// skipped too; a second chunk for the same array replaces the first. After the chunks, every
// array is matched against its record's count: camera and light key counts are cut to their
// arrays, an object whose mesh, colour, normal, texture-coordinate or key array falls short of its
// count is rejected (one log line), and neighbours or welded faces shorter than facecount are
// dropped (one log line) so that they are computed. Returns 0, or SCX_IO_READ_PAST_END (with the
// reason in *why) when the data ends inside a chunk or inside a 4-byte group, or a chunk's size
// is negative.
int ScxRead(const uint8_t* data, size_t size, _SCX_SCENE* scene, const ScxHooks& hooks,
            std::string_view fileName, std::string* why);
// Checks every object against what the renderer, the shadow volumes and the particles walk:
// arrays present for their counts, face corners below vertexcount, the material in range,
// neighbour indices in range, position keys present for poskeycount. An object that fails gets
// `rejected` set and one log line naming the file, the object and the fault. Also repairs what
// can be repaired safely (a light or camera key count larger than its array is cut to the array).
// Returns the number of rejected objects.
int ScxCheck(_SCX_SCENE* scene, const ScxHooks& hooks, std::string_view fileName);
// Releases every array the scene points to through `hooks` and zeroes the record (tools, tests,
// fuzzing; the player keeps its scenes for the whole run).
void ScxFree(_SCX_SCENE* scene, const ScxHooks& hooks);

// True when the file's neighbours are not trusted and are computed at load: version 1.1 and
// older (major version 1, minor version below 2).
inline bool ScxComputesNeighbours(const _SCX_SCENE& scene) {
    return scene.majorversion == 1 && scene.minorversion < 2;
}

// ---- Neighbours --------------------------------------------------------------------------
// For each edge e of each face (a-b, b-c, c-a) the face across it, -1 for none, by the corner
// indices of `welded`: exactly the result of the search over every later face in face order
// (pairs in face order, an odd face keeps -1, every matching edge of a degenerate pair linked),
// in O(F log F) on ordinary meshes.
void ScxFindNeighbours(const _SCX_FACE* welded, int32_t facecount, _SCX_FACE* out);

// ---- Writing -----------------------------------------------------------------------------
struct ScxWriteOptions {
    uint8_t majorversion = 1;
    uint8_t minorversion = 2;
    // Write each object's neighbours (kind 86), computed from weldedfaces (or faces) when the
    // record has none. Files of version 1.2 and later carry them; 1.1 files normally do not.
    bool neighbours = true;
};
// The bytes of a scene file holding every field the file format carries, from the records
// (working state, GL names and the particle pool are not written).
std::vector<uint8_t> ScxWrite(const _SCX_SCENE& scene, const ScxWriteOptions& options = {});
// Writes them to `osPath` (a Linux path). False when the file cannot be written.
bool ScxWriteFile(const _SCX_SCENE& scene, const std::string& osPath, const ScxWriteOptions& options = {});
// Appends one chunk (header and payload) to `out`: for tests and tools that write damaged or
// unusual files by hand.
void ScxAppendChunk(std::vector<uint8_t>* out, uint8_t type, uint8_t kind, int32_t count, int32_t index,
                    const void* payload, size_t size, int32_t packed = 0);

// ---- Printing ----------------------------------------------------------------------------
// The scene as readable text: header fields, camera, materials, per object its counts, flags,
// pass, bounds and emitter, and the lights.
std::string ScxPrint(const _SCX_SCENE& scene);
// Reads, checks and prints the scene file `osPath`, with what the reader skipped and the check
// rejected as notes. False (with the reason in *out) when the file cannot be read or ends inside a
// chunk.
bool ScxPrintFile(const std::string& osPath, std::string* out);
// True when `bytes` start like a scene file (the chunk marker "Z!").
inline bool ScxLooksLikeScene(const uint8_t* bytes, size_t size) {
    return size >= 2 && bytes[0] == 'Z' && bytes[1] == '!';
}
