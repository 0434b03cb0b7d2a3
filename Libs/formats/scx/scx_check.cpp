// The load check of a scene: every object against what the renderer, the shadow volumes and the
// particles will walk, the camera and light key counts against their arrays; and the release of a
// scene's arrays for tools, tests and fuzzing.
#include "scx/scx_format.h"
#include "scx/scx_internal.h"

#include <cstring>

namespace {

// Decides which objects of a loaded scene may be drawn and cuts back counts that promise more than
// the arrays hold. ScxMatchArrays compares counts with the known array lengths, while ScxCheck
// knows no lengths and looks at signs, missing arrays and indexes. ScxCheck walks faces as far as
// the counts say, so the lengths have to be matched before it. Both mark an object through
// ScxReject, and the rejected flag carries the verdict from one to the other. ScxFree releases the
// arrays and zeroes the scene.
std::string countText(const char* array, size_t held, const char* countName, int32_t count) {
    return std::string(array) + " hold " + std::to_string(held) + " elements, " + countName + " is " +
           std::to_string(count);
}

// The first way the arrays of object `o` fall short of its counts, or "" when they do not.
std::string shortArray(const _SCX_OBJECT& o, const ScxObjectLengths& n) {
    // A missing array or a count of zero or less is not "short"; objectFault deals with those.
    // Testing the sign first also keeps a negative count from turning huge in the cast.
    auto shortOf = [](const void* p, size_t held, int32_t count) {
        return p && count > 0 && held < static_cast<size_t>(count);
    };
    if (shortOf(o.vertices, n.vertices, o.vertexcount))
        return countText("the vertex vectors", n.vertices, "vertexcount", o.vertexcount);
    if (shortOf(o.faces, n.faces, o.facecount))
        return countText("the faces", n.faces, "facecount", o.facecount);
    // The optional arrays are compared only when their flag is set; without it a short one does
    // not count against the object.
    if (o.hascolors && shortOf(o.colors, n.colors, o.vertexcount))
        return countText("the vertex colours", n.colors, "vertexcount", o.vertexcount);
    if (o.hastexcoords && shortOf(o.texcoords, n.texcoords, o.vertexcount))
        return countText("the UV coordinates", n.texcoords, "vertexcount", o.vertexcount);
    if (o.hasnormals && shortOf(o.normals, n.normals, o.vertexcount))
        return countText("the vertex normals", n.normals, "vertexcount", o.vertexcount);
    if (shortOf(o.poskeys, n.poskeys, o.poskeycount))
        return countText("the position keys", n.poskeys, "poskeycount", o.poskeycount);
    return {};
}

// Releases an array that is shorter than the faces, with one log line: it is derived data (the
// neighbours) or only feeds derived data (the welded faces), so the object stays.
void dropShort(_SCX_SCENE* scene, int32_t index, _SCX_FACE** slot, size_t held, const char* what,
               const ScxHooks& hooks, std::string_view fileName) {
    const _SCX_OBJECT& o = scene->objects[index];
    // Nothing to do for a missing array, an object without faces or an array that is long enough.
    // One of 10 elements for 12 faces is dropped; one of 14 stays.
    if (!*slot || o.facecount <= 0 || held >= static_cast<size_t>(o.facecount)) return;
    hooks.release(hooks.context, *slot);
    *slot = nullptr;
    hooks.log(hooks.context, ScxLogText(fileName, ScxObjectLabel(*scene, index) + ": " +
                                                      countText(what, held, "facecount", o.facecount) +
                                                      "; they are dropped and the neighbours computed"));
}

// Makes a track's count fit its array: negative or without an array becomes 0, and 12 keys over an
// array of 8 become 8. The first step leaves no negative value for the cast in the second.
void cutKeys(int32_t* count, const void* keys, size_t held) {
    if (*count < 0 || !keys) *count = 0;
    if (keys && static_cast<size_t>(*count) > held) *count = static_cast<int32_t>(held);
}

// A count of 0 accepts no index, so an object in a scene without materials always fails the
// material test.
bool inRange(int32_t v, int32_t count) {
    return v >= 0 && v < count;
}

// The first fault of object `o` against what the drawing code walks, or "".
std::string objectFault(const _SCX_SCENE& scene, const _SCX_OBJECT& o) {
    // Negative counts are ruled out first, as the tests and loops below build on them. Only the
    // first fault found is returned, which gives one reason per object.
    if (o.vertexcount < 0) return "negative vertexcount " + std::to_string(o.vertexcount);
    if (o.facecount < 0) return "negative facecount " + std::to_string(o.facecount);
    if (o.poskeycount < 0) return "negative poskeycount " + std::to_string(o.poskeycount);
    if (o.vertexcount > 0 && !o.vertices)
        return "no vertex vectors for vertexcount " + std::to_string(o.vertexcount);
    if (o.facecount > 0 && !o.faces) return "no faces for facecount " + std::to_string(o.facecount);
    if (o.hascolors && o.vertexcount > 0 && !o.colors) return "hascolors without vertex colours";
    if (o.hastexcoords && o.vertexcount > 0 && !o.texcoords) return "hastexcoords without UV coordinates";
    if (o.hasnormals && o.vertexcount > 0 && !o.normals) return "hasnormals without vertex normals";
    if (o.poskeycount > 0 && !o.poskeys)
        return "no position keys for poskeycount " + std::to_string(o.poskeycount);
    if (!inRange(o.material, scene.materialcount))
        return "material " + std::to_string(o.material) + " outside the " +
               std::to_string(scene.materialcount) + " materials";
    // Reads facecount elements, which the missing-array test above cannot vouch for; that is why
    // lengths are matched earlier. With 8 vertices a corner may be 0 to 7.
    for (int32_t f = 0; f < o.facecount; ++f) {
        const _SCX_FACE& t = o.faces[f];
        if (!inRange(t.a, o.vertexcount) || !inRange(t.b, o.vertexcount) || !inRange(t.c, o.vertexcount))
            return "face " + std::to_string(f) + " (" + std::to_string(t.a) + ", " + std::to_string(t.b) +
                   ", " + std::to_string(t.c) + ") has a corner outside the " +
                   std::to_string(o.vertexcount) + " vertices";
    }
    // Neighbours of old files are computed again at load; only trusted ones are walked as they are.
    if (o.neighbours && !ScxComputesNeighbours(scene)) {
        // Here -1 is the one value allowed outside the range of faces.
        for (int32_t f = 0; f < o.facecount; ++f) {
            const _SCX_FACE& n = o.neighbours[f];
            for (int32_t v : {n.a, n.b, n.c})
                if (v != -1 && !inRange(v, o.facecount))
                    return "neighbour " + std::to_string(v) + " of face " + std::to_string(f) +
                           " outside the " + std::to_string(o.facecount) + " faces";
        }
    }
    return {};
}

} // namespace

// An index outside the list gives the bare number, without reading the object.
std::string ScxObjectLabel(const _SCX_SCENE& scene, int32_t index) {
    std::string label = "object " + std::to_string(index);
    if (scene.objects && index >= 0 && index < scene.objectcount) {
        label += " (";
        label += scene.objects[index].name;
        label += ")";
    }
    return label;
}

// The index must be valid and the object list present, as neither is tested. The object keeps its
// arrays and its place, so the indexes of the others do not shift.
void ScxReject(_SCX_SCENE* scene, int32_t index, const ScxHooks& hooks, std::string_view fileName,
               std::string_view why) {
    scene->objects[index].rejected = 1;
    std::string text = ScxObjectLabel(*scene, index) + " is not drawn: ";
    text += why;
    hooks.log(hooks.context, ScxLogText(fileName, text));
}

void ScxMatchArrays(_SCX_SCENE* scene, const ScxLengths& lengths, const ScxHooks& hooks,
                    std::string_view fileName) {
    // A track that is too short is cut rather than held against the scene. This comes before the
    // early return, so it also happens in a scene without objects.
    cutKeys(&scene->camposkeycount, scene->camposkeys, lengths.camposkeys);
    cutKeys(&scene->camtargetkeycount, scene->camtargetkeys, lengths.camtargetkeys);
    for (int l = 0; l < SCX_LIGHTS; ++l)
        cutKeys(&scene->lights[l].poskeycount, scene->lights[l].poskeys, lengths.lightposkeys[l]);
    if (!scene->objects) return;
    size_t objects = lengths.objects.size();
    // Stops at the shorter of the two lists; objects without a length entry are not compared.
    for (int32_t i = 0; i < scene->objectcount && static_cast<size_t>(i) < objects; ++i) {
        _SCX_OBJECT& o = scene->objects[i];
        const ScxObjectLengths& n = lengths.objects[static_cast<size_t>(i)];
        // These two arrays can go without costing the object its place, so they are handled apart
        // from the ones shortArray judges.
        dropShort(scene, i, &o.neighbours, n.neighbours, "the neighbours", hooks, fileName);
        dropShort(scene, i, &o.weldedfaces, n.weldedfaces, "the welded faces", hooks, fileName);
        std::string fault = shortArray(o, n);
        // An object rejected earlier keeps its first reason and is not logged again.
        if (!fault.empty() && !o.rejected) ScxReject(scene, i, hooks, fileName, fault);
    }
}

int ScxCheck(_SCX_SCENE* scene, const ScxHooks& hooks, std::string_view fileName) {
    // Lists and tracks without their arrays count as empty.
    if (!scene->materials || scene->materialcount < 0) scene->materialcount = 0;
    if (!scene->objects || scene->objectcount < 0) scene->objectcount = 0;
    // The real lengths are unknown here. With INT32_MAX as the length no count can be cut, and
    // only the rules for negative counts and missing arrays take effect.
    cutKeys(&scene->camposkeycount, scene->camposkeys, static_cast<size_t>(INT32_MAX));
    cutKeys(&scene->camtargetkeycount, scene->camtargetkeys, static_cast<size_t>(INT32_MAX));
    for (_SCX_LIGHT& l : scene->lights)
        cutKeys(&l.poskeycount, l.poskeys, static_cast<size_t>(INT32_MAX));

    int rejected = 0;
    for (int32_t i = 0; i < scene->objectcount; ++i) {
        _SCX_OBJECT& o = scene->objects[i];
        // Skipping rejected objects matters beyond the log: their arrays may be shorter than their
        // counts, and objectFault would read past the end.
        if (!o.rejected) {
            std::string fault = objectFault(*scene, o);
            if (!fault.empty()) ScxReject(scene, i, hooks, fileName, fault);
        }
        // Tested again after the check, so earlier rejections count as well: one from
        // ScxMatchArrays and one found here return 2.
        if (o.rejected) ++rejected;
    }
    return rejected;
}

void ScxFree(_SCX_SCENE* scene, const ScxHooks& hooks) {
    // Takes the pointer by reference to clear the scene's own copy. No two slots may share an
    // array, since it would be released once for each.
    auto release = [&hooks](auto*& p) {
        if (p) hooks.release(hooks.context, p);
        p = nullptr;
    };
    // The arrays of the objects go before the object list, because their pointers are stored in
    // it.
    if (scene->objects) {
        for (int32_t i = 0; i < scene->objectcount; ++i) {
            _SCX_OBJECT& o = scene->objects[i];
            release(o.faces);
            release(o.weldedfaces);
            release(o.vertices);
            release(o.colors);
            release(o.texcoords);
            release(o.normals);
            release(o.facenormals);
            release(o.poskeys);
            release(o.neighbours);
            release(o.lightvisible);
            release(o.contour);
            release(o.facecenters);
        }
    }
    for (_SCX_LIGHT& l : scene->lights)
        release(l.poskeys);
    release(scene->materials);
    release(scene->objects);
    release(scene->camposkeys);
    release(scene->camtargetkeys);
    release(scene->camposease);
    release(scene->camtargetease);
    release(scene->particles);
    release(scene->volume);
    release(scene->volumeindex);
    // Zeroes the counts along with the pointers, so a second call finds nothing to release. The
    // scene struct itself is not released and stays with the caller.
    std::memset(static_cast<void*>(scene), 0, sizeof *scene);
}
