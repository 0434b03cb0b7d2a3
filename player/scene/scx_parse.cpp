// Everything of a scene load that needs no GL context: the chunks read and checked into Base's
// tracked memory, then the preprocessing (camera tangents, texture bits, passes, working arrays,
// face data, neighbours, shadow-volume arrays and index). The fuzz entry and the tests run it
// alone; scxLoadScene adds the file and the buffer objects.
#include "scene/scx.h"

#include "startup/base.h"
#include "log/log.h"
#include "scx/scx_format.h"

#include <glider/checked.h>

#include <cstring>

namespace {

void* trackedAlloc(void*, size_t bytes, const char* description) {
    if (bytes == 0 || !glider::fitsInt(bytes)) return nullptr;
    void* p = SYS_MemGet(static_cast<int>(bytes), description);
    if (p) std::memset(p, 0, bytes);
    return p;
}
void trackedRelease(void*, void* block) {
    SYS_MemFree(&block);
}
void logLine(void*, std::string_view line) {
    LogLine(line);
}

const ScxHooks trackedHooks{trackedAlloc, trackedRelease, logLine, nullptr};

// Fails the preprocessing for want of memory.
int noMemory(std::string* why, const std::string& what) {
    *why = "no memory for " + what;
    return 1;
}

// A zeroed tracked array of `count` elements of T (nullptr for none); false when the memory is not
// there.
template <typename T>
bool allocArray(T** out, size_t count, size_t perElement, const std::string& description) {
    *out = nullptr;
    if (count == 0) return true;
    size_t bytes = 0;
    if (!glider::mulSize3(count, perElement, sizeof(T), &bytes)) return false;
    *out = static_cast<T*>(trackedAlloc(nullptr, bytes, description.c_str()));
    return *out != nullptr;
}

// The working and derived arrays of one object that passed the check.
int prepareObject(_SCX_SCENE* scene, int32_t index, std::string* why) {
    _SCX_OBJECT& o = scene->objects[index];
    std::string label = std::string(scene->name) + " " + o.name;
    size_t faces = static_cast<size_t>(o.facecount);
    if (!allocArray(&o.lightvisible, faces, 1, label + " light visibility") ||
        !allocArray(&o.contour, faces, 3, label + " contour") ||
        !allocArray(&o.facecenters, faces, 1, label + " face centers") ||
        !allocArray(&o.facenormals, faces, 1, label + " face normals"))
        return noMemory(why, label + " face data");
    scxComputeFaceData(&o);
    // Old files carry no trusted neighbours; newer ones may lack them for an object.
    if (ScxComputesNeighbours(*scene) || !o.neighbours) {
        if (!o.neighbours && !allocArray(&o.neighbours, faces, 1, label + " connectivity list"))
            return noMemory(why, label + " neighbours");
        scxComputeNeighbours(&o);
    }
    return 0;
}

int preprocess(_SCX_SCENE* scene, std::string* why) {
    std::string name = scene->name;
    if (scene->camposkeycount > 0 && scene->camtargetkeycount > 0) {
        if (!allocArray(&scene->camposease, static_cast<size_t>(scene->camposkeycount), 1,
                        name + " camera position ease") ||
            !allocArray(&scene->camtargetease, static_cast<size_t>(scene->camtargetkeycount), 1,
                        name + " camera target ease"))
            return noMemory(why, "the camera tangents");
        scxComputeCameraEase(scene);
    }
    for (int32_t m = 0; m < scene->materialcount; ++m)
        scene->materials[m].texturebits = 24;

    // T counts the faces the shadow volumes may have to hold: those of objects that can be drawn.
    int64_t T = 0;
    scene->maxpass = 0;
    for (int32_t i = 0; i < scene->objectcount; ++i) {
        _SCX_OBJECT& o = scene->objects[i];
        vecZero(o.rotation);
        if (o.rejected) continue;
        T += o.facecount;
        if (o.passno > scene->maxpass) scene->maxpass = o.passno;
        if (int e = prepareObject(scene, i, why)) return e;
    }
    // Quad corners are indexed by 32-bit numbers (12 per face) and the vertex array is one block
    // of Base's memory (144 bytes per face).
    constexpr int64_t kMaxVolumeFaces = INT32_MAX / 144;
    if (T > kMaxVolumeFaces) {
        *why = "the scene has " + std::to_string(T) + " faces; shadow volumes can index at most " +
               std::to_string(kMaxVolumeFaces);
        return 1;
    }
    size_t faces = static_cast<size_t>(T);
    if (!allocArray(&scene->volume, faces, 12, name + " shadow volume") ||
        !allocArray(&scene->volumeindex, faces, 6, name + " shadow volume index"))
        return noMemory(why, "the shadow volume");
    scxFillVolumeIndex(scene, static_cast<int32_t>(T));
    return 0;
}

} // namespace

const ScxHooks& scxTrackedHooks() {
    return trackedHooks;
}

int scxParseScene(_SCX_SCENE* scene, const uint8_t* data, size_t size, const char* filename,
                  std::string* why) {
    if (int e = ScxRead(data, size, scene, trackedHooks, filename, why)) return e;
    ScxCheck(scene, trackedHooks, filename);
    return preprocess(scene, why);
}

int scxParseScene(_SCX_SCENE* scene, const uint8_t* data, size_t size, const char* filename) {
    std::string why;
    int e = scxParseScene(scene, data, size, filename, &why);
    if (e) LogLine(std::string("[scx] load: ") + filename + ": " + why);
    return e;
}
