// The scene reader and check on the C heap: a full scene written and read back, the descriptions
// of the arrays, the edge cases of the chunk loop and every damaged form, each skipped or rejected
// with its one log line.
#include "scene_support.h"

#include <glider/bytes.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

namespace {

// Records compared with their pointers and GL names cleared.
_SCX_OBJECT plainObject(_SCX_OBJECT o) {
    // The record is passed by value, so clearing it here leaves the scene's own pointers in place
    // for ScxFree. Addresses differ between a scene and its copy read from bytes, and would fail a
    // byte comparison.
    o.faces = o.weldedfaces = o.neighbours = nullptr;
    o.vertices = o.normals = o.facenormals = o.facecenters = nullptr;
    o.colors = nullptr;
    o.texcoords = nullptr;
    o.poskeys = nullptr;
    o.lightvisible = o.contour = nullptr;
    return o;
}
_SCX_LIGHT plainLight(_SCX_LIGHT l) {
    l.poskeys = nullptr;
    return l;
}

// Compares whole records bit for bit, padding included, so T must be a plain record. Floats count
// as equal only with the same bits: 0.0 and -0.0 differ.
template <typename T> bool sameBytes(const T& x, const T& y) {
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// A count of 0 or less means equal without a look at the pointers, so callers pass 0 for an array
// the original lacks. With a positive count a null on either side is a mismatch and not a crash.
template <typename T> bool sameArray(const T* x, const T* y, int32_t n) {
    if (n <= 0) return true;
    return x && y && std::memcmp(x, y, sizeof(T) * static_cast<size_t>(n)) == 0;
}

// One load from bytes to cleanup: the constructor reads and, if that worked, checks; the
// destructor frees. The code tells whether the scene is worth looking at, and the recorder holds
// what was logged on the way. It must not be copied, or two destructors would free the same
// arrays.
struct Read {
    Recorder rec;
    // Zeroed, so the destructor has a defined scene to free even when the read stops at its first
    // chunk.
    _SCX_SCENE scene{};
    int code = 0;
    std::string why;
    // Objects the check refused; it stays 0 when the read failed, since the check is not run then.
    int rejected = 0;

    Read(const std::vector<uint8_t>& bytes, const char* file = "data\\test.scx") {
        ScxHooks h = rec.hooks();
        code = ScxRead(bytes.data(), bytes.size(), &scene, h, file, &why);
        if (code == 0) rejected = ScxCheck(&scene, h, file);
    }
    // The hooks come from the same recorder the scene was loaded with, so its arrays go back the
    // way they came.
    ~Read() { ScxFree(&scene, rec.hooks()); }
};

// Chunk builders for hand-made files.
void i32Chunk(std::vector<uint8_t>* out, uint8_t kind, int32_t v, int32_t index = 0) {
    glider::ByteWriter w;
    w.writeI32LE(v);
    ScxAppendChunk(out, SCX_TYPE_LONGINT, kind, 1, index, w.data.data(), w.data.size());
}
void u8Chunk(std::vector<uint8_t>* out, uint8_t kind, uint8_t v, int32_t index = 0) {
    ScxAppendChunk(out, SCX_TYPE_BYTE, kind, 1, index, &v, 1);
}
// The payload is a length byte followed by the characters.
void nameChunk(std::vector<uint8_t>* out, uint8_t kind, const std::string& s, int32_t index = 0) {
    glider::ByteWriter w;
    w.writeShortString(s);
    ScxAppendChunk(out, SCX_TYPE_STRING, kind, 1, index, w.data.data(), w.data.size());
}
// The count in the header is the number of faces, 12 payload bytes each. An empty list gives a
// chunk with count 0 and no payload.
void facesChunk(std::vector<uint8_t>* out, uint8_t kind, const std::vector<_SCX_FACE>& f, int32_t index) {
    glider::ByteWriter w;
    for (const _SCX_FACE& x : f) {
        w.writeI32LE(x.a);
        w.writeI32LE(x.b);
        w.writeI32LE(x.c);
    }
    ScxAppendChunk(out, SCX_TYPE_FACE, kind, static_cast<int32_t>(f.size()), index, w.data.data(),
                   w.data.size());
}
void vectorsChunk(std::vector<uint8_t>* out, uint8_t kind, const std::vector<_SCX_VECTOR>& v, int32_t index) {
    glider::ByteWriter w;
    for (const _SCX_VECTOR& x : v) {
        w.writeF32LE(x.x);
        w.writeF32LE(x.y);
        w.writeF32LE(x.z);
    }
    ScxAppendChunk(out, SCX_TYPE_VECTOR, kind, static_cast<int32_t>(v.size()), index, w.data.data(),
                   w.data.size());
}

// The head of a hand-made 1.2 file: versions, name, one material, `objects` objects.
std::vector<uint8_t> head(int32_t objects = 1, uint8_t minor = 2) {
    // The counts come last here but before whatever a test appends: a chunk with a material or
    // object index is skipped until its count has come.
    std::vector<uint8_t> b;
    u8Chunk(&b, SCX_KIND_MAJORVERSION, 1);
    u8Chunk(&b, SCX_KIND_MINORVERSION, minor);
    nameChunk(&b, SCX_KIND_SCENENAME, "hand");
    i32Chunk(&b, SCX_KIND_MATERIALCOUNT, 1);
    i32Chunk(&b, SCX_KIND_OBJECTCOUNT, objects);
    return b;
}

// One good triangle object at `index`.
void triangle(std::vector<uint8_t>* b, int32_t index, const std::string& name = "tri") {
    // Five chunks. The reader takes a later chunk for the same field or array over an earlier one,
    // so tests spoil this object by appending to it.
    nameChunk(b, SCX_KIND_OBJ_NAME, name, index);
    i32Chunk(b, SCX_KIND_OBJ_VERTEXCOUNT, 3, index);
    i32Chunk(b, SCX_KIND_OBJ_FACECOUNT, 1, index);
    vectorsChunk(b, SCX_KIND_OBJ_VERTICES, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, index);
    facesChunk(b, SCX_KIND_OBJ_FACES, {{0, 1, 2}}, index);
}

TEST(SceneRead, FullSceneRoundTrip) {
    _SCX_SCENE original = fullScene();
    std::vector<uint8_t> bytes = ScxWrite(original);
    Read r(bytes);
    ASSERT_EQ(r.code, 0) << r.why;
    EXPECT_EQ(r.rejected, 0) << r.rec.all();
    // A whole file must load silently; a line here means the writer and the reader disagree.
    EXPECT_TRUE(r.rec.lines.empty()) << r.rec.all();
    const _SCX_SCENE& s = r.scene;
    EXPECT_EQ(s.majorversion, 1);
    EXPECT_EQ(s.minorversion, 2);
    EXPECT_STREQ(s.name, "full scene");
    EXPECT_EQ(s.camerafov, original.camerafov);
    EXPECT_EQ(s.cameranear, original.cameranear);
    EXPECT_EQ(s.camerafar, original.camerafar);
    EXPECT_EQ(s.culldistance, original.culldistance);
    EXPECT_EQ(s.shadowfactor, original.shadowfactor);
    EXPECT_EQ(s.camposkeycount, 3);
    EXPECT_EQ(s.camtargetkeycount, 2);
    EXPECT_TRUE(sameArray(s.camposkeys, original.camposkeys, 3));
    EXPECT_TRUE(sameArray(s.camtargetkeys, original.camtargetkeys, 2));
    ASSERT_EQ(s.materialcount, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(sameBytes(s.materials[i], original.materials[i])) << "material " << i;
    ASSERT_EQ(s.objectcount, 3);
    for (int i = 0; i < 3; ++i) {
        const _SCX_OBJECT &a = s.objects[i], &b = original.objects[i];
        // With the pointers cleared, one comparison covers the name, counts, flags and other plain
        // fields of the record.
        EXPECT_TRUE(sameBytes(plainObject(a), plainObject(b))) << "object " << i;
        EXPECT_TRUE(sameArray(a.vertices, b.vertices, b.vertexcount)) << "object " << i;
        EXPECT_TRUE(sameArray(a.faces, b.faces, b.facecount)) << "object " << i;
        // Welded faces are optional. Count 0 makes the comparison pass when the original has none,
        // so the check after it compares their presence.
        EXPECT_TRUE(sameArray(a.weldedfaces, b.weldedfaces, b.weldedfaces ? b.facecount : 0))
            << "object " << i;
        EXPECT_EQ(a.weldedfaces != nullptr, b.weldedfaces != nullptr);
        EXPECT_TRUE(sameArray(a.normals, b.normals, b.normals ? b.vertexcount : 0));
        EXPECT_TRUE(sameArray(a.texcoords, b.texcoords, b.texcoords ? b.vertexcount : 0));
        EXPECT_TRUE(sameArray(a.colors, b.colors, b.colors ? b.vertexcount : 0));
        EXPECT_TRUE(sameArray(a.poskeys, b.poskeys, b.poskeycount));
        // The writer computed the neighbours the records lacked.
        if (b.facecount > 0) {
            ASSERT_NE(a.neighbours, nullptr);
            // Neighbours are found by welded corners where the object has them, otherwise by its
            // faces, so the expected answers start from the same choice. The end pointer is the
            // start plus facecount.
            std::vector<_SCX_FACE> welded(b.weldedfaces ? b.weldedfaces : b.faces,
                                          (b.weldedfaces ? b.weldedfaces : b.faces) + b.facecount);
            std::vector<_SCX_FACE> expected = referenceNeighbours(welded);
            EXPECT_TRUE(sameArray(a.neighbours, expected.data(), b.facecount)) << "object " << i;
        }
    }
    for (int l = 0; l < SCX_LIGHTS; ++l) {
        EXPECT_TRUE(sameBytes(plainLight(s.lights[l]), plainLight(original.lights[l]))) << "light " << l;
        EXPECT_TRUE(
            sameArray(s.lights[l].poskeys, original.lights[l].poskeys, original.lights[l].poskeycount));
    }
    // And the scene read back writes the same bytes.
    EXPECT_EQ(ScxWrite(r.scene), bytes);
    ScxFree(&original, ScxDefaultHooks());
}

TEST(SceneRead, WriterOrderAndVersion11WithoutNeighbours) {
    _SCX_SCENE original = fullScene();
    ScxWriteOptions old;
    // Minor version 1 without neighbour chunks: the reader has to leave the neighbour pointers
    // null.
    old.minorversion = 1;
    old.neighbours = false;
    std::vector<uint8_t> bytes = ScxWrite(original, old);
    // The version chunks come first.
    ASSERT_GE(bytes.size(), 42u);
    // A one-byte chunk takes 21 bytes: a 20-byte header, with the kind at offset 3, then the
    // payload. The minor version's value is thus byte 21 + 20 = 41, the last of the 42 asked for
    // above.
    EXPECT_EQ(bytes[3], SCX_KIND_MAJORVERSION);
    EXPECT_EQ(bytes[21 + 3], SCX_KIND_MINORVERSION);
    EXPECT_EQ(bytes[21 + 20], 1);
    Read r(bytes);
    ASSERT_EQ(r.code, 0);
    for (int i = 0; i < r.scene.objectcount; ++i)
        EXPECT_EQ(r.scene.objects[i].neighbours, nullptr);
    ScxFree(&original, ScxDefaultHooks());
}

TEST(SceneRead, ArrayDescriptions) {
    _SCX_SCENE original = fullScene();
    Read r(ScxWrite(original));
    ASSERT_EQ(r.code, 0);
    // One entry for each array the reader creates, in the order they come, built from the scene
    // name and the object's name or the light's number. The third object and lights 2 to 7 bring
    // no arrays and so no entry. The match is letter for letter, 'orignal' included.
    const std::vector<std::string> expected = {
        "full scene camera positions",
        "full scene camera target positions",
        "full scene materials",
        "full scene objects",
        "full scene quad vertex vectors",
        "full scene quad face list",
        "full scene quad UV coordinates",
        "full scene quad vertex normals",
        "full scene quad connectivity list",
        "full scene tetra vertex vectors",
        "full scene tetra face list",
        "full scene tetra vertex color list",
        "full scene tetra position vectors",
        "full scene tetra connectivity list",
        "full scene tetra orignal face list",
        "full scene light 0 light positions",
        "full scene light 1 light positions",
    };
    EXPECT_EQ(r.rec.descriptions, expected);
    ScxFree(&original, ScxDefaultHooks());
}

TEST(SceneRead, ALaterNameChangesOnlyLaterDescriptions) {
    std::vector<uint8_t> b = head();
    nameChunk(&b, SCX_KIND_OBJ_NAME, "early", 0);
    i32Chunk(&b, SCX_KIND_OBJ_VERTEXCOUNT, 3, 0);
    vectorsChunk(&b, SCX_KIND_OBJ_VERTICES, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0);
    nameChunk(&b, SCX_KIND_OBJ_NAME, "late", 0);
    i32Chunk(&b, SCX_KIND_OBJ_FACECOUNT, 1, 0);
    facesChunk(&b, SCX_KIND_OBJ_FACES, {{0, 1, 2}}, 0);
    Read r(b);
    ASSERT_EQ(r.code, 0);
    // Entries 0 and 1 belong to the material and object arrays, made when the counts from head()
    // were read.
    EXPECT_EQ(r.rec.descriptions[2], "hand early vertex vectors");
    EXPECT_EQ(r.rec.descriptions[3], "hand late face list");
    EXPECT_STREQ(r.scene.objects[0].name, "late");
}

TEST(SceneRead, CountsOnlyFile) {
    std::vector<uint8_t> b;
    u8Chunk(&b, SCX_KIND_MAJORVERSION, 1);
    u8Chunk(&b, SCX_KIND_MINORVERSION, 2);
    nameChunk(&b, SCX_KIND_SCENENAME, "empty");
    // A count of 0 is accepted without a line and creates nothing: the pointers stay null and no
    // description is recorded.
    i32Chunk(&b, SCX_KIND_MATERIALCOUNT, 0);
    i32Chunk(&b, SCX_KIND_OBJECTCOUNT, 0);
    Read r(b);
    ASSERT_EQ(r.code, 0);
    EXPECT_STREQ(r.scene.name, "empty");
    EXPECT_EQ(r.scene.materialcount, 0);
    EXPECT_EQ(r.scene.objectcount, 0);
    EXPECT_EQ(r.scene.materials, nullptr);
    EXPECT_EQ(r.scene.objects, nullptr);
    EXPECT_TRUE(r.rec.descriptions.empty());
    EXPECT_TRUE(r.rec.lines.empty());
    // The empty file is a scene too.
    Read none(std::vector<uint8_t>{});
    EXPECT_EQ(none.code, 0);
}

TEST(SceneRead, GarbageBetweenChunksUnknownKindAndIgnoredKinds) {
    std::vector<uint8_t> b = head();
    // Twelve bytes are three whole 4-byte groups, so none is cut short. The first has 'Z', '!' one
    // byte in, and the third starts with 'Z' but goes on with 'Y', so neither opens a chunk.
    const uint8_t garbage[12] = {'x', 'Z', '!', 3, 0, 0, 0, 0, 'Z', 'Y', 1, 2};
    b.insert(b.end(), garbage, garbage + sizeof garbage);
    i32Chunk(&b, 85, 7);  // unknown kind: read past
    i32Chunk(&b, 200, 7); // unknown kind
    i32Chunk(&b, SCX_KIND_CHUNKCOUNT, 99);
    i32Chunk(&b, SCX_KIND_OBJ_ROTKEYCOUNT, 5, 77); // ignored, its index not even looked at
    triangle(&b, 0);
    Read r(b);
    ASSERT_EQ(r.code, 0) << r.why;
    EXPECT_TRUE(r.rec.lines.empty()) << r.rec.all();
    EXPECT_EQ(r.rejected, 0);
    // The triangle follows the garbage and the ignored chunks, so its face shows that the reader
    // found its place again.
    EXPECT_EQ(r.scene.objects[0].facecount, 1);
    ASSERT_NE(r.scene.objects[0].faces, nullptr);
    EXPECT_EQ(r.scene.objects[0].faces[0].c, 2);
}

TEST(SceneRead, TypeAndSizeDisagreeing) {
    std::vector<uint8_t> b = head();
    // Kind 7 (camerafov, a Single) sent as a LongInt chunk of count 2 but 4 bytes: the corruption
    // line, then the 4 bytes are applied.
    glider::ByteWriter w;
    // Two LongInts would be 8 bytes, which is what disagrees with the 4 sent; the camera field
    // itself needs just 4.
    w.writeF32LE(1.25f);
    ScxAppendChunk(&b, SCX_TYPE_LONGINT, SCX_KIND_CAMERAFOV, 2, 0, w.data.data(), 4);
    // Vertices sent with type code 4 and count 9 for 3 vectors: same bytes, applied.
    glider::ByteWriter v;
    for (float f : {0.f, 0.f, 0.f, 2.f, 0.f, 0.f, 0.f, 2.f, 0.f})
        v.writeF32LE(f);
    i32Chunk(&b, SCX_KIND_OBJ_VERTEXCOUNT, 3, 0);
    // Nine singles of 4 bytes are 36 bytes, the same as three vectors of 12. Count, type and size
    // agree here, so no second corruption line comes.
    ScxAppendChunk(&b, SCX_TYPE_SINGLE, SCX_KIND_OBJ_VERTICES, 9, 0, v.data.data(), v.data.size());
    Read r(b);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.rec.count("Chunk size corruption !"), 1) << r.rec.all();
    EXPECT_EQ(r.rec.lines[0], "Chunk size corruption !");
    EXPECT_EQ(r.scene.camerafov, 1.25f);
    ASSERT_NE(r.scene.objects[0].vertices, nullptr);
    EXPECT_EQ(r.scene.objects[0].vertices[2].y, 2.0f);
}

TEST(SceneRead, AVersion11FileKeepsItsNeighboursForTheLoaderToReplace) {
    std::vector<uint8_t> b = head(1, 1);
    triangle(&b, 0);
    // With one face these indices are far out of range; in a version 1.2 file the check would
    // reject the object for them.
    facesChunk(&b, SCX_KIND_OBJ_NEIGHBOURS, {{55, 66, 77}}, 0);
    Read r(b);
    ASSERT_EQ(r.code, 0);
    // Not trusted, so not checked: the preprocessing computes them again.
    EXPECT_EQ(r.rejected, 0) << r.rec.all();
    EXPECT_TRUE(ScxComputesNeighbours(r.scene));
}

// ---- Chunks skipped with one line each -----------------------------------------------------

struct SkipCase {
    const char* name;
    // Appends one bad chunk to a file that is good up to there.
    std::function<void(std::vector<uint8_t>*)> add;
    const char* line; // what the one log line says
};

// Each row carries one reason to skip a chunk. The ranges in the expected lines follow from
// head(): one material and one object leave index 0 as the only valid one, hence 0..0; the lights
// are a fixed eight, 0..7.
std::vector<SkipCase> skipCases() {
    return {
        {"packed chunk",
         [](std::vector<uint8_t>* b) {
             const uint8_t packed[6] = {1, 2, 3, 4, 5, 6};
             // The last argument is the packed size. It is the number of bytes the reader must
             // step over, so the file has to hold all 6 or it would end inside the chunk.
             ScxAppendChunk(b, SCX_TYPE_SINGLE, SCX_KIND_CAMERAFOV, 1, 0, packed, 4, 6);
             // ScxAppendChunk wrote 4 payload bytes; the packed size says 6.
             b->push_back(0);
             b->push_back(0);
         },
         "packed payloads are not supported"},
        {"type code 14",
         [](std::vector<uint8_t>* b) {
             // A value other than 0, so that applying the chunk would show in camerafov, which has
             // to stay 0.
             float v = 2;
             ScxAppendChunk(b, 14, SCX_KIND_CAMERAFOV, 1, 0, &v, 4);
         },
         "unknown element type"},
        {"type code 255",
         [](std::vector<uint8_t>* b) {
             float v = 2;
             ScxAppendChunk(b, 255, SCX_KIND_CAMERAFOV, 1, 0, &v, 4);
         },
         "unknown element type"},
        {"material index at the count",
         [](std::vector<uint8_t>* b) { i32Chunk(b, SCX_KIND_MAT_SHINE, 9, 1); },
         "material index outside 0..0"},
        {"negative material index", [](std::vector<uint8_t>* b) { i32Chunk(b, SCX_KIND_MAT_SHINE, 9, -1); },
         "material index outside 0..0"},
        {"object index at the count", [](std::vector<uint8_t>* b) { i32Chunk(b, SCX_KIND_OBJ_PASSNO, 9, 1); },
         "object index outside 0..0"},
        {"object array at a far index",
         [](std::vector<uint8_t>* b) {
             // An index this large has to be refused before it is used to reach into the object
             // array.
             facesChunk(b, SCX_KIND_OBJ_FACES, {{0, 1, 2}}, 1 << 30);
         },
         "object index outside 0..0"},
        {"light index 8", [](std::vector<uint8_t>* b) { i32Chunk(b, SCX_KIND_LIGHT_POSKEYCOUNT, 1, 8); },
         "light index outside 0..7"},
        {"field payload too large",
         [](std::vector<uint8_t>* b) {
             // Two singles really are 8 bytes, so type, count and size agree and the complaint can
             // only come from the field, which takes 4.
             const uint8_t big[8] = {};
             ScxAppendChunk(b, SCX_TYPE_SINGLE, SCX_KIND_CAMERAFOV, 2, 0, big, 8);
         },
         "the field takes 4 bytes"},
        {"field payload too small",
         [](std::vector<uint8_t>* b) {
             const uint8_t small[8] = {};
             ScxAppendChunk(b, SCX_TYPE_SINGLE, SCX_KIND_OBJ_PIVOT, 2, 0, small, 8);
         },
         "the field takes 12 bytes"},
        {"short string longer than its payload",
         [](std::vector<uint8_t>* b) {
             const uint8_t s[4] = {10, 'a', 'b', 'c'};
             ScxAppendChunk(b, SCX_TYPE_RAWBYTE, SCX_KIND_OBJ_NAME, 4, 0, s, 4);
         },
         "the short string's length runs past the payload"},
        {"short string payload of 300 bytes",
         [](std::vector<uint8_t>* b) {
             // The length byte 5 would fit; it is the payload size that is refused. One length
             // byte and at most 255 characters make 256.
             std::vector<uint8_t> s(300, 'a');
             s[0] = 5;
             ScxAppendChunk(b, SCX_TYPE_RAWBYTE, SCX_KIND_SCENENAME, 300, 0, s.data(), s.size());
         },
         "a short string takes 1 to 256 bytes"},
        {"array not a whole number of elements",
         [](std::vector<uint8_t>* b) {
             const uint8_t v[13] = {};
             ScxAppendChunk(b, SCX_TYPE_RAWBYTE, SCX_KIND_OBJ_NORMALS, 13, 0, v, 13);
         },
         "13 bytes are not a whole number of 12-byte elements"},
        {"material count again", [](std::vector<uint8_t>* b) { i32Chunk(b, SCX_KIND_MATERIALCOUNT, 4); },
         "the material count came before"},
    };
}

TEST(SceneRead, SkippedChunksTable) {
    for (const SkipCase& c : skipCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = head();
        triangle(&b, 0);
        c.add(&b);
        Read r(b, "data\\skip.scx");
        ASSERT_EQ(r.code, 0) << r.why;
        ASSERT_EQ(r.rec.lines.size(), 1u) << r.rec.all();
        EXPECT_NE(r.rec.lines[0].find(c.line), std::string::npos) << r.rec.lines[0];
        // rfind with position 0 finds the text only at the very start, so this checks a prefix.
        EXPECT_EQ(r.rec.lines[0].rfind("[scx] load: data\\skip.scx: chunk at offset ", 0), 0u)
            << r.rec.lines[0];
        // Nothing of the skipped chunk arrived.
        EXPECT_EQ(r.scene.camerafov, 0.0f);
        // The row that sends a second material count asks for 4; the first count has to stand.
        EXPECT_EQ(r.scene.materialcount, 1);
        EXPECT_EQ(r.scene.lights[0].poskeycount, 0);
        EXPECT_STREQ(r.scene.objects[0].name, "tri");
        EXPECT_STREQ(r.scene.name, "hand");
        EXPECT_EQ(r.scene.objects[0].normals, nullptr);
        EXPECT_EQ(r.scene.objects[0].passno, 0);
        EXPECT_EQ(r.scene.objects[0].pivot.x, 0.0f);
        EXPECT_EQ(r.rejected, 0);
    }
}

TEST(SceneRead, ChunksBeforeTheirCount) {
    std::vector<uint8_t> b;
    u8Chunk(&b, SCX_KIND_MAJORVERSION, 1);
    i32Chunk(&b, SCX_KIND_MAT_SHINE, 3, 0);
    triangle(&b, 0);
    Read r(b);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.rec.count("the material count has not come yet"), 1) << r.rec.all();
    // triangle() sends five chunks, each with an object index, and each is skipped with its own
    // line.
    EXPECT_EQ(r.rec.count("the object count has not come yet"), 5) << r.rec.all();
    EXPECT_EQ(r.scene.objectcount, 0);
}

TEST(SceneRead, CountsOutsideTheModel) {
    // A negative count, one that is too large, and the largest 32-bit value, which must be refused
    // before a size is computed from it.
    for (int32_t count : {-1, 5002, INT32_MAX}) {
        std::vector<uint8_t> b;
        i32Chunk(&b, SCX_KIND_MATERIALCOUNT, count);
        // For objects 8002 takes the place of 5002; the other two values serve both counts.
        i32Chunk(&b, SCX_KIND_OBJECTCOUNT, count == 5002 ? 8002 : count);
        Read r(b);
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.rec.count("count"), 2) << r.rec.all();
        EXPECT_EQ(r.scene.materials, nullptr);
        EXPECT_EQ(r.scene.objects, nullptr);
        EXPECT_EQ(r.scene.materialcount, 0);
    }
}

// ---- Data that ends inside a chunk ------------------------------------------------------------

TEST(SceneRead, EndsInsideAChunkOrGroupTable) {
    // Unlike the skipped chunks above, data that ends early or gives a negative size fails the
    // whole read with SCX_IO_READ_PAST_END.
    std::vector<uint8_t> good = head();
    triangle(&good, 0);
    struct Cut {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    std::vector<uint8_t> negative = good;
    ScxAppendChunk(&negative, SCX_TYPE_VECTOR, SCX_KIND_OBJ_VERTICES, 1, 0, nullptr, 0);
    glider::ByteWriter w;
    w.writeI32LE(-12);
    // Twelve bytes before the end is offset 8 of the 20-byte header, where the payload size
    // stands. The value -12 is a multiple of the vector size, so a test for whole elements alone
    // would let it through.
    std::memcpy(&negative[negative.size() - 12], w.data.data(), 4);
    std::vector<uint8_t> negativePacked = good;
    // Here the payload size is 0 and the last argument, the packed size, is negative.
    ScxAppendChunk(&negativePacked, SCX_TYPE_VECTOR, SCX_KIND_OBJ_VERTICES, 0, 0, nullptr, 0, -3);
    // Thirty bytes are the first chunk of 21 and 9 bytes of the next header. Rows 2 and 5 are
    // completed after the table and are reached by index, so a row inserted before them shifts
    // both.
    std::vector<Cut> cuts = {
        {"inside the payload", std::vector<uint8_t>(good.begin(), good.end() - 1), "ends inside the chunk"},
        {"inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 30),
         "ends inside the chunk header"},
        {"two bytes after a chunk", good, "ends inside a 4-byte group"},
        {"negative size", negative, "negative size"},
        {"negative packed size", negativePacked, "negative size"},
        {"packed size past the end", {}, "ends inside the chunk"},
    };
    // Two bytes do not fill a 4-byte group, whatever they hold.
    cuts[2].bytes.push_back('Z');
    cuts[2].bytes.push_back('!');
    ScxAppendChunk(&cuts[5].bytes, SCX_TYPE_BYTE, SCX_KIND_MAJORVERSION, 1, 0, "x", 1, 1000);
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        Read r(c.bytes);
        EXPECT_EQ(r.code, SCX_IO_READ_PAST_END);
        EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
    }
}

// ---- Objects the check rejects ------------------------------------------------------------

struct RejectCase {
    const char* name;
    std::function<void(std::vector<uint8_t>*)> add; // after a good triangle at index 0
    const char* fault;
};

// Each row appends chunks that overrule or add to one part of the good triangle. They are well
// formed and read without a complaint; the check afterwards, which sees the finished object, finds
// the mismatch.
std::vector<RejectCase> rejectCases() {
    return {
        {"corner at vertexcount",
         [](auto* b) {
             // With 3 vertices the corners run from 0 to 2, so 3 is the first one outside.
             facesChunk(b, SCX_KIND_OBJ_FACES, {{0, 1, 3}}, 0);
         },
         "face 0 (0, 1, 3) has a corner outside the 3 vertices"},
        {"negative corner",
         [](auto* b) {
             facesChunk(b, SCX_KIND_OBJ_FACES, {{0, -1, 2}}, 0);
         },
         "has a corner outside"},
        {"material out of range", [](auto* b) { i32Chunk(b, SCX_KIND_OBJ_MATERIAL, 1, 0); },
         "material 1 outside the 1 materials"},
        {"negative material", [](auto* b) { i32Chunk(b, SCX_KIND_OBJ_MATERIAL, -1, 0); },
         "material -1 outside"},
        {"faces shorter than facecount", [](auto* b) { i32Chunk(b, SCX_KIND_OBJ_FACECOUNT, 2, 0); },
         "the faces hold 1 elements, facecount is 2"},
        {"vertices shorter than vertexcount", [](auto* b) { i32Chunk(b, SCX_KIND_OBJ_VERTEXCOUNT, 4, 0); },
         "the vertex vectors hold 3 elements, vertexcount is 4"},
        {"normals missing", [](auto* b) { u8Chunk(b, SCX_KIND_OBJ_HASNORMALS, 1, 0); },
         "hasnormals without vertex normals"},
        {"colours short",
         [](auto* b) {
             u8Chunk(b, SCX_KIND_OBJ_HASCOLORS, 1, 0);
             vectorsChunk(b, SCX_KIND_OBJ_COLORS, {{1, 1, 1}}, 0);
         },
         "the vertex colours hold 1 elements"},
        {"texture coordinates missing", [](auto* b) { u8Chunk(b, SCX_KIND_OBJ_HASTEXCOORDS, 1, 0); },
         "hastexcoords without UV coordinates"},
        {"position keys missing", [](auto* b) { i32Chunk(b, SCX_KIND_OBJ_POSKEYCOUNT, 2, 0); },
         "no position keys for poskeycount 2"},
        {"negative vertexcount", [](auto* b) { i32Chunk(b, SCX_KIND_OBJ_VERTEXCOUNT, -3, 0); },
         "negative vertexcount -3"},
        {"negative facecount", [](auto* b) { i32Chunk(b, SCX_KIND_OBJ_FACECOUNT, -1, 0); },
         "negative facecount -1"},
        {"huge facecount without faces",
         [](auto* b) {
             // At 12 bytes a face this count needs more than 32 bits can express, so it must not
             // be turned into a size in int32_t. The empty chunk after it replaces the triangle's
             // one face with none.
             i32Chunk(b, SCX_KIND_OBJ_FACECOUNT, INT32_MAX, 0);
             facesChunk(b, SCX_KIND_OBJ_FACES, {}, 0);
         },
         "no faces for facecount 2147483647"},
        {"neighbour out of range",
         [](auto* b) {
             // One face leaves 0 and -1 as the values in range; 1 equals the face count.
             facesChunk(b, SCX_KIND_OBJ_NEIGHBOURS, {{-1, 1, -1}}, 0);
         },
         "neighbour 1 of face 0 outside the 1 faces"},
        {"neighbour below -1",
         [](auto* b) {
             facesChunk(b, SCX_KIND_OBJ_NEIGHBOURS, {{-2, -1, -1}}, 0);
         },
         "neighbour -2 of face 0"},
    };
}

TEST(SceneCheck, RejectedObjectsTable) {
    for (const RejectCase& c : rejectCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = head(2);
        triangle(&b, 0, "bad one");
        c.add(&b);
        // Appended after the spoiled object, so it shows that neither the read nor the check stops
        // there.
        triangle(&b, 1, "good one");
        Read r(b, "data\\reject.scx");
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.rejected, 1);
        EXPECT_EQ(r.scene.objects[0].rejected, 1);
        EXPECT_EQ(r.scene.objects[1].rejected, 0) << "the show goes on with the other objects";
        ASSERT_EQ(r.rec.lines.size(), 1u) << r.rec.all();
        const std::string& line = r.rec.lines[0];
        EXPECT_EQ(line.rfind("[scx] load: data\\reject.scx: object 0 (bad one) is not drawn: ", 0), 0u)
            << line;
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
    }
}

TEST(SceneCheck, ShortDerivedArraysAreDroppedNotRejected) {
    // Two faces announced for neighbours and welded faces of one.
    std::vector<uint8_t> c = head();
    triangle(&c, 0);
    vectorsChunk(&c, SCX_KIND_OBJ_VERTICES, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0);
    i32Chunk(&c, SCX_KIND_OBJ_VERTEXCOUNT, 4, 0);
    facesChunk(&c, SCX_KIND_OBJ_FACES, {{0, 1, 2}, {2, 1, 3}}, 0);
    // Neighbour 1 is valid with two faces, so the array's length is the only thing wrong with it.
    facesChunk(&c, SCX_KIND_OBJ_NEIGHBOURS, {{-1, 1, -1}}, 0);
    facesChunk(&c, SCX_KIND_OBJ_WELDEDFACES, {{0, 1, 2}}, 0);
    i32Chunk(&c, SCX_KIND_OBJ_FACECOUNT, 2, 0);
    Read r(c);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.rejected, 0) << r.rec.all();
    EXPECT_EQ(r.scene.objects[0].neighbours, nullptr);
    EXPECT_EQ(r.scene.objects[0].weldedfaces, nullptr);
    // One line for each of the two arrays, and the object stays accepted.
    EXPECT_EQ(r.rec.count("they are dropped and the neighbours computed"), 2) << r.rec.all();
}

TEST(SceneCheck, KeyCountsCutToTheirArrays) {
    _SCX_SCENE s = fullScene();
    s.camposkeycount = 3;
    std::vector<uint8_t> bytes = ScxWrite(s);
    // Announce more keys than the arrays carry: camera 3 -> 50, light 0: 2 -> 9, light 5: 4 without keys.
    std::vector<uint8_t> b = bytes;
    // These chunks come after the arrays, so only the counts change; each array keeps the length
    // it was read with, and the check cuts the count down to that.
    i32Chunk(&b, SCX_KIND_CAMPOSKEYCOUNT, 50);
    i32Chunk(&b, SCX_KIND_CAMTARGETKEYCOUNT, -4);
    i32Chunk(&b, SCX_KIND_LIGHT_POSKEYCOUNT, 9, 0);
    i32Chunk(&b, SCX_KIND_LIGHT_POSKEYCOUNT, 4, 5);
    Read r(b);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.scene.camposkeycount, 3);
    EXPECT_EQ(r.scene.camtargetkeycount, 0);
    EXPECT_EQ(r.scene.lights[0].poskeycount, 2);
    EXPECT_EQ(r.scene.lights[5].poskeycount, 0);
    EXPECT_EQ(r.scene.lights[1].poskeycount, 2);
    EXPECT_EQ(r.rejected, 0);
    ScxFree(&s, ScxDefaultHooks());
}

TEST(SceneCheck, ARepeatedArrayReplacesTheFirst) {
    std::vector<uint8_t> b = head();
    triangle(&b, 0);
    facesChunk(&b, SCX_KIND_OBJ_FACES, {{2, 1, 0}}, 0);
    Read r(b);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.scene.objects[0].faces[0].a, 2);
    EXPECT_EQ(r.rejected, 0);
}

} // namespace

namespace {

TEST(ScenePrint, HeaderMaterialsObjectsAndLights) {
    _SCX_SCENE s = fullScene();
    // Set by hand, since ScxCheck does not run here and the print takes the mark from the record.
    s.objects[1].rejected = 1;
    std::string text = ScxPrint(s);
    // Each entry is looked for anywhere in the text. Entries that span two lines also fix that the
    // second follows directly on the first.
    for (const char* line : {
             "scene \"full scene\", version 1.2\n",
             "camera: fov 0.75 rad, near 0.5, far 900, 3 position keys, 2 target keys\n",
             "culldistance 123.5, shadowfactor 0.4\n",
             "materials: 2\n",
             "  [1] \"material 1\"\n      texture \"$framebuffer$.jpg\" (textured, magtype 2, 32 bits, wrap "
             "clamp",
             "objects: 3\n  [0] \"quad\"\n      4 vertices, 2 faces, material 0, pass 2, 0 position keys, "
             "cullmode 1\n",
             "      flags: visible normals texcoords backfacecull receiveshadow fog\n",
             "      bounds (0, 0, 0) - (1, 1, 0), pivot (1, 2, 3)\n",
             "  [1] \"tetra\"  REJECTED (not drawn)\n",
             "      emitter on: 3 per update, power 10, deltapower 1, size 0.75, colorattrib 5",
             "  [7] \"light 7\" off, pos (7, -7, 14), 0 position keys",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    ScxFree(&s, ScxDefaultHooks());
}

TEST(ScenePrint, FileWithNotesAndDamagedFile) {
    _SCX_SCENE s = fullScene();
    // The scene has 2 materials, so 5 is out of range. The writer lets it pass, and the check
    // after reading reports it.
    s.objects[0].material = 5;
    std::vector<uint8_t> bytes = ScxWrite(s);
    ScxFree(&s, ScxDefaultHooks());
    std::string path = testing::TempDir() + "/print.scx";
    ASSERT_TRUE(ScxLooksLikeScene(bytes.data(), bytes.size()));
    // The unnamed stream is closed at the end of the statement, so the file is complete before it
    // is printed.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string out;
    // A rejected object is a note in the output and not a failure.
    EXPECT_TRUE(ScxPrintFile(path, &out));
    EXPECT_NE(
        out.find("notes:\n  [scx] load: " + path + ": object 0 (quad) is not drawn: material 5 outside"),
        std::string::npos)
        << out;
    // Five bytes less cut into the last chunk, and this time the read itself fails; the reason
    // goes into out.
    bytes.resize(bytes.size() - 5);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_FALSE(ScxPrintFile(path, &out));
    EXPECT_NE(out.find("ends inside the chunk"), std::string::npos) << out;
    EXPECT_FALSE(ScxPrintFile(path + ".missing", &out));
    std::remove(path.c_str());
}

} // namespace
