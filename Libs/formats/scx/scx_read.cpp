// The scene file reader: the chunk loop with its 4-byte stepping and the placing of every chunk
// kind into the scene records, field by field through the byte cursor. What it cannot place
// safely it skips with one log line; only data that ends inside a chunk or a 4-byte group fails
// the read (the caller ends the load with an I/O error).
#include "scx/scx_format.h"
#include "scx/scx_internal.h"

#include <glider/bytes.h>
#include <glider/checked.h>

#include <array>
#include <cstring>

namespace {

// The model's upper limits of the scene-level lists (indices 0..5000 and 0..8000). A count above
// them cannot describe a scene the renderer was made for, and would only reserve memory.
constexpr int32_t kMaxMaterials = 5001;
constexpr int32_t kMaxObjects = 8001;

// Which record a kind belongs to, and so which index check apply makes. None is the value of kinds
// missing from the list.
enum class Place : uint8_t { None, Scene, Material, Object, Light };
// How apply treats the payload: Ignored drops it without a log line, Field stores it in place,
// Count allocates a list of records, Array allocates and decodes elements.
enum class Role : uint8_t { Ignored, Field, Count, Array };

// The defaults matter: a slot of kKinds that no entry fills keeps Role::Ignored, which is how
// unknown kinds pass silently.
struct KindInfo {
    Place place = Place::None;
    Role role = Role::Ignored;
    // For arrays this type, not the one the chunk header claims, sets the element size and the
    // decoding.
    uint8_t type = 0;           // the element type the tables give the kind
    // Array and count suffixes begin with a space because they are joined directly to a scene,
    // object or light name.
    const char* what = nullptr; // field name, or an array's description suffix
};

// Carries its own kind number, so the list may stand in any order; makeKindTable does the placing.
struct KindEntry {
    uint8_t kind;
    KindInfo info;
};

// The chunk tables of the format. Kinds not listed (0, 85, 100..255) are ignored.
constexpr KindEntry kKindList[] = {
    {SCX_KIND_MAJORVERSION, {Place::Scene, Role::Field, SCX_TYPE_BYTE, "majorversion"}},
    {SCX_KIND_MINORVERSION, {Place::Scene, Role::Field, SCX_TYPE_BYTE, "minorversion"}},
    {SCX_KIND_SCENENAME, {Place::Scene, Role::Field, SCX_TYPE_STRING, "name"}},
    {SCX_KIND_SCENE_IGNORED4, {Place::Scene, Role::Ignored, SCX_TYPE_LONGINT, nullptr}},
    {SCX_KIND_MATERIALCOUNT, {Place::Scene, Role::Count, SCX_TYPE_LONGINT, " materials"}},
    {SCX_KIND_OBJECTCOUNT, {Place::Scene, Role::Count, SCX_TYPE_LONGINT, " objects"}},
    {SCX_KIND_CAMERAFOV, {Place::Scene, Role::Field, SCX_TYPE_SINGLE, "camerafov"}},
    {SCX_KIND_CAMERANEAR, {Place::Scene, Role::Field, SCX_TYPE_SINGLE, "cameranear"}},
    {SCX_KIND_CAMERAFAR, {Place::Scene, Role::Field, SCX_TYPE_SINGLE, "camerafar"}},
    {SCX_KIND_CAMPOSKEYCOUNT, {Place::Scene, Role::Field, SCX_TYPE_LONGINT, "camposkeycount"}},
    {SCX_KIND_CAMTARGETKEYCOUNT, {Place::Scene, Role::Field, SCX_TYPE_LONGINT, "camtargetkeycount"}},
    {SCX_KIND_CAMPOSKEYS, {Place::Scene, Role::Array, SCX_TYPE_KEYVECTOR, " camera positions"}},
    {SCX_KIND_CAMTARGETKEYS, {Place::Scene, Role::Array, SCX_TYPE_KEYVECTOR, " camera target positions"}},
    {SCX_KIND_CULLDISTANCE, {Place::Scene, Role::Field, SCX_TYPE_SINGLE, "culldistance"}},
    {SCX_KIND_CHUNKCOUNT, {Place::Scene, Role::Ignored, SCX_TYPE_LONGINT, nullptr}},
    {SCX_KIND_SHADOWFACTOR, {Place::Scene, Role::Field, SCX_TYPE_SINGLE, "shadowfactor"}},

    {SCX_KIND_MAT_NAME, {Place::Material, Role::Field, SCX_TYPE_STRING, "name"}},
    {SCX_KIND_MAT_TEXTURENAME, {Place::Material, Role::Field, SCX_TYPE_STRING, "texturename"}},
    {SCX_KIND_MAT_ENVMAPTEXTURE, {Place::Material, Role::Field, SCX_TYPE_STRING, "envmaptexture"}},
    {SCX_KIND_MAT_TRANSPARENCY, {Place::Material, Role::Field, SCX_TYPE_SINGLE, "transparency"}},
    {SCX_KIND_MAT_UTILE, {Place::Material, Role::Field, SCX_TYPE_SINGLE, "utile"}},
    {SCX_KIND_MAT_VTILE, {Place::Material, Role::Field, SCX_TYPE_SINGLE, "vtile"}},
    {SCX_KIND_MAT_ALPHATEST, {Place::Material, Role::Field, SCX_TYPE_SINGLE, "alphatest"}},
    {SCX_KIND_MAT_CONSTANTALPHA, {Place::Material, Role::Field, SCX_TYPE_SINGLE, "constantalpha"}},
    {SCX_KIND_MAT_FLARESIZE, {Place::Material, Role::Field, SCX_TYPE_SINGLE, "flaresize"}},
    {SCX_KIND_MAT_MAGTYPE, {Place::Material, Role::Field, SCX_TYPE_LONGINT, "magtype"}},
    {SCX_KIND_MAT_SHINE, {Place::Material, Role::Field, SCX_TYPE_LONGINT, "shine"}},
    {SCX_KIND_MAT_ENVMAP, {Place::Material, Role::Field, SCX_TYPE_BOOLEAN, "envmap"}},
    {SCX_KIND_MAT_RECEIVELIGHT, {Place::Material, Role::Field, SCX_TYPE_BOOLEAN, "receivelight"}},
    {SCX_KIND_MAT_TEXTURED, {Place::Material, Role::Field, SCX_TYPE_BOOLEAN, "textured"}},
    {SCX_KIND_MAT_DEPTHTEST, {Place::Material, Role::Field, SCX_TYPE_BYTE, "depthtest"}},
    {SCX_KIND_MAT_BLEND, {Place::Material, Role::Field, SCX_TYPE_BYTE, "blend"}},
    {SCX_KIND_MAT_TEXTUREWRAP, {Place::Material, Role::Field, SCX_TYPE_BYTE, "texturewrap"}},
    {SCX_KIND_MAT_TEXTUREBITS, {Place::Material, Role::Field, SCX_TYPE_BYTE, "texturebits"}},
    {SCX_KIND_MAT_AMBIENT, {Place::Material, Role::Field, SCX_TYPE_VECTOR, "ambient"}},
    {SCX_KIND_MAT_DIFFUSE, {Place::Material, Role::Field, SCX_TYPE_VECTOR, "diffuse"}},
    {SCX_KIND_MAT_SPECULAR, {Place::Material, Role::Field, SCX_TYPE_VECTOR, "specular"}},
    {SCX_KIND_MAT_DEPTHFUNC, {Place::Material, Role::Field, SCX_TYPE_BYTE, "depthfunc"}},
    {SCX_KIND_MAT_ENVALPHA, {Place::Material, Role::Field, SCX_TYPE_SINGLE, "envalpha"}},
    {SCX_KIND_MAT_ENVCOLOR, {Place::Material, Role::Field, SCX_TYPE_VECTOR, "envcolor"}},
    {SCX_KIND_MAT_ENVALPHABLEND, {Place::Material, Role::Field, SCX_TYPE_BOOLEAN, "envalphablend"}},

    {SCX_KIND_OBJ_NAME, {Place::Object, Role::Field, SCX_TYPE_STRING, "name"}},
    {SCX_KIND_OBJ_VERTEXCOUNT, {Place::Object, Role::Field, SCX_TYPE_LONGINT, "vertexcount"}},
    {SCX_KIND_OBJ_FACECOUNT, {Place::Object, Role::Field, SCX_TYPE_LONGINT, "facecount"}},
    {SCX_KIND_OBJ_MATERIAL, {Place::Object, Role::Field, SCX_TYPE_LONGINT, "material"}},
    {SCX_KIND_OBJ_POSKEYCOUNT, {Place::Object, Role::Field, SCX_TYPE_LONGINT, "poskeycount"}},
    {SCX_KIND_OBJ_ROTKEYCOUNT, {Place::Object, Role::Ignored, SCX_TYPE_LONGINT, nullptr}},
    {SCX_KIND_OBJ_SCALEKEYCOUNT, {Place::Object, Role::Ignored, SCX_TYPE_LONGINT, nullptr}},
    {SCX_KIND_OBJ_STRIPCOUNT, {Place::Object, Role::Ignored, SCX_TYPE_LONGINT, nullptr}},
    {SCX_KIND_OBJ_PASSNO, {Place::Object, Role::Field, SCX_TYPE_LONGINT, "passno"}},
    {SCX_KIND_OBJ_HASTEXCOORDS, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "hastexcoords"}},
    {SCX_KIND_OBJ_HASCOLORS, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "hascolors"}},
    {SCX_KIND_OBJ_HASNORMALS, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "hasnormals"}},
    {SCX_KIND_OBJ_VISIBLE, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "visible"}},
    {SCX_KIND_OBJ_BACKFACECULL, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "backfacecull"}},
    {SCX_KIND_OBJ_RENDERMODE, {Place::Object, Role::Ignored, SCX_TYPE_BYTE, nullptr}},
    {SCX_KIND_OBJ_MATRIX, {Place::Object, Role::Ignored, SCX_TYPE_MATRIX, nullptr}},
    {SCX_KIND_OBJ_PIVOT, {Place::Object, Role::Field, SCX_TYPE_VECTOR, "pivot"}},
    {SCX_KIND_OBJ_STRIP, {Place::Object, Role::Ignored, SCX_TYPE_WORD, nullptr}},
    {SCX_KIND_OBJ_VERTICES, {Place::Object, Role::Array, SCX_TYPE_VECTOR, " vertex vectors"}},
    {SCX_KIND_OBJ_FACES, {Place::Object, Role::Array, SCX_TYPE_FACE, " face list"}},
    {SCX_KIND_OBJ_COLORS, {Place::Object, Role::Array, SCX_TYPE_VECTOR, " vertex color list"}},
    {SCX_KIND_OBJ_TEXCOORDS, {Place::Object, Role::Array, SCX_TYPE_TEXTCOORD, " UV coordinates"}},
    {SCX_KIND_OBJ_NORMALS, {Place::Object, Role::Array, SCX_TYPE_VECTOR, " vertex normals"}},
    {SCX_KIND_OBJ_POSKEYS, {Place::Object, Role::Array, SCX_TYPE_KEYVECTOR, " position vectors"}},
    {SCX_KIND_OBJ_ROTKEYS, {Place::Object, Role::Ignored, SCX_TYPE_KEYQUAT, nullptr}},
    {SCX_KIND_OBJ_SCALEKEYS, {Place::Object, Role::Ignored, SCX_TYPE_KEYVECTOR, nullptr}},
    {SCX_KIND_OBJ_PARTICLETEXTURE, {Place::Object, Role::Field, SCX_TYPE_STRING, "particletexture"}},
    {SCX_KIND_OBJ_NEWPARTICLE, {Place::Object, Role::Field, SCX_TYPE_LONGINT, "newparticle"}},
    {SCX_KIND_OBJ_POWER, {Place::Object, Role::Field, SCX_TYPE_SINGLE, "power"}},
    {SCX_KIND_OBJ_DELTAPOWER, {Place::Object, Role::Field, SCX_TYPE_SINGLE, "deltapower"}},
    {SCX_KIND_OBJ_SIZE, {Place::Object, Role::Field, SCX_TYPE_SINGLE, "size"}},
    {SCX_KIND_OBJ_PARTICLEENABLED, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "particleenabled"}},
    {SCX_KIND_OBJ_COLORATTRIB, {Place::Object, Role::Field, SCX_TYPE_BYTE, "colorattrib"}},
    {SCX_KIND_OBJ_DELTAVECTOR, {Place::Object, Role::Field, SCX_TYPE_VECTOR, "deltavector"}},
    {SCX_KIND_OBJ_DELTAVECTORSPREAD, {Place::Object, Role::Field, SCX_TYPE_VECTOR, "deltavectorspread"}},
    {SCX_KIND_OBJ_PARTICLECOLOR, {Place::Object, Role::Field, SCX_TYPE_VECTOR, "color"}},
    {SCX_KIND_OBJ_COLORSPREAD, {Place::Object, Role::Field, SCX_TYPE_VECTOR, "colorspread"}},
    {SCX_KIND_OBJ_IGNORED80, {Place::Object, Role::Ignored, SCX_TYPE_BOOLEAN, nullptr}},
    {SCX_KIND_OBJ_IGNORED81, {Place::Object, Role::Ignored, SCX_TYPE_BOOLEAN, nullptr}},
    {SCX_KIND_OBJ_CULLMODE, {Place::Object, Role::Field, SCX_TYPE_BYTE, "cullmode"}},
    {SCX_KIND_OBJ_NEIGHBOURS, {Place::Object, Role::Array, SCX_TYPE_FACE, " connectivity list"}},
    {SCX_KIND_OBJ_CASTSHADOW, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "castshadow"}},
    {SCX_KIND_OBJ_RECEIVESHADOW, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "receiveshadow"}},
    {SCX_KIND_OBJ_TEXTURESCROLL, {Place::Object, Role::Field, SCX_TYPE_VECTOR, "texturescroll"}},
    {SCX_KIND_OBJ_FOGENABLED, {Place::Object, Role::Field, SCX_TYPE_BOOLEAN, "fogenabled"}},
    {SCX_KIND_OBJ_FOGMODE, {Place::Object, Role::Field, SCX_TYPE_BYTE, "fogmode"}},
    {SCX_KIND_OBJ_FOGPARAM, {Place::Object, Role::Field, SCX_TYPE_VECTOR, "fogparam"}},
    {SCX_KIND_OBJ_FOGCOLOR, {Place::Object, Role::Field, SCX_TYPE_RGBA, "fogcolor"}},
    {SCX_KIND_OBJ_WELDEDFACES, {Place::Object, Role::Array, SCX_TYPE_FACE, " orignal face list"}},

    {SCX_KIND_LIGHT_NAME, {Place::Light, Role::Field, SCX_TYPE_STRING, "name"}},
    {SCX_KIND_LIGHT_POSKEYCOUNT, {Place::Light, Role::Field, SCX_TYPE_LONGINT, "poskeycount"}},
    {SCX_KIND_LIGHT_ENABLED, {Place::Light, Role::Field, SCX_TYPE_BOOLEAN, "enabled"}},
    {SCX_KIND_LIGHT_POS, {Place::Light, Role::Field, SCX_TYPE_VECTOR, "pos"}},
    {SCX_KIND_LIGHT_AMBIENT, {Place::Light, Role::Field, SCX_TYPE_VECTOR, "ambient"}},
    {SCX_KIND_LIGHT_DIFFUSE, {Place::Light, Role::Field, SCX_TYPE_VECTOR, "diffuse"}},
    {SCX_KIND_LIGHT_SPECULAR, {Place::Light, Role::Field, SCX_TYPE_VECTOR, "specular"}},
    {SCX_KIND_LIGHT_POSKEYS, {Place::Light, Role::Array, SCX_TYPE_KEYVECTOR, " light positions"}},
};

// Spreads the list over one slot per possible kind byte, at compile time. Should a kind be listed
// twice, the later entry wins.
constexpr std::array<KindInfo, 256> makeKindTable() {
    std::array<KindInfo, 256> t{};
    for (const KindEntry& e : kKindList)
        t[e.kind] = e.info;
    return t;
}
// With 256 slots, a uint8_t kind indexes it without a range check.
constexpr std::array<KindInfo, 256> kKinds = makeKindTable();

// ---- Fields ------------------------------------------------------------------------------

// How a field's bytes are laid out: one Byte or Boolean, one LongInt, one Single, n Singles, or a
// short string.
enum class Shape : uint8_t { U8, I32, F32, F32x3, F32x4, Str };

// A typed address inside a record. A null p means that the kind has no field there, which
// applyField turns into a log line.
struct FieldRef {
    void* p = nullptr;
    Shape shape = Shape::U8;
};

// Also used for Booleans, which are stored as the byte in the file, without reducing it to 0 or 1.
FieldRef u8(uint8_t* p) {
    return {p, Shape::U8};
}
FieldRef i32(int32_t* p) {
    return {p, Shape::I32};
}
FieldRef f32(float* p) {
    return {p, Shape::F32};
}
// Relies on the record being three floats in a row, as the bytes are copied over it in one go; the
// same holds for rgb below.
FieldRef vec(_SCX_VECTOR* p) {
    return {p, Shape::F32x3};
}
FieldRef rgb(_SCX_RGB* p) {
    return {p, Shape::F32x3};
}
// The size of the destination is not carried along. It must have room for 256 bytes: up to 255
// characters and the terminating zero.
FieldRef str(char* p) {
    return {p, Shape::Str};
}

// The first of four lookups that turn a kind into an address. A field kind needs an entry in
// kKindList and a case in its lookup: without the entry its chunks are dropped silently, without
// the case they are logged as having no field.
FieldRef sceneField(_SCX_SCENE& s, uint8_t kind) {
    switch (kind) {
    case SCX_KIND_MAJORVERSION:
        return u8(&s.majorversion);
    case SCX_KIND_MINORVERSION:
        return u8(&s.minorversion);
    case SCX_KIND_SCENENAME:
        return str(s.name);
    case SCX_KIND_CAMERAFOV:
        return f32(&s.camerafov);
    case SCX_KIND_CAMERANEAR:
        return f32(&s.cameranear);
    case SCX_KIND_CAMERAFAR:
        return f32(&s.camerafar);
    case SCX_KIND_CAMPOSKEYCOUNT:
        return i32(&s.camposkeycount);
    case SCX_KIND_CAMTARGETKEYCOUNT:
        return i32(&s.camtargetkeycount);
    case SCX_KIND_CULLDISTANCE:
        return f32(&s.culldistance);
    case SCX_KIND_SHADOWFACTOR:
        return f32(&s.shadowfactor);
    // An empty FieldRef, so that a kind without a case is reported instead of written somewhere.
    default:
        return {};
    }
}

// The caller has checked the index, so m is a record of the allocated list. The address is used at
// once and not kept.
FieldRef materialField(_SCX_MATERIAL& m, uint8_t kind) {
    switch (kind) {
    case SCX_KIND_MAT_NAME:
        return str(m.name);
    case SCX_KIND_MAT_TEXTURENAME:
        return str(m.texturename);
    case SCX_KIND_MAT_ENVMAPTEXTURE:
        return str(m.envmaptexture);
    case SCX_KIND_MAT_TRANSPARENCY:
        return f32(&m.transparency);
    case SCX_KIND_MAT_UTILE:
        return f32(&m.utile);
    case SCX_KIND_MAT_VTILE:
        return f32(&m.vtile);
    case SCX_KIND_MAT_ALPHATEST:
        return f32(&m.alphatest);
    case SCX_KIND_MAT_CONSTANTALPHA:
        return f32(&m.constantalpha);
    case SCX_KIND_MAT_FLARESIZE:
        return f32(&m.flaresize);
    case SCX_KIND_MAT_MAGTYPE:
        return i32(&m.magtype);
    case SCX_KIND_MAT_SHINE:
        return i32(&m.shine);
    case SCX_KIND_MAT_ENVMAP:
        return u8(&m.envmap);
    case SCX_KIND_MAT_RECEIVELIGHT:
        return u8(&m.receivelight);
    case SCX_KIND_MAT_TEXTURED:
        return u8(&m.textured);
    case SCX_KIND_MAT_DEPTHTEST:
        return u8(&m.depthtest);
    case SCX_KIND_MAT_BLEND:
        return u8(&m.blend);
    case SCX_KIND_MAT_TEXTUREWRAP:
        return u8(&m.texturewrap);
    case SCX_KIND_MAT_TEXTUREBITS:
        return u8(&m.texturebits);
    case SCX_KIND_MAT_AMBIENT:
        return rgb(&m.ambient);
    case SCX_KIND_MAT_DIFFUSE:
        return rgb(&m.diffuse);
    case SCX_KIND_MAT_SPECULAR:
        return rgb(&m.specular);
    case SCX_KIND_MAT_DEPTHFUNC:
        return u8(&m.depthfunc);
    case SCX_KIND_MAT_ENVALPHA:
        return f32(&m.envalpha);
    case SCX_KIND_MAT_ENVCOLOR:
        return rgb(&m.envcolor);
    case SCX_KIND_MAT_ENVALPHABLEND:
        return u8(&m.envalphablend);
    default:
        return {};
    }
}

// Covers the object and its embedded particle record. The counts are stored as they come, even
// negative ones, because their arrays may arrive before or after them; ScxMatchArrays compares the
// two once all chunks are in.
FieldRef objectField(_SCX_OBJECT& o, uint8_t kind) {
    _SCX_PARTICLEDATA& p = o.particle;
    switch (kind) {
    case SCX_KIND_OBJ_NAME:
        return str(o.name);
    case SCX_KIND_OBJ_VERTEXCOUNT:
        return i32(&o.vertexcount);
    case SCX_KIND_OBJ_FACECOUNT:
        return i32(&o.facecount);
    case SCX_KIND_OBJ_MATERIAL:
        return i32(&o.material);
    case SCX_KIND_OBJ_POSKEYCOUNT:
        return i32(&o.poskeycount);
    case SCX_KIND_OBJ_PASSNO:
        return i32(&o.passno);
    case SCX_KIND_OBJ_HASTEXCOORDS:
        return u8(&o.hastexcoords);
    case SCX_KIND_OBJ_HASCOLORS:
        return u8(&o.hascolors);
    case SCX_KIND_OBJ_HASNORMALS:
        return u8(&o.hasnormals);
    case SCX_KIND_OBJ_VISIBLE:
        return u8(&o.visible);
    case SCX_KIND_OBJ_BACKFACECULL:
        return u8(&o.backfacecull);
    case SCX_KIND_OBJ_PIVOT:
        return vec(&o.pivot);
    case SCX_KIND_OBJ_PARTICLETEXTURE:
        return str(p.particletexture);
    case SCX_KIND_OBJ_NEWPARTICLE:
        return i32(&p.newparticle);
    case SCX_KIND_OBJ_POWER:
        return f32(&p.power);
    case SCX_KIND_OBJ_DELTAPOWER:
        return f32(&p.deltapower);
    case SCX_KIND_OBJ_SIZE:
        return f32(&p.size);
    case SCX_KIND_OBJ_PARTICLEENABLED:
        return u8(&p.particleenabled);
    case SCX_KIND_OBJ_COLORATTRIB:
        return u8(&p.colorattrib);
    case SCX_KIND_OBJ_DELTAVECTOR:
        return vec(&p.deltavector);
    case SCX_KIND_OBJ_DELTAVECTORSPREAD:
        return vec(&p.deltavectorspread);
    case SCX_KIND_OBJ_PARTICLECOLOR:
        return rgb(&p.color);
    case SCX_KIND_OBJ_COLORSPREAD:
        return rgb(&p.colorspread);
    case SCX_KIND_OBJ_CULLMODE:
        return u8(&o.cullmode);
    case SCX_KIND_OBJ_CASTSHADOW:
        return u8(&o.castshadow);
    case SCX_KIND_OBJ_RECEIVESHADOW:
        return u8(&o.receiveshadow);
    case SCX_KIND_OBJ_TEXTURESCROLL:
        return vec(&o.texturescroll);
    case SCX_KIND_OBJ_FOGENABLED:
        return u8(&o.fogenabled);
    case SCX_KIND_OBJ_FOGMODE:
        return u8(&o.fogmode);
    case SCX_KIND_OBJ_FOGPARAM:
        // Fog parameters have a record type of their own, so the reference is built by hand
        // instead of through vec or rgb. The three floats land in the order of the record's
        // members.
        return {&o.fogparam, Shape::F32x3};
    case SCX_KIND_OBJ_FOGCOLOR:
        return {&o.fogcolor, Shape::F32x4};
    default:
        return {};
    }
}

// Works on one of the fixed light slots, which exist from the start, so light fields do not depend
// on a count chunk.
FieldRef lightField(_SCX_LIGHT& l, uint8_t kind) {
    switch (kind) {
    case SCX_KIND_LIGHT_NAME:
        return str(l.name);
    case SCX_KIND_LIGHT_POSKEYCOUNT:
        return i32(&l.poskeycount);
    case SCX_KIND_LIGHT_ENABLED:
        return u8(&l.enabled);
    case SCX_KIND_LIGHT_POS:
        return vec(&l.pos);
    case SCX_KIND_LIGHT_AMBIENT:
        return rgb(&l.ambient);
    case SCX_KIND_LIGHT_DIFFUSE:
        return rgb(&l.diffuse);
    case SCX_KIND_LIGHT_SPECULAR:
        return rgb(&l.specular);
    default:
        return {};
    }
}

// Reads a float array of n Singles into consecutive floats of a record.
void readFloats(glider::ByteReader& r, void* dst, int n) {
    // Room for the largest shape, so n must not exceed 4; the calls here pass 2, 3 or 4.
    float v[4] = {};
    for (int i = 0; i < n; ++i)
        r.readF32LE(&v[i]);
    // Copying bytes lets one helper fill vectors, colours, fog and texture coordinates alike,
    // provided that the record begins with n floats without gaps.
    std::memcpy(dst, v, sizeof(float) * static_cast<size_t>(n));
}

// Copies a short string payload (length byte, characters; checked to hold them) into a
// zero-terminated field.
void readString(const uint8_t* payload, char* dst) {
    // The bytes 2, 'A', 'B' become "AB" with its zero. A length byte of 255 puts the zero at index
    // 255, the last place of a 256-byte field.
    size_t len = payload[0];
    std::memcpy(dst, payload + 1, len);
    dst[len] = '\0';
}

// Whether `size` payload bytes fit the field; the text of the fault otherwise.
const char* fieldSizeFault(Shape shape, const uint8_t* payload, size_t size) {
    // Sizes must match exactly for all shapes but the string. The returned text is a literal, so
    // it can be logged without being owned.
    switch (shape) {
    case Shape::U8:
        return size == 1 ? nullptr : "the field takes 1 byte";
    case Shape::I32:
    case Shape::F32:
        return size == 4 ? nullptr : "the field takes 4 bytes";
    case Shape::F32x3:
        return size == 12 ? nullptr : "the field takes 12 bytes";
    case Shape::F32x4:
        return size == 16 ? nullptr : "the field takes 16 bytes";
    case Shape::Str:
        // A short string stored in full (256 bytes) or cut behind its last character.
        if (size < 1 || size > SCX_SHORTSTRING) return "a short string takes 1 to 256 bytes";
        // The length byte counts itself out, hence the + 1: in a payload of 4 bytes a length of 3
        // fits (4 <= 4) and a length of 4 does not (5 > 4). Reading payload[0] relies on the size
        // test above, and bytes behind the text are allowed and ignored.
        return payload[0] + 1u <= size ? nullptr : "the short string's length runs past the payload";
    }
    // Reached just for a value that is none of the enumerators.
    return "unknown field";
}

// Expects fieldSizeFault to have passed the payload, which is why the results of the reads are not
// looked at here.
void storeField(const FieldRef& f, const uint8_t* payload, size_t size) {
    glider::ByteReader r(payload, size);
    switch (f.shape) {
    case Shape::U8:
        r.readU8(static_cast<uint8_t*>(f.p));
        break;
    case Shape::I32:
        r.readI32LE(static_cast<int32_t*>(f.p));
        break;
    case Shape::F32:
        r.readF32LE(static_cast<float*>(f.p));
        break;
    case Shape::F32x3:
        readFloats(r, f.p, 3);
        break;
    case Shape::F32x4:
        readFloats(r, f.p, 4);
        break;
    // Goes to the payload directly, because the length byte decides how much is copied, not the
    // chunk size.
    case Shape::Str:
        readString(payload, static_cast<char*>(f.p));
        break;
    }
}

// ---- Arrays ------------------------------------------------------------------------------

// Where an array chunk goes: the pointer field, the element count the reader keeps for the check,
// and the native element size.
struct ArrayRef {
    // Null when the kind has no array in this record; applyArray tests it before anything else.
    void** slot = nullptr;
    // Set together with *slot, so that ScxMatchArrays can compare what arrived with what the
    // record announces.
    size_t* length = nullptr;
    // Used for the allocation. The size in the file comes from elementsize instead, so the two
    // need not be equal.
    size_t nativeSize = 0;
};

// Takes the element size from the pointer's own type, so that the size cannot drift from the array
// it belongs to.
template <typename T> ArrayRef arrayOf(T** slot, size_t* length) {
    return {reinterpret_cast<void**>(slot), length, sizeof(T)};
}

// Pairs each pointer with its own length. Faces, welded faces and neighbours share a file type but
// must keep separate lengths, as they are matched against facecount one by one.
ArrayRef objectArray(_SCX_OBJECT& o, ScxObjectLengths& n, uint8_t kind) {
    switch (kind) {
    case SCX_KIND_OBJ_VERTICES:
        return arrayOf(&o.vertices, &n.vertices);
    case SCX_KIND_OBJ_FACES:
        return arrayOf(&o.faces, &n.faces);
    case SCX_KIND_OBJ_COLORS:
        return arrayOf(&o.colors, &n.colors);
    case SCX_KIND_OBJ_TEXCOORDS:
        return arrayOf(&o.texcoords, &n.texcoords);
    case SCX_KIND_OBJ_NORMALS:
        return arrayOf(&o.normals, &n.normals);
    case SCX_KIND_OBJ_POSKEYS:
        return arrayOf(&o.poskeys, &n.poskeys);
    case SCX_KIND_OBJ_NEIGHBOURS:
        return arrayOf(&o.neighbours, &n.neighbours);
    case SCX_KIND_OBJ_WELDEDFACES:
        return arrayOf(&o.weldedfaces, &n.weldedfaces);
    default:
        return {};
    }
}

// Decodes `count` elements of the file type `type` into the native array `dst`.
void decodeArray(uint8_t type, const uint8_t* payload, size_t count, void* dst) {
    // The reader spans exactly the elements to decode: 10 faces of 12 bytes make 120 bytes. dst
    // must hold count native elements.
    glider::ByteReader r(payload, count * static_cast<size_t>(elementsize[type]));
    // The cases are the element types that the array kinds of kKindList use. An array kind with
    // another type needs a case here as well.
    switch (type) {
    case SCX_TYPE_VECTOR: {
        // Vertices, normals and vertex colours all come this way, since the file gives them the
        // same type code.
        auto* v = static_cast<_SCX_VECTOR*>(dst);
        for (size_t i = 0; i < count; ++i)
            readFloats(r, &v[i], 3);
        break;
    }
    case SCX_TYPE_TEXTCOORD: {
        auto* t = static_cast<_SCX_TEXTCOORD*>(dst);
        for (size_t i = 0; i < count; ++i)
            readFloats(r, &t[i], 2);
        break;
    }
    case SCX_TYPE_FACE: {
        auto* f = static_cast<_SCX_FACE*>(dst);
        for (size_t i = 0; i < count; ++i) {
            r.readI32LE(&f[i].a);
            r.readI32LE(&f[i].b);
            r.readI32LE(&f[i].c);
        }
        break;
    }
    // A key mixes an integer time with three floats, so it is read member by member and not
    // through readFloats.
    case SCX_TYPE_KEYVECTOR: {
        auto* k = static_cast<_SCX_KEYVECTOR*>(dst);
        for (size_t i = 0; i < count; ++i) {
            r.readI32LE(&k[i].time);
            r.readF32LE(&k[i].x);
            r.readF32LE(&k[i].y);
            r.readF32LE(&k[i].z);
        }
        break;
    }
    // Would leave the block as the alloc hook returned it, zeroed.
    default:
        break;
    }
}

// ---- The chunk loop ------------------------------------------------------------------------

struct Chunk {
    // Position of the chunk's marker, not of its payload, so that a log line leads to the start of
    // the header.
    size_t offset;
    uint8_t type, kind;
    // size drives the storing of the payload. count is merely compared with it, and a packed value
    // other than 0 replaces size as the number of bytes to step over.
    int32_t count, size, packed, index;
    // Points into the caller's data and is not owned; whatever is kept gets decoded or copied out
    // of it.
    const uint8_t* payload;
};

// State of a single ScxRead call: where the chunks go and what has been learned so far. The scene,
// the hooks and the file name belong to the caller and must outlive it.
struct Reader {
    _SCX_SCENE* scene;
    const ScxHooks& hooks;
    std::string_view fileName;
    // Its objects vector stays empty until the object count arrives and then runs parallel to
    // scene->objects.
    ScxLengths lengths{};
    // Kept apart from the count itself, since a count chunk that announces 0 is valid and must
    // still block a second one. The same goes for objectCountSeen.
    bool materialCountSeen = false;
    bool objectCountSeen = false;

    // Reports one chunk and changes nothing else. As it returns void, the apply methods write
    // "return log(...)" to report and leave in one step, and the loop then goes on with the next
    // chunk.
    void log(const Chunk& c, std::string_view text) {
        std::string line = "chunk at offset " + std::to_string(c.offset) + " (kind " +
                           std::to_string(c.kind) + ", type " + std::to_string(c.type) + ", index " +
                           std::to_string(c.index) + ") skipped: ";
        line += text;
        // The view handed to the hook is valid during this call alone, because the string behind
        // it is a temporary.
        hooks.log(hooks.context, ScxLogText(fileName, line));
    }

    void apply(const Chunk& c);
    void applyField(const Chunk& c, const FieldRef& f);
    void applyCount(const Chunk& c, const KindInfo& info);
    void applyArray(const Chunk& c, const KindInfo& info, const ArrayRef& a, const std::string& desc);
};

// Handles both lists, as they differ in just their record size, limit and flag. Nothing in the
// scene changes until all checks and the allocation have succeeded.
void Reader::applyCount(const Chunk& c, const KindInfo& info) {
    bool materials = c.kind == SCX_KIND_MATERIALCOUNT;
    bool& seen = materials ? materialCountSeen : objectCountSeen;
    const char* list = materials ? "material" : "object";
    // Tested before all else: a new list would drop the records already filled, together with the
    // arrays that hang on the objects.
    if (seen) return log(c, std::string("the ") + list + " count came before; the list stays");
    if (c.size != 4) return log(c, "the field takes 4 bytes");
    int32_t count = 0;
    glider::ByteReader(c.payload, 4).readI32LE(&count);
    int32_t limit = materials ? kMaxMaterials : kMaxObjects;
    // The negative test must come before the cast to size_t below, where -1 would turn into a huge
    // number.
    if (count < 0 || count > limit)
        return log(c, std::string(list) + " count " + std::to_string(count) + " outside 0.." +
                          std::to_string(limit));
    size_t record = materials ? sizeof(_SCX_MATERIAL) : sizeof(_SCX_OBJECT);
    void* block = nullptr;
    if (count > 0) {
        // Uses the scene name as known so far. If the name chunk follows the count, the
        // description is just the suffix.
        std::string desc = std::string(scene->name) + info.what;
        // The limit above keeps this product small, and the hook returns the records zeroed, so
        // that their array pointers start as null.
        block = hooks.alloc(hooks.context, static_cast<size_t>(count) * record, desc.c_str());
        // The seen flag is still false here, so a later count chunk can try again; until then,
        // chunks for this list are skipped.
        if (!block) return log(c, std::string("no memory for the ") + list + " list");
    }
    // An accepted 0 gets here with a null block: the list counts as seen, and every index into it
    // is then out of range.
    seen = true;
    if (materials) {
        scene->materialcount = count;
        scene->materials = static_cast<_SCX_MATERIAL*>(block);
    } else {
        scene->objectcount = count;
        scene->objects = static_cast<_SCX_OBJECT*>(block);
        // One empty entry per object, so that an index checked against objectcount is valid in
        // this vector too.
        lengths.objects.assign(static_cast<size_t>(count), ScxObjectLengths{});
    }
}

// Decodes into a fresh block and swaps it in at the end. All that can fail comes before the
// release of the old array, so a faulty second chunk leaves the first one in place.
void Reader::applyArray(const Chunk& c, const KindInfo& info, const ArrayRef& a, const std::string& desc) {
    if (!a.slot) return log(c, "the kind has no array here");
    size_t esize = static_cast<size_t>(elementsize[info.type]);
    size_t size = static_cast<size_t>(c.size);
    // A face list of 30 bytes leaves 6 after two faces of 12 and is skipped whole, not cut to two.
    if (size % esize != 0)
        return log(c, std::to_string(size) + " bytes are not a whole number of " + std::to_string(esize) +
                          "-byte elements");
    // The number comes from the payload size, never from the header's count: 36 bytes of faces are
    // 3, whatever the header says.
    size_t count = size / esize;
    void* block = nullptr;
    // An empty payload allocates nothing. It still goes through the swap below, so it clears an
    // earlier array and sets its length to 0.
    if (count > 0) {
        size_t bytes = 0;
        // Computed on the native size and checked before the allocation, so that a product out of
        // range is logged instead of giving a block that is too short.
        if (!glider::mulSize(count, a.nativeSize, &bytes) || !glider::fitsInt(bytes))
            return log(c, "the array is too large");
        block = hooks.alloc(hooks.context, bytes, desc.c_str());
        if (!block) return log(c, "no memory for the array");
        // Must come before the block is stored in the slot, so that the scene does not point to
        // undecoded elements.
        decodeArray(info.type, c.payload, count, block);
    }
    // A second chunk for the same array replaces the first.
    if (*a.slot) hooks.release(hooks.context, *a.slot);
    *a.slot = block;
    *a.length = count;
}

// Stores in place without allocating, so a field that comes twice keeps its last value. The
// payload size decides whether the chunk fits; its type code is not compared with the table.
void Reader::applyField(const Chunk& c, const FieldRef& f) {
    size_t size = static_cast<size_t>(c.size);
    // Has to come first: an empty FieldRef has the shape U8, so a payload of one byte would pass
    // the size test and be written through null.
    if (!f.p) return log(c, "the kind has no field here");
    if (const char* fault = fieldSizeFault(f.shape, c.payload, size)) return log(c, fault);
    storeField(f, c.payload, size);
}

// Sends one chunk to its record. ScxRead has already made sure that the size is not negative, that
// the payload lies in the data and that it is not packed.
void Reader::apply(const Chunk& c) {
    const KindInfo& info = kKinds[c.kind];
    // Comes before the index checks, so an ignored kind with an odd index makes no log line.
    if (info.role == Role::Ignored) return;
    // Must stand before the switch: the two counts have Place::Scene, and the branch there would
    // take them for camera target keys.
    if (info.role == Role::Count) return applyCount(c, info);

    // The first part of every array description below, as far as the name is known by now.
    std::string sceneName = scene->name;
    switch (info.place) {
    case Place::Scene: {
        if (info.role == Role::Field) return applyField(c, sceneField(*scene, c.kind));
        // The scene has two arrays, so what is not the camera positions is taken for the targets.
        // A third scene array would need a test of its own here.
        bool pos = c.kind == SCX_KIND_CAMPOSKEYS;
        ArrayRef a = pos ? arrayOf(&scene->camposkeys, &lengths.camposkeys)
                         : arrayOf(&scene->camtargetkeys, &lengths.camtargetkeys);
        return applyArray(c, info, a, sceneName + info.what);
    }
    case Place::Material: {
        if (!materialCountSeen) return log(c, "the material count has not come yet");
        // This also covers an empty list: with a count of 0, index 0 already fails and the null
        // materials pointer is not touched.
        if (c.index < 0 || c.index >= scene->materialcount)
            return log(c, "material index outside 0.." + std::to_string(scene->materialcount - 1));
        // No look at the role is needed, because the table gives materials nothing but fields.
        return applyField(c, materialField(scene->materials[c.index], c.kind));
    }
    case Place::Object: {
        if (!objectCountSeen) return log(c, "the object count has not come yet");
        if (c.index < 0 || c.index >= scene->objectcount)
            return log(c, "object index outside 0.." + std::to_string(scene->objectcount - 1));
        _SCX_OBJECT& o = scene->objects[c.index];
        if (info.role == Role::Field) return applyField(c, objectField(o, c.kind));
        // The record and its lengths share one index, which holds as applyCount sizes both from
        // the same count.
        ArrayRef a = objectArray(o, lengths.objects[static_cast<size_t>(c.index)], c.kind);
        // For a scene "intro" and an object "ship" the vertices get "intro ship vertex vectors".
        // An object whose name chunk has not come yet contributes an empty name.
        return applyArray(c, info, a, sceneName + " " + o.name + info.what);
    }
    case Place::Light: {
        // Checked against the fixed number of light slots, as no chunk announces how many lights
        // there are.
        if (c.index < 0 || c.index >= SCX_LIGHTS) return log(c, "light index outside 0..7");
        _SCX_LIGHT& l = scene->lights[c.index];
        if (info.role == Role::Field) return applyField(c, lightField(l, c.kind));
        ArrayRef a = arrayOf(&l.poskeys, &lengths.lightposkeys[c.index]);
        return applyArray(c, info, a, sceneName + " " + l.name + info.what);
    }
    // Kinds of this place carry Role::Ignored and have left above; the case completes the switch.
    case Place::None:
        return;
    }
}

// Joins the reason and the error code so that ScxRead can leave in one statement. A caller that
// passes null for why gets the code alone.
int pastEnd(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return SCX_IO_READ_PAST_END;
}

} // namespace

// Adds no line feed, as the log hook takes one line without it. ("a.scx", "bad") gives "[scx]
// load: a.scx: bad".
std::string ScxLogText(std::string_view fileName, std::string_view text) {
    std::string line = "[scx] load: ";
    line += fileName;
    line += ": ";
    line += text;
    return line;
}

int ScxRead(const uint8_t* data, size_t size, _SCX_SCENE* scene, const ScxHooks& hooks,
            std::string_view fileName, std::string* why) {
    // The lengths and the two flags start empty for every file, so nothing carries over from one
    // call to the next.
    Reader reader{scene, hooks, fileName};
    glider::ByteReader r(data, size);
    // The end is accepted just where a new group would begin. Groups count from the end of the
    // last chunk, not from the start of the file: after a header at 0 with 2 payload bytes, the
    // next group starts at 22.
    while (!r.atEnd()) {
        Chunk c{};
        // Taken before the marker is read, as the messages below name the chunk by where it
        // begins.
        c.offset = r.offset();
        const uint8_t* group = nullptr;
        if (!r.view(&group, 4))
            return pastEnd(why, "the file ends inside a 4-byte group at offset " + std::to_string(c.offset));
        // The marker is recognised at the start of a group and nowhere else; a "Z!" one byte
        // further in is stepped over with its group.
        if (group[0] != 'Z' || group[1] != '!') continue; // bytes between chunks
        // The group just read is the first 4 bytes of the header: marker, type and kind. The four
        // integers below make up the other 16 of the 20.
        c.type = group[2];
        c.kind = group[3];
        // The order of the calls is the order in the file, and || stops at the first integer that
        // is missing.
        if (!r.readI32LE(&c.count) || !r.readI32LE(&c.size) || !r.readI32LE(&c.packed) ||
            !r.readI32LE(&c.index))
            return pastEnd(why,
                           "the file ends inside the chunk header at offset " + std::to_string(c.offset));
        // The packed size, when set, is what the file holds for the payload.
        int32_t stored = c.packed != 0 ? c.packed : c.size;
        // Both are tested, since stored may come from packed while size is negative. This ends the
        // read instead of skipping the chunk, because the start of the next one cannot be found
        // without a valid length.
        if (stored < 0 || c.size < 0)
            return pastEnd(why, "the chunk at offset " + std::to_string(c.offset) + " has a negative size");
        // Checks that the bytes are there and moves past them. From here on a chunk can be dropped
        // with continue, and the loop stands at the bytes behind it.
        if (!r.view(&c.payload, static_cast<size_t>(stored)))
            return pastEnd(why, "the file ends inside the chunk at offset " + std::to_string(c.offset) +
                                    " (" + std::to_string(stored) + " payload bytes, " +
                                    std::to_string(r.remaining()) + " left)");
        // Has to come before elementsize is indexed with the type below.
        if (c.type >= SCX_TYPE_COUNT) {
            reader.log(c, "unknown element type");
            continue;
        }
        // The payload has been stepped over by its packed length, so the chunks after it are still
        // found.
        if (c.packed != 0) {
            reader.log(c, "packed payloads are not supported");
            continue;
        }
        // Worked out in 64 bits, as the count is unchecked: 600,000,000 vectors of 12 bytes are
        // 7,200,000,000, too much for an int32_t.
        int64_t expected = static_cast<int64_t>(c.count) * elementsize[c.type];
        // A count of 3 with type 6 expects 36 bytes. If size says 24, the line is logged and the
        // chunk is applied with its 24 bytes, as two vectors.
        if (expected != c.size) hooks.log(hooks.context, "Chunk size corruption !");
        reader.apply(c);
    }
    // Comes after the last chunk because counts and arrays may arrive in either order. The early
    // returns above skip it, so after an error the scene can hold arrays that do not fit their
    // counts, and the caller still has to release them.
    ScxMatchArrays(scene, reader.lengths, hooks, fileName);
    // Means that the data was walked to its end; chunks may still have been skipped and objects
    // rejected, which shows in the log.
    return 0;
}
