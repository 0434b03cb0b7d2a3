// Building a scene file from procedural parts.
#include "scene_set.h"

#include <algorithm>
#include <cstring>

namespace showgen {

// Copies at most SCX_SHORTSTRING - 1 bytes, so longer text is cut. Zeroing the whole field first
// supplies the terminator and wipes the rest of an older, longer name, as when a copied material
// is renamed.
void setText(char (&field)[SCX_SHORTSTRING], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// The object list gets its full size here and no method resizes it, so references from place() and
// obj() stay good while later objects are placed.
SceneSet::SceneSet(const char* name, int objectCount)
    : objects(static_cast<size_t>(objectCount)), placed(static_cast<size_t>(objectCount), false) {
    setText(scene.name, name);
    scene.majorversion = 1;
    scene.minorversion = 2;
    // The field of view is in radians: 60 degrees becomes about 1.047.
    scene.camerafov = 60.0f * 3.14159265f / 180.0f;
    scene.cameranear = 4.0f;
    // Beyond every shadow volume: the silhouettes are pushed 1000 times their distance from the
    // light, and the lights stay within a few hundred units of the casters.
    scene.camerafar = 1.0e6f;
    scene.culldistance = 1000.0f;
    scene.shadowfactor = 0.3f;
}

// Returns an index because push_back may move the materials; a reference from mat() holds only
// until the next call.
int32_t SceneSet::material(const char* name) {
    _SCX_MATERIAL m{};
    setText(m.name, name);
    m.utile = m.vtile = 1.0f;
    m.ambient = {0.25f, 0.25f, 0.25f};
    m.diffuse = {0.8f, 0.8f, 0.8f};
    m.specular = {0.2f, 0.2f, 0.2f};
    m.shine = 20;
    m.magtype = 3;
    m.receivelight = 1;
    m.constantalpha = 1.0f;
    m.texturebits = 24;
    materials.push_back(m);
    return static_cast<int32_t>(materials.size() - 1);
}

_SCX_OBJECT& SceneSet::place(int index, const char* name, Mesh mesh, int32_t material) {
    Mesh& m = meshes.emplace_back(std::move(mesh));
    // Welding has to come before the pointers below are taken. A mesh that already has one welded
    // entry per face keeps its own.
    if (m.welded.size() != m.faces.size()) weld(m);
    _SCX_OBJECT& o = objects[static_cast<size_t>(index)];
    // Clears the whole record, including any track or emitter, so those are set after placing.
    o = _SCX_OBJECT{};
    placed[static_cast<size_t>(index)] = true;
    setText(o.name, name);
    o.vertexcount = static_cast<int32_t>(m.vertices.size());
    o.facecount = static_cast<int32_t>(m.faces.size());
    o.material = material;
    o.visible = 1;
    o.backfacecull = 1;
    o.vertices = m.vertices.data();
    o.faces = m.faces.data();
    o.weldedfaces = m.welded.data();
    o.hasnormals = !m.normals.empty();
    o.normals = o.hasnormals ? m.normals.data() : nullptr;
    o.hastexcoords = !m.texcoords.empty();
    o.texcoords = o.hastexcoords ? m.texcoords.data() : nullptr;
    o.hascolors = !m.colors.empty();
    o.colors = o.hascolors ? m.colors.data() : nullptr;
    // The pivot is the middle of the bounding box, not the average vertex: x from 10 to 30 gives
    // 20 however the vertices cluster. An empty mesh keeps the zero pivot from the reset.
    if (!m.vertices.empty()) {
        _SCX_VECTOR lo = m.vertices[0], hi = m.vertices[0];
        for (const auto& v : m.vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        o.pivot = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    }
    return o;
}

// The keys move into the set's deque, where adding further tracks leaves earlier arrays in place,
// so poskeys stays valid.
void SceneSet::track(_SCX_OBJECT& o, std::vector<_SCX_KEYVECTOR> keys) {
    auto& t = tracks.emplace_back(std::move(keys));
    o.poskeycount = static_cast<int32_t>(t.size());
    o.poskeys = t.data();
}

void SceneSet::lightTrack(int light, std::vector<_SCX_KEYVECTOR> keys) {
    auto& t = tracks.emplace_back(std::move(keys));
    scene.lights[light].poskeycount = static_cast<int32_t>(t.size());
    scene.lights[light].poskeys = t.data();
    // Needs at least one key. The first one replaces the position given to light(), so call this
    // after light(): the storm light starts near x 132, y 90, not at 150, 0.
    scene.lights[light].pos = {t[0].x, t[0].y, t[0].z};
}

_SCX_LIGHT& SceneSet::light(int i, const char* name, _SCX_VECTOR pos, _SCX_RGB ambient, _SCX_RGB diffuse,
                            _SCX_RGB specular) {
    _SCX_LIGHT& l = scene.lights[i];
    setText(l.name, name);
    l.enabled = 1;
    l.pos = pos;
    l.ambient = ambient;
    l.diffuse = diffuse;
    l.specular = specular;
    return l;
}

// Replaces any earlier flight. Each key feeds both lists with the same time, so they stay equal in
// length.
void SceneSet::camera(const std::vector<CameraKey>& keys) {
    campos.clear();
    camtarget.clear();
    for (const auto& k : keys) {
        campos.push_back({k.time, k.eye.x, k.eye.y, k.eye.z});
        camtarget.push_back({k.time, k.target.x, k.target.y, k.target.z});
    }
}

// Call this last: the counts and pointers are a snapshot, and a later material() or camera() can
// leave them stale. On failure these fields are untouched.
bool SceneSet::finish(std::string* why) {
    for (size_t i = 0; i < placed.size(); ++i)
        if (!placed[i]) {
            *why = std::string(scene.name) + ": object " + std::to_string(i) + " was never placed";
            return false;
        }
    scene.materialcount = static_cast<int32_t>(materials.size());
    scene.materials = materials.data();
    scene.objectcount = static_cast<int32_t>(objects.size());
    scene.objects = objects.data();
    scene.camposkeycount = static_cast<int32_t>(campos.size());
    scene.camposkeys = campos.data();
    scene.camtargetkeycount = static_cast<int32_t>(camtarget.size());
    scene.camtargetkeys = camtarget.data();
    return true;
}

// Writes into the object's own record, so it must follow place(), which would otherwise erase it.
void emitter(_SCX_OBJECT& o, const char* texture, _SCX_VECTOR velocity, _SCX_VECTOR spread, _SCX_RGB colour,
             uint8_t colorattrib, float power, float deltapower, int32_t perFrame, float size, bool on) {
    _SCX_PARTICLEDATA& p = o.particle;
    p.particleenabled = on;
    setText(p.particletexture, texture);
    p.deltavector = velocity;
    p.deltavectorspread = spread;
    p.color = colour;
    p.colorattrib = colorattrib;
    p.power = power;
    p.deltapower = deltapower;
    p.newparticle = perFrame;
    p.size = size;
}

} // namespace showgen
