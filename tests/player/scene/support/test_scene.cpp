// Scenes built in memory for the renderer's tests and benchmark.
#include "test_scene.h"

#include "startup/base.h"
#include "startup/gl.h"

#include <cmath>
#include <numbers>
#include <utility>

// The corners run counter-clockwise seen from the -y side as long as x0 < x1 and z0 < z1. Swapping
// one pair turns the winding round, while the stored normals still point to -y.
TestMesh quadFacingMinusY(float x0, float z0, float x1, float z1, float y) {
    TestMesh m;
    m.vertices = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    m.faces = {{0, 1, 2}, {2, 3, 0}};
    m.normals.assign(4, _SCX_VECTOR{0, -1, 0});
    return m;
}

// Same layout in the xy plane: with x0 < x1 and y0 < y1 the winding agrees with the +z normals.
TestMesh quadFacingUp(float x0, float y0, float x1, float y1, float z) {
    TestMesh m;
    m.vertices = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    m.faces = {{0, 1, 2}, {2, 3, 0}};
    m.normals.assign(4, _SCX_VECTOR{0, 0, 1});
    return m;
}

// Bits 0, 1 and 2 of a corner's index choose the + side in x, y and z, so corner 5 (binary 101)
// lies at +x, -y, +z. The sides share these eight corners, which lets the neighbour search match
// edges by index. No normals are filled in, so addObject leaves hasnormals at 0.
TestMesh cubeMesh(_SCX_VECTOR c, float h) {
    TestMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({c.x + (i & 1 ? h : -h), c.y + (i & 2 ? h : -h), c.z + (i & 4 ? h : -h)});
    // Each side as four corners counter-clockwise seen from outside.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& s : sides) {
        m.faces.push_back({s[0], s[1], s[2]});
        m.faces.push_back({s[2], s[3], s[0]});
    }
    return m;
}

// Needs at least 3 slices and 2 stacks; with one stack there is no ring for the caps to use. The
// result has 2 + (stacks - 1) * slices vertices and 2 * slices * (stacks - 1) faces: 4 slices and
// 3 stacks give 10 and 16.
TestMesh sphereMesh(int slices, int stacks, float radius) {
    TestMesh m;
    const double pi = std::numbers::pi;
    m.vertices.push_back({0, 0, radius}); // north pole: 0
    for (int i = 1; i < stacks; ++i) {
        const double theta = pi * i / stacks;
        for (int j = 0; j < slices; ++j) {
            const double phi = 2 * pi * j / slices;
            m.vertices.push_back({static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                                  static_cast<float>(radius * std::sin(theta) * std::sin(phi)),
                                  static_cast<float>(radius * std::cos(theta))});
        }
    }
    const int south = static_cast<int>(m.vertices.size());
    m.vertices.push_back({0, 0, -radius});
    // Ring 1 starts at index 1, right after the north pole. The modulo closes each ring on its own
    // first vertex instead of a duplicate: with 4 slices, ring(2, 4) is 5, the same as ring(2, 0).
    auto ring = [&](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
    for (int j = 0; j < slices; ++j)
        m.faces.push_back({0, ring(1, j), ring(1, j + 1)});
    // With two stacks this loop does not run and both caps meet at the single ring.
    for (int i = 1; i + 1 < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            m.faces.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            m.faces.push_back({ring(i + 1, j + 1), ring(i, j + 1), ring(i, j)});
        }
    }
    // Takes j + 1 before j, the reverse of the north cap, so that the faces still wind
    // counter-clockwise seen from outside.
    for (int j = 0; j < slices; ++j)
        m.faces.push_back({south, ring(stacks - 1, j + 1), ring(stacks - 1, j)});
    return m;
}

// Expects width * height * 3 bytes and leaves the new texture bound. The caller owns the name.
uint32_t testTexture(int width, int height, const uint8_t* rgb) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed. Under the default alignment of 4, a row 3 pixels wide would be read
    // as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The default minifying filter needs mipmaps, and only level 0 is uploaded, so without this
    // the texture would be incomplete. Nearest sampling also keeps texel colours unblended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return name;
}

uint32_t testWhiteTexture() {
    const uint8_t white[3] = {255, 255, 255};
    return testTexture(1, 1, white);
}

TestScene::TestScene() : scene{} {
    scene.camerafov = static_cast<float>(std::numbers::pi / 2);
    scene.cameranear = 1.0f;
    scene.camerafar = 100000.0f;
    scene.culldistance = 1000.0f;
    scene.volumeextrusion = 1000.0f;
    scene.shadowfactor = 0.5f;
    // One slot per light from the start, because setLightKeys and finish index this list without a
    // check.
    lightKeys_.resize(SCX_LIGHTS);
}

// After finish(true) the GL context must still be current here, as the buffer names are deleted
// through it. Without buffers only the particles are released.
TestScene::~TestScene() {
    if (scene.particles && SYS_MemFree) SYS_MemFree(&scene.particles);
    if (!buffers_ || !glDeleteBuffersARB) return;
    auto drop = [](int32_t& name) {
        GLuint n = static_cast<GLuint>(name);
        if (n) glDeleteBuffersARB(1, &n);
        name = 0;
    };
    for (_SCX_OBJECT& o : objects_) {
        drop(o.vertexbuffer);
        drop(o.indexbuffer);
        drop(o.normalbuffer);
        drop(o.texcoordbuffer);
    }
    drop(scene.volumebuffer);
    drop(scene.volumeindexbuffer);
}

// Returns an index to hold on to: adding another material can move the stored ones and leave
// references dangling.
int32_t TestScene::addMaterial() {
    _SCX_MATERIAL m{};
    m.constantalpha = 1.0f;
    m.utile = m.vtile = 1.0f;
    m.ambient = m.diffuse = _SCX_RGB{1, 1, 1};
    m.texturebits = 24;
    materials_.push_back(m);
    return static_cast<int32_t>(materials_.size() - 1);
}

// arrays_ and objects_ grow together, so one index serves both. The object's pointers stay null
// until finish, since later additions could move the storage they would point at.
int32_t TestScene::addObject(const TestMesh& mesh, int32_t material) {
    ObjectArrays& a = arrays_.emplace_back();
    a.mesh = mesh;
    a.facenormals.assign(mesh.faces.size(), _SCX_VECTOR{0, 0, 0});
    a.facecenters.assign(mesh.faces.size(), _SCX_VECTOR{0, 0, 0});
    a.neighbours.assign(mesh.faces.size(), _SCX_FACE{-1, -1, -1});
    a.lightvisible.assign(mesh.faces.size(), 0);
    a.contour.assign(mesh.faces.size() * 3, 0);

    _SCX_OBJECT o{};
    o.visible = 1;
    o.material = material;
    o.vertexcount = static_cast<int32_t>(mesh.vertices.size());
    o.facecount = static_cast<int32_t>(mesh.faces.size());
    // The flags are taken from the mesh as it is now, so normals, colours and texture coordinates
    // must be in it before this call.
    o.hasnormals = !mesh.normals.empty();
    o.hascolors = !mesh.colors.empty();
    o.hastexcoords = !mesh.texcoords.empty();
    objects_.push_back(o);
    return static_cast<int32_t>(objects_.size() - 1);
}

void TestScene::setObjectKeys(int32_t i, std::vector<_SCX_KEYVECTOR> keys) {
    arrays_[static_cast<size_t>(i)].poskeys = std::move(keys);
}

void TestScene::setCamera(std::vector<_SCX_KEYVECTOR> eye, std::vector<_SCX_KEYVECTOR> target) {
    camPos_ = std::move(eye);
    camTarget_ = std::move(target);
}

// A single key at time 0 holds for all times.
void TestScene::setFixedCamera(_SCX_VECTOR eye, _SCX_VECTOR target) {
    setCamera({{0, eye.x, eye.y, eye.z}}, {{0, target.x, target.y, target.z}});
}

void TestScene::setLightKeys(int32_t i, std::vector<_SCX_KEYVECTOR> keys) {
    lightKeys_[static_cast<size_t>(i)] = std::move(keys);
}

// Call this after the objects, materials and keys are in place: it stores raw pointers into the
// vectors, and a later addition can invalidate them. The returned pointer is to the member scene
// and lasts as long as this TestScene.
_SCX_SCENE* TestScene::finish(bool buffers, int32_t particles) {
    scene.materialcount = static_cast<int32_t>(materials_.size());
    scene.materials = materials_.empty() ? nullptr : materials_.data();
    scene.objectcount = static_cast<int32_t>(objects_.size());
    scene.objects = objects_.empty() ? nullptr : objects_.data();

    int64_t totalFaces = 0;
    scene.maxpass = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        _SCX_OBJECT& o = objects_[i];
        ObjectArrays& a = arrays_[i];
        auto ptr = [](auto& v) { return v.empty() ? nullptr : v.data(); };
        o.vertices = ptr(a.mesh.vertices);
        o.faces = ptr(a.mesh.faces);
        // Shares the face list, so vertices at the same position but with different indices are
        // not treated as one when neighbours are sought.
        o.weldedfaces = o.faces;
        o.normals = ptr(a.mesh.normals);
        o.colors = ptr(a.mesh.colors);
        o.texcoords = ptr(a.mesh.texcoords);
        o.facenormals = ptr(a.facenormals);
        o.facecenters = ptr(a.facecenters);
        o.neighbours = ptr(a.neighbours);
        o.lightvisible = ptr(a.lightvisible);
        o.contour = ptr(a.contour);
        o.poskeys = ptr(a.poskeys);
        o.poskeycount = static_cast<int32_t>(a.poskeys.size());
        // The load-time preprocessing, as scxParseScene runs it on a loaded object.
        scxComputeFaceData(&o);
        scxComputeNeighbours(&o);
        if (o.passno > scene.maxpass) scene.maxpass = o.passno;
        totalFaces += o.facecount;
    }

    scene.camposkeycount = static_cast<int32_t>(camPos_.size());
    scene.camtargetkeycount = static_cast<int32_t>(camTarget_.size());
    scene.camposkeys = camPos_.empty() ? nullptr : camPos_.data();
    scene.camtargetkeys = camTarget_.empty() ? nullptr : camTarget_.data();
    // The ease arrays hold one entry per key and are computed only when both tracks have keys.
    if (!camPos_.empty() && !camTarget_.empty()) {
        posEase_.assign(camPos_.size(), _SCX_VECTOR{0, 0, 0});
        targetEase_.assign(camTarget_.size(), _SCX_VECTOR{0, 0, 0});
        scene.camposease = posEase_.data();
        scene.camtargetease = targetEase_.data();
        scxComputeCameraEase(&scene);
    }
    for (int i = 0; i < SCX_LIGHTS; ++i) {
        std::vector<_SCX_KEYVECTOR>& k = lightKeys_[static_cast<size_t>(i)];
        scene.lights[i].poskeycount = static_cast<int32_t>(k.size());
        scene.lights[i].poskeys = k.empty() ? nullptr : k.data();
    }

    // Twelve vertices and six index triangles for each face of the scene: a lone cube with 12
    // faces gets 144 and 72.
    volume_.assign(static_cast<size_t>(totalFaces) * 12, _SCX_VECTOR{0, 0, 0});
    volumeIndex_.assign(static_cast<size_t>(totalFaces) * 6, _SCX_FACE{0, 0, 0});
    scene.volume = volume_.empty() ? nullptr : volume_.data();
    scene.volumeindex = volumeIndex_.empty() ? nullptr : volumeIndex_.data();
    scxFillVolumeIndex(&scene, static_cast<int32_t>(totalFaces));

    if (buffers) {
        scxCreateBuffers(&scene);
        // Remembered for the destructor, which touches GL only when buffers were made.
        buffers_ = true;
    }
    if (particles > 0) scxInitParticles(&scene, particles);
    return &scene;
}
