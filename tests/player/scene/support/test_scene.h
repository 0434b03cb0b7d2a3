// Scenes built in memory for the renderer's tests and benchmark: meshes from vectors, materials,
// lights and camera keys. finish() runs the player's own load-time preprocessing on them (face
// normals and centres, neighbours, camera tangents, the volume index pattern), so a test sees the
// arrays a loaded scene would have; then optionally the buffer objects and the particle pool.
#pragma once

#include "scene/scx.h"

#include <deque>
#include <vector>

// An indexed triangle mesh; empty normals, colours or texture coordinates mean the object has none.
struct TestMesh {
    std::vector<_SCX_VECTOR> vertices;
    std::vector<_SCX_FACE> faces;
    std::vector<_SCX_VECTOR> normals;
    std::vector<_SCX_RGB> colors;
    std::vector<_SCX_TEXTCOORD> texcoords;
};

// A square in the plane y = `y` spanning x0..x1 and z0..z1, its front (counter-clockwise) side
// towards -y, normals (0, -1, 0).
TestMesh quadFacingMinusY(float x0, float z0, float x1, float z1, float y = 0.0f);
// A square in the plane z = `z` spanning x0..x1 and y0..y1, front side towards +z, normals (0, 0, 1).
TestMesh quadFacingUp(float x0, float y0, float x1, float y1, float z);
// A closed cube (12 faces) around `centre`, front sides outwards.
TestMesh cubeMesh(_SCX_VECTOR centre, float half);
// A closed sphere of 2 x slices x (stacks - 1) faces, front sides outwards.
TestMesh sphereMesh(int slices, int stacks, float radius);

// A width x height RGB texture of tightly packed texels `rgb`, bottom row first, nearest filtering
// (needs GL); the caller deletes it.
uint32_t testTexture(int width, int height, const uint8_t* rgb);
// A 1 x 1 white RGB texture (needs GL); the caller deletes it.
uint32_t testWhiteTexture();

class TestScene {
  public:
    TestScene();
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    // A material with constant alpha 1, tiling 1, white ambient and diffuse, lighting off.
    int32_t addMaterial();
    _SCX_MATERIAL& material(int32_t i) { return materials_[static_cast<size_t>(i)]; }
    // A visible object of `mesh` with material `material` in pass 0, always drawn, no culling.
    int32_t addObject(const TestMesh& mesh, int32_t material);
    _SCX_OBJECT& object(int32_t i) { return objects_[static_cast<size_t>(i)]; }
    void setObjectKeys(int32_t i, std::vector<_SCX_KEYVECTOR> keys);
    void setCamera(std::vector<_SCX_KEYVECTOR> eye, std::vector<_SCX_KEYVECTOR> target);
    // A camera standing still at `eye` looking at `target`.
    void setFixedCamera(_SCX_VECTOR eye, _SCX_VECTOR target);
    void setLightKeys(int32_t i, std::vector<_SCX_KEYVECTOR> keys);
    _SCX_LIGHT& light(int32_t i) { return scene.lights[i]; }

    // Wires the arrays into `scene` and preprocesses them (maxpass from the objects, face data and
    // neighbours, camera tangents when both tracks have keys, the volume and its index pattern); with
    // `buffers` creates the buffer objects (needs GL), with `particles` > 0 the pool (needs Base). Call once,
    // after every add.
    _SCX_SCENE* finish(bool buffers, int32_t particles = 0);

    _SCX_SCENE scene;

  private:
    struct ObjectArrays {
        TestMesh mesh;
        std::vector<_SCX_VECTOR> facenormals, facecenters;
        std::vector<_SCX_FACE> neighbours;
        std::vector<uint8_t> lightvisible, contour;
        std::vector<_SCX_KEYVECTOR> poskeys;
    };
    std::vector<_SCX_MATERIAL> materials_;
    std::vector<_SCX_OBJECT> objects_;
    std::deque<ObjectArrays> arrays_;
    std::vector<_SCX_KEYVECTOR> camPos_, camTarget_;
    std::vector<_SCX_VECTOR> posEase_, targetEase_;
    std::vector<std::vector<_SCX_KEYVECTOR>> lightKeys_;
    std::vector<_SCX_VECTOR> volume_;
    std::vector<_SCX_FACE> volumeIndex_;
    bool buffers_ = false;
};
