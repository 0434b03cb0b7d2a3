// libFuzzer entry for scene files: any bytes through what the player does before the GL upload
// (read, check, preprocessing). A parse either fails with a reason or leaves a scene whose every
// drawable object the renderer, the shadow volumes and the particles can walk; the walk below
// touches every index they would, so AddressSanitizer sees any that points outside its array.
#include "startup/base.h"
#include "scene/scx.h"
#include "scx/scx_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The player's Base entry points are variables: the fuzzer fills the two the loader needs with
// the C heap (no Base module, no log).
void* heapGet(int size, const char*) {
    return size > 0 ? std::calloc(static_cast<size_t>(size), 1) : nullptr;
}
void heapFree(void* p) {
    void** pp = static_cast<void**>(p);
    std::free(*pp);
    *pp = nullptr;
}

const bool bound = [] {
    SYS_MemGet = heapGet;
    SYS_MemFree = heapFree;
    return true;
}();

void check(bool ok) {
    if (!ok) std::abort();
}

float walkObject(const _SCX_SCENE& s, const _SCX_OBJECT& o) {
    float sum = 0;
    check(o.material >= 0 && o.material < s.materialcount);
    sum += s.materials[o.material].constantalpha;
    for (int32_t f = 0; f < o.facecount; ++f) {
        const _SCX_FACE& t = o.faces[f];
        for (int32_t v : {t.a, t.b, t.c}) {
            check(v >= 0 && v < o.vertexcount);
            sum += o.vertices[v].x;
            if (o.hasnormals) sum += o.normals[v].y;
            if (o.hastexcoords) sum += o.texcoords[v].u;
            if (o.hascolors) sum += o.colors[v].r;
        }
        const _SCX_FACE& n = o.neighbours[f];
        for (int32_t k : {n.a, n.b, n.c}) {
            check(k >= -1 && k < o.facecount);
            if (k >= 0) sum += o.facenormals[k].z;
        }
        sum += o.facecenters[f].x + o.lightvisible[f] + o.contour[3 * f + 2];
    }
    for (int32_t k = 0; k < o.poskeycount; ++k)
        sum += o.poskeys[k].x;
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)bound;
    _SCX_SCENE scene{};
    std::string why;
    int code = scxParseScene(&scene, data, size, "data\\fuzz.scx", &why);
    if (code != 0) {
        check(code == SCX_IO_READ_PAST_END || code == 1);
        check(!why.empty());
    } else {
        float sum = 0;
        int64_t faces = 0;
        for (int32_t i = 0; i < scene.objectcount; ++i) {
            const _SCX_OBJECT& o = scene.objects[i];
            if (o.rejected) continue;
            sum += walkObject(scene, o);
            faces += o.facecount;
        }
        check(scene.maxpass >= 0);
        check((scene.camposease != nullptr) == (scene.camposkeycount > 0 && scene.camtargetkeycount > 0));
        for (int32_t k = 0; k < scene.camposkeycount; ++k)
            sum += scene.camposkeys[k].x;
        for (int32_t k = 0; k < scene.camtargetkeycount; ++k)
            sum += scene.camtargetkeys[k].x;
        if (scene.camposease) sum += scene.camposease[scene.camposkeycount - 1].x;
        if (scene.camtargetease) sum += scene.camtargetease[scene.camtargetkeycount - 1].x;
        for (const _SCX_LIGHT& l : scene.lights)
            for (int32_t k = 0; k < l.poskeycount; ++k)
                sum += l.poskeys[k].z;
        if (faces > 0) {
            sum += scene.volume[12 * faces - 1].x;
            check(scene.volumeindex[6 * faces - 1].c == static_cast<int32_t>(4 * (3 * faces - 1)));
        }
        volatile float sink = sum;
        (void)sink;
    }
    ScxFree(&scene, scxTrackedHooks());
    return 0;
}
