// The scene file writer: every field and array the format carries, from the records, field by
// field and little-endian. Order: the version chunks, the scene fields and camera tracks, the
// material count and every material, the object count and every object (name first, counts before
// arrays), then the eight lights (name first, count before its keys).
#include "scx/scx_format.h"

#include <glider/bytes.h>

#include <cstdio>
#include <cstring>

namespace {

// Turns one value or array of a record into one chunk. Each helper lays its payload out
// little-endian in a fresh ByteWriter and passes it through chunk() to ScxAppendChunk, which puts
// the header in front and appends both to `bytes`. The struct only borrows that vector, so the
// vector must outlive it, and the order of calls is the order of chunks in the file.
struct Out {
    std::vector<uint8_t>* bytes;

    void chunk(uint8_t type, uint8_t kind, int32_t count, int32_t index, const glider::ByteWriter& w) {
        ScxAppendChunk(bytes, type, kind, count, index, w.data.data(), w.data.size());
    }
    void u8(uint8_t type, uint8_t kind, int32_t index, uint8_t v) {
        glider::ByteWriter w;
        w.writeU8(v);
        chunk(type, kind, 1, index, w);
    }
    void i32(uint8_t kind, int32_t index, int32_t v) {
        glider::ByteWriter w;
        w.writeI32LE(v);
        chunk(SCX_TYPE_LONGINT, kind, 1, index, w);
    }
    void f32(uint8_t kind, int32_t index, float v) {
        glider::ByteWriter w;
        w.writeF32LE(v);
        chunk(SCX_TYPE_SINGLE, kind, 1, index, w);
    }
    // The count is 1 whatever n is, because it counts elements of the chunk type and not floats: a
    // fog colour is one RGBA element with n = 4, so its chunk says count 1 and size 16.
    void floats(uint8_t type, uint8_t kind, int32_t index, const float* v, int n) {
        glider::ByteWriter w;
        for (int i = 0; i < n; ++i)
            w.writeF32LE(v[i]);
        chunk(type, kind, 1, index, w);
    }
    void vec(uint8_t kind, int32_t index, const _SCX_VECTOR& v) {
        const float f[3] = {v.x, v.y, v.z};
        floats(SCX_TYPE_VECTOR, kind, index, f, 3);
    }
    void rgb(uint8_t kind, int32_t index, const _SCX_RGB& v) {
        const float f[3] = {v.r, v.g, v.b};
        floats(SCX_TYPE_VECTOR, kind, index, f, 3);
    }
    // strnlen stops after 255 characters, so a name field that fills all 256 bytes without a
    // terminator is cut to 255 and never read past its end.
    void str(uint8_t kind, int32_t index, const char* s) {
        glider::ByteWriter w;
        w.writeShortString(std::string(s, strnlen(s, SCX_SHORTSTRING - 1)));
        chunk(SCX_TYPE_STRING, kind, 1, index, w);
    }
    // The byte goes out as it stands, not reduced to 0 or 1; flag and byte differ only in the type
    // tag of the chunk.
    void flag(uint8_t kind, int32_t index, uint8_t v) { u8(SCX_TYPE_BOOLEAN, kind, index, v); }
    void byte(uint8_t kind, int32_t index, uint8_t v) { u8(SCX_TYPE_BYTE, kind, index, v); }

    // Arrays: nothing is written for an empty or absent array.
    void vectors(uint8_t kind, int32_t index, const _SCX_VECTOR* v, int32_t count) {
        // `count` comes from the record and is not checked against the array, so the array must
        // really hold that many elements. Three vertices give count 3 and size 36.
        if (!v || count <= 0) return;
        glider::ByteWriter w;
        for (int32_t i = 0; i < count; ++i) {
            w.writeF32LE(v[i].x);
            w.writeF32LE(v[i].y);
            w.writeF32LE(v[i].z);
        }
        chunk(SCX_TYPE_VECTOR, kind, count, index, w);
    }
    // Colours share the vector type tag and its 12-byte layout, so only the kind tells them from
    // positions or normals.
    void colors(uint8_t kind, int32_t index, const _SCX_RGB* v, int32_t count) {
        if (!v || count <= 0) return;
        glider::ByteWriter w;
        for (int32_t i = 0; i < count; ++i) {
            w.writeF32LE(v[i].r);
            w.writeF32LE(v[i].g);
            w.writeF32LE(v[i].b);
        }
        chunk(SCX_TYPE_VECTOR, kind, count, index, w);
    }
    void texcoords(uint8_t kind, int32_t index, const _SCX_TEXTCOORD* v, int32_t count) {
        if (!v || count <= 0) return;
        glider::ByteWriter w;
        for (int32_t i = 0; i < count; ++i) {
            w.writeF32LE(v[i].u);
            w.writeF32LE(v[i].v);
        }
        chunk(SCX_TYPE_TEXTCOORD, kind, count, index, w);
    }
    // Serves real faces, welded faces and neighbour tables alike; an open edge's -1 is written as
    // a signed 32-bit value.
    void faces(uint8_t kind, int32_t index, const _SCX_FACE* v, int32_t count) {
        if (!v || count <= 0) return;
        glider::ByteWriter w;
        for (int32_t i = 0; i < count; ++i) {
            w.writeI32LE(v[i].a);
            w.writeI32LE(v[i].b);
            w.writeI32LE(v[i].c);
        }
        chunk(SCX_TYPE_FACE, kind, count, index, w);
    }
    // A key takes 16 bytes, the integer time first and then three floats, so two keys give count 2
    // and size 32.
    void keys(uint8_t kind, int32_t index, const _SCX_KEYVECTOR* v, int32_t count) {
        if (!v || count <= 0) return;
        glider::ByteWriter w;
        for (int32_t i = 0; i < count; ++i) {
            w.writeI32LE(v[i].time);
            w.writeF32LE(v[i].x);
            w.writeF32LE(v[i].y);
            w.writeF32LE(v[i].z);
        }
        chunk(SCX_TYPE_KEYVECTOR, kind, count, index, w);
    }
};

// Every chunk carries the material's array index i, which ties it to its material. The two texture
// handles are left out because they are GL names that mean something only in the running program;
// the texture names are written instead. Fields without effect, such as transparency, are kept so
// that their values survive a save.
void writeMaterial(Out& o, int32_t i, const _SCX_MATERIAL& m) {
    o.str(SCX_KIND_MAT_NAME, i, m.name);
    o.str(SCX_KIND_MAT_TEXTURENAME, i, m.texturename);
    o.str(SCX_KIND_MAT_ENVMAPTEXTURE, i, m.envmaptexture);
    o.f32(SCX_KIND_MAT_TRANSPARENCY, i, m.transparency);
    o.f32(SCX_KIND_MAT_UTILE, i, m.utile);
    o.f32(SCX_KIND_MAT_VTILE, i, m.vtile);
    o.f32(SCX_KIND_MAT_ALPHATEST, i, m.alphatest);
    o.f32(SCX_KIND_MAT_CONSTANTALPHA, i, m.constantalpha);
    o.f32(SCX_KIND_MAT_FLARESIZE, i, m.flaresize);
    o.i32(SCX_KIND_MAT_MAGTYPE, i, m.magtype);
    o.i32(SCX_KIND_MAT_SHINE, i, m.shine);
    o.flag(SCX_KIND_MAT_ENVMAP, i, m.envmap);
    o.flag(SCX_KIND_MAT_RECEIVELIGHT, i, m.receivelight);
    o.flag(SCX_KIND_MAT_TEXTURED, i, m.textured);
    o.byte(SCX_KIND_MAT_DEPTHTEST, i, m.depthtest);
    o.byte(SCX_KIND_MAT_BLEND, i, m.blend);
    o.byte(SCX_KIND_MAT_TEXTUREWRAP, i, m.texturewrap);
    o.byte(SCX_KIND_MAT_TEXTUREBITS, i, m.texturebits);
    o.rgb(SCX_KIND_MAT_AMBIENT, i, m.ambient);
    o.rgb(SCX_KIND_MAT_DIFFUSE, i, m.diffuse);
    o.rgb(SCX_KIND_MAT_SPECULAR, i, m.specular);
    o.byte(SCX_KIND_MAT_DEPTHFUNC, i, m.depthfunc);
    o.f32(SCX_KIND_MAT_ENVALPHA, i, m.envalpha);
    o.rgb(SCX_KIND_MAT_ENVCOLOR, i, m.envcolor);
    o.flag(SCX_KIND_MAT_ENVALPHABLEND, i, m.envalphablend);
}

// Writes what describes the object and leaves out run-time state: GL buffers, the particle texture
// handle, rotation, face normals and centres, the shadow flags and `rejected`. An object marked
// rejected is written like any other, so its counts must still match its arrays.
void writeObject(Out& o, int32_t i, const _SCX_OBJECT& b, const ScxWriteOptions& options) {
    o.str(SCX_KIND_OBJ_NAME, i, b.name);
    o.i32(SCX_KIND_OBJ_VERTEXCOUNT, i, b.vertexcount);
    o.i32(SCX_KIND_OBJ_FACECOUNT, i, b.facecount);
    o.i32(SCX_KIND_OBJ_MATERIAL, i, b.material);
    o.i32(SCX_KIND_OBJ_POSKEYCOUNT, i, b.poskeycount);
    o.i32(SCX_KIND_OBJ_PASSNO, i, b.passno);
    o.flag(SCX_KIND_OBJ_HASTEXCOORDS, i, b.hastexcoords);
    o.flag(SCX_KIND_OBJ_HASCOLORS, i, b.hascolors);
    o.flag(SCX_KIND_OBJ_HASNORMALS, i, b.hasnormals);
    o.flag(SCX_KIND_OBJ_VISIBLE, i, b.visible);
    o.flag(SCX_KIND_OBJ_BACKFACECULL, i, b.backfacecull);
    o.vec(SCX_KIND_OBJ_PIVOT, i, b.pivot);
    o.vectors(SCX_KIND_OBJ_VERTICES, i, b.vertices, b.vertexcount);
    o.faces(SCX_KIND_OBJ_FACES, i, b.faces, b.facecount);
    // Each optional per-vertex array needs both its flag and a non-null pointer, and is read for
    // vertexcount elements. With the flag at 0 an array that exists is still left out, which keeps
    // the file in step with the flag chunks above.
    if (b.hascolors) o.colors(SCX_KIND_OBJ_COLORS, i, b.colors, b.vertexcount);
    if (b.hastexcoords) o.texcoords(SCX_KIND_OBJ_TEXCOORDS, i, b.texcoords, b.vertexcount);
    if (b.hasnormals) o.vectors(SCX_KIND_OBJ_NORMALS, i, b.normals, b.vertexcount);
    o.keys(SCX_KIND_OBJ_POSKEYS, i, b.poskeys, b.poskeycount);

    // The emitter settings are written even when particleenabled is 0, so a switched-off emitter
    // keeps them.
    const _SCX_PARTICLEDATA& p = b.particle;
    o.str(SCX_KIND_OBJ_PARTICLETEXTURE, i, p.particletexture);
    o.i32(SCX_KIND_OBJ_NEWPARTICLE, i, p.newparticle);
    o.f32(SCX_KIND_OBJ_POWER, i, p.power);
    o.f32(SCX_KIND_OBJ_DELTAPOWER, i, p.deltapower);
    o.f32(SCX_KIND_OBJ_SIZE, i, p.size);
    o.flag(SCX_KIND_OBJ_PARTICLEENABLED, i, p.particleenabled);
    o.byte(SCX_KIND_OBJ_COLORATTRIB, i, p.colorattrib);
    o.vec(SCX_KIND_OBJ_DELTAVECTOR, i, p.deltavector);
    o.vec(SCX_KIND_OBJ_DELTAVECTORSPREAD, i, p.deltavectorspread);
    o.rgb(SCX_KIND_OBJ_PARTICLECOLOR, i, p.color);
    o.rgb(SCX_KIND_OBJ_COLORSPREAD, i, p.colorspread);

    o.byte(SCX_KIND_OBJ_CULLMODE, i, b.cullmode);
    // A table already in the record is used as it is. Otherwise one is computed from the welded
    // faces, or from the plain faces when there are no welded ones; with neither, no chunk is
    // written.
    if (options.neighbours && b.facecount > 0) {
        if (b.neighbours) {
            o.faces(SCX_KIND_OBJ_NEIGHBOURS, i, b.neighbours, b.facecount);
        } else if (const _SCX_FACE* welded = b.weldedfaces ? b.weldedfaces : b.faces) {
            // One entry per face, sized before the call because ScxFindNeighbours gets only a bare
            // pointer to fill. The cast is sound since facecount is above 0 here. The record
            // itself stays unchanged.
            std::vector<_SCX_FACE> computed(static_cast<size_t>(b.facecount));
            ScxFindNeighbours(welded, b.facecount, computed.data());
            o.faces(SCX_KIND_OBJ_NEIGHBOURS, i, computed.data(), b.facecount);
        }
    }
    o.flag(SCX_KIND_OBJ_CASTSHADOW, i, b.castshadow);
    o.flag(SCX_KIND_OBJ_RECEIVESHADOW, i, b.receiveshadow);
    o.vec(SCX_KIND_OBJ_TEXTURESCROLL, i, b.texturescroll);
    o.flag(SCX_KIND_OBJ_FOGENABLED, i, b.fogenabled);
    o.byte(SCX_KIND_OBJ_FOGMODE, i, b.fogmode);
    // Density, start and end travel as one vector element, in that order.
    const float fogparam[3] = {b.fogparam.density, b.fogparam.start, b.fogparam.end};
    o.floats(SCX_TYPE_VECTOR, SCX_KIND_OBJ_FOGPARAM, i, fogparam, 3);
    const float fogcolor[4] = {b.fogcolor.r, b.fogcolor.g, b.fogcolor.b, b.fogcolor.a};
    o.floats(SCX_TYPE_RGBA, SCX_KIND_OBJ_FOGCOLOR, i, fogcolor, 4);
    o.faces(SCX_KIND_OBJ_WELDEDFACES, i, b.weldedfaces, b.facecount);
}

// The key count is written before the keys and may be 0, in which case no key chunk follows and
// the fixed position still stands in its own chunk.
void writeLight(Out& o, int32_t i, const _SCX_LIGHT& l) {
    o.str(SCX_KIND_LIGHT_NAME, i, l.name);
    o.i32(SCX_KIND_LIGHT_POSKEYCOUNT, i, l.poskeycount);
    o.flag(SCX_KIND_LIGHT_ENABLED, i, l.enabled);
    o.vec(SCX_KIND_LIGHT_POS, i, l.pos);
    o.rgb(SCX_KIND_LIGHT_AMBIENT, i, l.ambient);
    o.rgb(SCX_KIND_LIGHT_DIFFUSE, i, l.diffuse);
    o.rgb(SCX_KIND_LIGHT_SPECULAR, i, l.specular);
    o.keys(SCX_KIND_LIGHT_POSKEYS, i, l.poskeys, l.poskeycount);
}

} // namespace

// Appends a 20-byte header and then the payload: two marker bytes, type, kind, and four 32-bit
// integers for count, size, packed and index. A single float thus takes 24 bytes. `packed` is
// stored as given, and nothing is compressed here. `size` must fit a signed 32-bit integer.
void ScxAppendChunk(std::vector<uint8_t>* out, uint8_t type, uint8_t kind, int32_t count, int32_t index,
                    const void* payload, size_t size, int32_t packed) {
    glider::ByteWriter w;
    w.writeU8('Z');
    w.writeU8('!');
    w.writeU8(type);
    w.writeU8(kind);
    w.writeI32LE(count);
    w.writeI32LE(static_cast<int32_t>(size));
    w.writeI32LE(packed);
    w.writeI32LE(index);
    // With size 0 the payload pointer is not touched, so it may then be null.
    if (size) w.writeBytes(payload, size);
    // The chunk is complete in its own buffer before `out` grows, so a reallocation of `out`
    // cannot disturb the payload while it is being copied.
    out->insert(out->end(), w.data.begin(), w.data.end());
}

std::vector<uint8_t> ScxWrite(const _SCX_SCENE& scene, const ScxWriteOptions& options) {
    std::vector<uint8_t> bytes;
    Out o{&bytes};
    // The version comes from the options, not from the scene's own version fields. Chunks that
    // belong to the whole scene use index 0.
    o.byte(SCX_KIND_MAJORVERSION, 0, options.majorversion);
    o.byte(SCX_KIND_MINORVERSION, 0, options.minorversion);
    o.str(SCX_KIND_SCENENAME, 0, scene.name);
    o.f32(SCX_KIND_CAMERAFOV, 0, scene.camerafov);
    o.f32(SCX_KIND_CAMERANEAR, 0, scene.cameranear);
    o.f32(SCX_KIND_CAMERAFAR, 0, scene.camerafar);
    o.f32(SCX_KIND_CULLDISTANCE, 0, scene.culldistance);
    o.f32(SCX_KIND_SHADOWFACTOR, 0, scene.shadowfactor);
    o.i32(SCX_KIND_CAMPOSKEYCOUNT, 0, scene.camposkeycount);
    o.i32(SCX_KIND_CAMTARGETKEYCOUNT, 0, scene.camtargetkeycount);
    o.keys(SCX_KIND_CAMPOSKEYS, 0, scene.camposkeys, scene.camposkeycount);
    o.keys(SCX_KIND_CAMTARGETKEYS, 0, scene.camtargetkeys, scene.camtargetkeycount);

    // A missing array counts as zero materials, whatever materialcount says, so the count in the
    // file agrees with the material chunks that follow. Objects are treated the same way below.
    int32_t materials = scene.materials ? scene.materialcount : 0;
    o.i32(SCX_KIND_MATERIALCOUNT, 0, materials);
    for (int32_t i = 0; i < materials; ++i)
        writeMaterial(o, i, scene.materials[i]);

    int32_t objects = scene.objects ? scene.objectcount : 0;
    o.i32(SCX_KIND_OBJECTCOUNT, 0, objects);
    for (int32_t i = 0; i < objects; ++i)
        writeObject(o, i, scene.objects[i], options);

    // Lights have no count chunk: all eight slots are written, enabled or not, and the index names
    // the slot.
    for (int32_t i = 0; i < SCX_LIGHTS; ++i)
        writeLight(o, i, scene.lights[i]);
    return bytes;
}

// Builds the whole image in memory before opening the file. Returns true only if the open, the
// full write and the close all succeed; once opened, an existing file has already lost its old
// content, even if the write then fails.
bool ScxWriteFile(const _SCX_SCENE& scene, const std::string& osPath, const ScxWriteOptions& options) {
    std::vector<uint8_t> bytes = ScxWrite(scene, options);
    // Binary mode matters on Windows, where text mode would turn each 0x0A byte of the data into
    // two bytes.
    FILE* f = std::fopen(osPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result counts too, because
    // buffered data may reach the disk only at this point.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
