// The importer's test models, written byte by byte: glTF JSON with a binary buffer beside it,
// OBJ and MTL text, and a 4 x 4 PNG texture.
#include "import_fixtures.h"

#include "glider/bytes.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

// The temporary stream closes at the end of the statement, so the file is complete on return.
// Binary mode keeps the line ends as written.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A growing binary buffer of floats and shorts; `view` records one buffer view per block.
struct Blob {
    glider::ByteWriter w;
    // This reference is bound to the writer of the same object, and a copied Blob would still
    // refer to the original's bytes. Pass a Blob by reference, as writeBuffer does.
    std::vector<uint8_t>& bytes = w.data;
    std::string views;
    int count = 0;
    // Appends the floats and returns the index of their buffer view. The start is noted before
    // writing because `view` derives the length from it.
    int add(const std::vector<float>& values) {
        const size_t at = bytes.size();
        for (float v : values)
            w.writeF32LE(v);
        return view(at);
    }
    int addIndices(const std::vector<uint16_t>& values) {
        const size_t at = bytes.size();
        for (uint16_t v : values)
            w.writeU16LE(v);
        // Shorts can end off a four-byte boundary, and floats added next need an aligned offset.
        // Three indices take 6 bytes and get 2 of padding; the cube's 36 take 72 and get none.
        // Padding counts towards the view's length, but the accessor's count keeps it from being
        // read.
        while (bytes.size() % 4)
            bytes.push_back(0);
        return view(at);
    }
    // Describes the bytes from `at` to the current end, so it must be called before anything else
    // is appended. Every entry but the first gets a leading comma, and the old count is returned
    // as the index.
    int view(size_t at) {
        views += std::string(count ? "," : "") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(at) +
                 ",\"byteLength\":" + std::to_string(bytes.size() - at) + "}";
        return count++;
    }
};

// `component` is the glTF element type: 5126 for the float blocks, 5123 for the 16-bit indices.
// `extra` is pasted in as raw JSON and must bring its own leading comma; it carries the bounds
// that glTF demands for positions and animation times.
std::string accessor(int view, int count, const char* type, int component = 5126,
                     const std::string& extra = "") {
    return "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(component) +
           ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra + "}";
}

// A 4 x 4 checker of red and white.
void writeChecker(const std::string& path) {
    uint8_t px[4 * 4 * 3];
    for (int i = 0; i < 16; ++i) {
        // Column plus row decides the colour: pixel 0 is red, pixel 1 white, and pixel 4, which
        // starts the second row, white again.
        const bool red = ((i % 4) + (i / 4)) % 2 == 0;
        px[i * 3 + 0] = 255;
        px[i * 3 + 1] = red ? 0 : 255;
        px[i * 3 + 2] = red ? 0 : 255;
    }
    stbi_write_png(path.c_str(), 4, 4, 3, px, 4 * 3);
}

void writeBuffer(const std::string& path, const Blob& blob) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(blob.bytes.data()),
               static_cast<std::streamsize>(blob.bytes.size()));
}

} // namespace

std::string writeCubeGltf(const std::string& dir) {
    // Six faces of a unit cube around the origin, four corners each, turning outwards.
    std::vector<float> pos, nrm, uv;
    std::vector<uint16_t> idx;
    // Opposite directions are paired, so f / 2 gives the axis and the sign of the entry gives the
    // side.
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const float* n = axes[f];
        // Two unit directions in the face's plane with u x v = n.
        const int k = f / 2, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        float u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
        // For +x, u is y and v is z, whose cross product is +x. For -x the two are swapped, which
        // turns the product round. Without the swap three faces would wind inwards.
        u[n[k] > 0 ? k1 : k2] = 1;
        v[n[k] > 0 ? k2 : k1] = 1;
        // The corners run counter-clockwise as seen from outside, the front side in glTF.
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 3; ++k) {
                // Half the normal plus half a step along each plane direction: the first corner of
                // the +x face is (0.5, -0.5, -0.5). Corners are not shared between faces, since
                // each face needs its own normal.
                pos.push_back(0.5f * (n[k] + su[c] * u[k] + sv[c] * v[k]));
                nrm.push_back(n[k]);
            }
            uv.push_back(su[c] > 0 ? 1.0f : 0.0f);
            // Flipped because glTF counts texture rows from the top, so the lower corners get 1.
            uv.push_back(sv[c] > 0 ? 0.0f : 1.0f);
        }
        const uint16_t b = static_cast<uint16_t>(f * 4);
        // Two triangles share the diagonal from corner 0 to corner 2; face 1 gives 4, 5, 6 and 4,
        // 6, 7.
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            idx.push_back(static_cast<uint16_t>(b + i));
    }
    Blob blob;
    // The order of these calls matters: the JSON lists its accessors in the same order, and the
    // mesh and the animation refer to them by fixed numbers, 0 to 3 here and 4 and 5 for the next
    // two blocks.
    const int vPos = blob.add(pos), vNrm = blob.add(nrm), vUv = blob.add(uv), vIdx = blob.addIndices(idx);
    // Two key times and two positions: node 2, the lamp, moves from its resting place (2, 3, 0) to
    // (2, 3, 4) in one second.
    const int vTime = blob.add({0.0f, 1.0f}), vRise = blob.add({2, 3, 0, 2, 3, 4});
    writeBuffer(dir + "/cube.bin", blob);
    writeChecker(dir + "/checker.png");
    // Built only after the last block is added, because it embeds the view list and the total byte
    // length.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0,1,2]}],"
        "\"extensionsUsed\":[\"KHR_lights_punctual\"],"
        "\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[{\"name\":\"Lamp\",\"type\":\"point\","
        "\"color\":[1,0.5,0.25],\"intensity\":1}]}},"
        "\"nodes\":[{\"name\":\"Cube\",\"mesh\":0},"
        "{\"name\":\"Eye\",\"camera\":0,\"translation\":[0,1,5]},"
        "{\"name\":\"Lamp\",\"translation\":[2,3,0],\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}}}],"
        "\"cameras\":[{\"name\":\"Eye\",\"type\":\"perspective\",\"perspective\":{\"yfov\":0.8,"
        "\"aspectRatio\":1.3333333,\"znear\":0.5,\"zfar\":200}}],"
        "\"meshes\":[{\"name\":\"CubeMesh\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,"
        "\"TEXCOORD_0\":2},\"indices\":3,\"material\":0}]}],"
        "\"materials\":[{\"name\":\"Checker\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},"
        "\"metallicFactor\":0}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"checker.png\"}],"
        "\"animations\":[{\"name\":\"Rise\",\"samplers\":[{\"input\":4,\"output\":5,\"interpolation\":"
        "\"LINEAR\"}],"
        "\"channels\":[{\"sampler\":0,\"target\":{\"node\":2,\"path\":\"translation\"}}]}],"
        "\"accessors\":[" +
        accessor(vPos, 24, "VEC3", 5126, ",\"min\":[-0.5,-0.5,-0.5],\"max\":[0.5,0.5,0.5]") + "," +
        accessor(vNrm, 24, "VEC3") + "," + accessor(vUv, 24, "VEC2") + "," +
        accessor(vIdx, 36, "SCALAR", 5123) + "," +
        accessor(vTime, 2, "SCALAR", 5126, ",\"min\":[0],\"max\":[1]") + "," + accessor(vRise, 2, "VEC3") +
        "],\"bufferViews\":[" + blob.views +
        "],\"buffers\":[{\"uri\":\"cube.bin\",\"byteLength\":" + std::to_string(blob.bytes.size()) + "}]}";
    writeText(dir + "/cube.gltf", json);
    return dir + "/cube.gltf";
}

std::string writeTwoMaterialObj(const std::string& dir) {
    // Red sets ambient, specular and shininess, while Glass gives only a diffuse colour and an
    // opacity of 0.5, so a reader must cope with absent entries. The OBJ names this file without a
    // folder, so both must stay together.
    writeText(dir + "/two.mtl", "newmtl Red\nKd 1 0 0\nKa 0.2 0 0\nKs 0.5 0.5 0.5\nNs 40\n\n"
                                "newmtl Glass\nKd 0.2 0.4 1\nd 0.5\n");
    // Two unit quads side by side in the model's ground plane (y up), facing up.
    writeText(dir + "/two.obj", "mtllib two.mtl\n"
                                "v 0 0 0\nv 1 0 0\nv 1 0 -1\nv 0 0 -1\nv 2 0 0\nv 2 0 -1\n"
                                "vn 0 1 0\n"
                                "o Floor\nusemtl Red\nf 1//1 2//1 3//1 4//1\n"
                                "usemtl Glass\nf 2//1 5//1 6//1 3//1\n");
    // Both quads belong to the object Floor and share vertices 2 and 3, so the material changes
    // within one object.
    return dir + "/two.obj";
}

// A single triangle without normals or indices, carrying a second texture coordinate set, a morph
// target and a normal map.
std::string writeOddGltf(const std::string& dir) {
    Blob blob;
    // The second coordinate set is the first halved, so the two can be told apart. The morph block
    // holds offsets, not positions: each corner moves by 1 along z.
    const int vPos = blob.add({0, 0, 0, 1, 0, 0, 0, 1, 0}), vUv0 = blob.add({0, 0, 1, 0, 0, 1}),
              vUv1 = blob.add({0, 0, 0.5f, 0, 0, 0.5f}), vMorph = blob.add({0, 0, 1, 0, 0, 1, 0, 0, 1});
    writeBuffer(dir + "/odd.bin", blob);
    // The checker serves as the normal map too; its pixels are not meaningful normals.
    writeChecker(dir + "/bumps.png");
    // The accessors follow the order of the blocks above, 0 to 3. A morph weight of 0 leaves the
    // triangle in its unmoved shape.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"name\":\"Odd\",\"mesh\":0}],"
        "\"meshes\":[{\"name\":\"OddMesh\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1,"
        "\"TEXCOORD_1\":2},\"targets\":[{\"POSITION\":3}],\"material\":0}],\"weights\":[0]}],"
        "\"materials\":[{\"name\":\"Bumpy\",\"normalTexture\":{\"index\":0}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"bumps.png\"}],"
        "\"accessors\":[" +
        accessor(vPos, 3, "VEC3", 5126, ",\"min\":[0,0,0],\"max\":[1,1,0]") + "," +
        accessor(vUv0, 3, "VEC2") + "," + accessor(vUv1, 3, "VEC2") + "," +
        accessor(vMorph, 3, "VEC3", 5126, ",\"min\":[0,0,1],\"max\":[0,0,1]") + "],\"bufferViews\":[" +
        blob.views +
        "],\"buffers\":[{\"uri\":\"odd.bin\",\"byteLength\":" + std::to_string(blob.bytes.size()) + "}]}";
    writeText(dir + "/odd.gltf", json);
    return dir + "/odd.gltf";
}
