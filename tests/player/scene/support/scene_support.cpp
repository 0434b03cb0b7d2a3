// Scene test support (see scene_support.h).
#include "scene_support.h"

#include "player_base.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

// Notes the description before allocating, so a request is recorded even when calloc then fails. A
// zero-byte request still asks for one byte, because calloc may return null for size zero and that
// would look like running out of memory.
void* recAlloc(void* context, size_t bytes, const char* description) {
    static_cast<Recorder*>(context)->descriptions.push_back(description);
    return std::calloc(bytes ? bytes : 1, 1);
}
// Releases are not recorded, so the descriptions tell what was asked for, not what is still held.
void recRelease(void*, void* block) {
    std::free(block);
}
void recLog(void* context, std::string_view line) {
    // Copies the text, since what the view points at need not outlive the call.
    static_cast<Recorder*>(context)->lines.emplace_back(line);
}

_SCX_KEYVECTOR key(int32_t t, float x, float y, float z) {
    return {t, x, y, z};
}

} // namespace

// The hooks carry this Recorder's address as their context, so it must stay in place while they
// are in use.
ScxHooks Recorder::hooks() {
    return ScxHooks{recAlloc, recRelease, recLog, this};
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int Recorder::count(const std::string& text) const {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::string Recorder::all() const {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// Names are cut to SCX_SHORTSTRING - 1 characters. Clearing the whole field first leaves a
// terminator and no remains of a longer earlier name.
void setName(char (&dst)[SCX_SHORTSTRING], const std::string& s) {
    std::memset(dst, 0, SCX_SHORTSTRING);
    std::memcpy(dst, s.data(), std::min<size_t>(s.size(), SCX_SHORTSTRING - 1));
}

_SCX_SCENE fullScene() {
    _SCX_SCENE s{};
    s.majorversion = 1;
    s.minorversion = 2;
    setName(s.name, "full scene");
    s.camerafov = 0.75f;
    s.cameranear = 0.5f;
    s.camerafar = 900.0f;
    s.culldistance = 123.5f;
    s.shadowfactor = 0.4f;
    std::vector<_SCX_KEYVECTOR> campos = {key(0, 0, -10, 2), key(100, 5, -8, 3), key(200, 10, 0, 4)};
    std::vector<_SCX_KEYVECTOR> camtarget = {key(0, 0, 0, 0), key(200, 1, 1, 1)};
    s.camposkeycount = 3;
    s.camtargetkeycount = 2;
    s.camposkeys = heapArray(campos);
    s.camtargetkeys = heapArray(camtarget);

    s.materialcount = 2;
    s.materials = static_cast<_SCX_MATERIAL*>(std::calloc(2, sizeof(_SCX_MATERIAL)));
    for (int i = 0; i < 2; ++i) {
        _SCX_MATERIAL& m = s.materials[i];
        // b is 0.1 for material 0 and 0.2 for material 1, so transparency, utile and vtile come
        // out as 0.1, 0.2, 0.3 and 0.2, 0.4, 0.6. A reader that swaps these fields or mixes up the
        // two records gives a visible difference.
        float b = 0.1f * static_cast<float>(i + 1);
        setName(m.name, "material " + std::to_string(i));
        setName(m.texturename, i == 0 ? "stone.tga" : "$framebuffer$.jpg");
        setName(m.envmaptexture, "env.png");
        m.transparency = b;
        m.utile = 2 * b;
        m.vtile = 3 * b;
        m.texturebits = 32;
        m.textured = 1;
        m.ambient = {b, b + 0.01f, b + 0.02f};
        m.diffuse = {b + 0.1f, b + 0.11f, b + 0.12f};
        m.specular = {b + 0.2f, b + 0.21f, b + 0.22f};
        m.shine = 20 + i;
        m.envmap = static_cast<uint8_t>(i);
        m.magtype = 3 - i;
        m.receivelight = 1;
        m.alphatest = 0.5f * b;
        m.depthtest = static_cast<uint8_t>(1 + i);
        m.blend = static_cast<uint8_t>(2 + i);
        m.texturewrap = 1;
        m.constantalpha = 0.9f;
        m.flaresize = 4.5f;
        m.depthfunc = static_cast<uint8_t>(3 + i);
        m.envcolor = {0.3f, 0.4f, 0.5f};
        m.envalpha = 0.6f;
        m.envalphablend = 1;
    }

    s.objectcount = 3;
    s.objects = static_cast<_SCX_OBJECT*>(std::calloc(3, sizeof(_SCX_OBJECT)));
    // A textured quad with normals and texture coordinates.
    _SCX_OBJECT& q = s.objects[0];
    setName(q.name, "quad");
    q.vertexcount = 4;
    q.facecount = 2;
    q.material = 0;
    // The flags go with the arrays below; hascolors stays 0 and colors null from calloc.
    q.hasnormals = q.hastexcoords = q.visible = q.backfacecull = 1;
    q.passno = 2;
    q.cullmode = 1;
    q.pivot = {1, 2, 3};
    q.vertices = heapArray<_SCX_VECTOR>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    q.faces = heapArray<_SCX_FACE>({{0, 1, 2}, {2, 3, 0}});
    q.normals = heapArray<_SCX_VECTOR>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    q.texcoords = heapArray<_SCX_TEXTCOORD>({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    q.castshadow = 0;
    q.receiveshadow = 1;
    q.texturescroll = {0.1f, 0.2f, 0};
    q.fogenabled = 1;
    q.fogmode = 2;
    q.fogparam = {0.05f, 1, 50};
    q.fogcolor = {0.2f, 0.3f, 0.4f, 1};
    // A coloured tetrahedron with position keys; its welded faces are its faces.
    _SCX_OBJECT& t = s.objects[1];
    setName(t.name, "tetra");
    t.vertexcount = 4;
    t.facecount = 4;
    t.material = 1;
    t.poskeycount = 2;
    t.hascolors = t.visible = 1;
    t.passno = 1;
    t.vertices = heapArray<_SCX_VECTOR>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // A closed surface: each edge belongs to two faces that run along it in opposite directions,
    // such as 0 to 2 in the first face and 2 to 0 in the last.
    std::vector<_SCX_FACE> tf = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    t.faces = heapArray(tf);
    // A second copy rather than the same pointer, so that each field owns its block and releasing
    // both does not free one block twice.
    t.weldedfaces = heapArray(tf);
    t.colors = heapArray<_SCX_RGB>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
    t.poskeys = heapArray<_SCX_KEYVECTOR>({key(0, 0, 0, 0), key(50, 0, 0, 5)});
    t.castshadow = 1;
    // An emitter without a mesh.
    _SCX_OBJECT& e = s.objects[2];
    setName(e.name, "fountain");
    e.material = 1;
    e.visible = 1;
    e.cullmode = 2;
    _SCX_PARTICLEDATA& p = e.particle;
    p.particleenabled = 1;
    p.deltavector = {0, 0, 0.5f};
    p.deltavectorspread = {0.1f, 0.1f, 0};
    p.color = {1, 0.5f, 0.25f};
    p.colorspread = {0.01f, 0.02f, 0.03f};
    p.colorattrib = 5;
    p.power = 10;
    p.deltapower = 1;
    p.newparticle = 3;
    setName(p.particletexture, "spark.tga");
    p.size = 0.75f;

    for (int l = 0; l < SCX_LIGHTS; ++l) {
        _SCX_LIGHT& L = s.lights[l];
        float b = static_cast<float>(l);
        setName(L.name, "light " + std::to_string(l));
        L.pos = {b, -b, 2 * b};
        L.ambient = {0.01f * b, 0.02f * b, 0.03f * b};
        L.diffuse = {0.1f, 0.2f, 0.3f};
        L.specular = {0.4f, 0.5f, 0.6f};
        // Lights 0 to 2 are on but only 0 and 1 get keys, so light 2 covers the case of an enabled
        // light with a fixed position.
        L.enabled = static_cast<uint8_t>(l < 3);
        if (l < 2) {
            L.poskeycount = 2;
            L.poskeys = heapArray<_SCX_KEYVECTOR>({key(0, b, 0, 0), key(10, b, 1, 0)});
        }
    }
    return s;
}

// The object's material index stays 0 from calloc, which is the one material made here. The face
// indices are not checked against the vertices, and an empty list gives a count of zero with a
// null pointer.
_SCX_SCENE meshScene(const std::vector<_SCX_VECTOR>& vertices, const std::vector<_SCX_FACE>& faces) {
    _SCX_SCENE s{};
    s.majorversion = 1;
    s.minorversion = 2;
    setName(s.name, "mesh");
    s.materialcount = 1;
    s.materials = static_cast<_SCX_MATERIAL*>(std::calloc(1, sizeof(_SCX_MATERIAL)));
    setName(s.materials[0].name, "plain");
    s.objectcount = 1;
    s.objects = static_cast<_SCX_OBJECT*>(std::calloc(1, sizeof(_SCX_OBJECT)));
    _SCX_OBJECT& o = s.objects[0];
    setName(o.name, "mesh object");
    o.visible = 1;
    o.vertexcount = static_cast<int32_t>(vertices.size());
    o.facecount = static_cast<int32_t>(faces.size());
    o.vertices = heapArray(vertices);
    o.faces = heapArray(faces);
    return s;
}

namespace {
BaseApi base;
bool baseStarted = false;
std::string folder;
pid_t owner = 0;
} // namespace

// After a success, later calls return at once. The flag is set last, so a failed start leaves it
// false and the next call tries again from the beginning.
bool sceneBaseStart(std::string* why) {
    if (baseStarted) return true;
    folder = makeTempDir("scene", true);
    if (folder.empty()) {
        *why = "no temporary folder";
        return false;
    }
    // Stored before the exit handler is registered. A forked child inherits this value but has
    // another process id, which is how the handler tells the two apart.
    owner = getpid();
    std::atexit([] {
        // A death test's child leaves its parent's folder alone.
        if (getpid() != owner) return;
        // The error_code form reports a failed removal without throwing; an exception leaving an
        // exit handler would end the process through std::terminate.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    if (!baseStart(&base, {"-v"}, why)) return false;
    bindPlayerToBase(base);
    baseStarted = true;
    return true;
}

// Needs a successful sceneBaseStart first, since folder is empty until then.
std::string sceneLog() {
    return readFile(folder + "/debug.log");
}
