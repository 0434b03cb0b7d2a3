// The scene records: one loaded 3D set (camera tracks, eight lights, materials, objects with
// their meshes, emitters and shadow data, the particle pool). Plain data with the arrays they
// own; the field order is the order of the scene file's chunk tables. The scene loader fills
// them, the scene writer writes them, the renderer and the timeline read them every frame.
//
// Booleans are one byte (0 false). Short strings are zero-terminated texts of at most 255
// characters. GL names are OpenGL texture or buffer names, 0 for none.
#pragma once

#include <cstdint>

constexpr int SCX_SHORTSTRING = 256;
constexpr int SCX_LIGHTS = 8;

struct _SCX_VECTOR {
    float x, y, z;
};
struct _SCX_RGB {
    float r, g, b;
};
struct _SCX_RGBA {
    float r, g, b, a;
};
struct _SCX_TEXTCOORD {
    float u, v;
};
// Corner indices of a triangle (or, in `neighbours`, the face across each edge).
struct _SCX_FACE {
    int32_t a, b, c;
};
struct _SCX_KEYVECTOR {
    int32_t time;
    float x, y, z;
};
struct _SCX_KEYQUAT {
    int32_t time;
    float x, y, z, w;
};
struct _SCX_MATRIX {
    float m[4][4];
};
struct _SCX_FOGPARAM {
    float density, start, end;
};

struct _SCX_LIGHT {
    char name[SCX_SHORTSTRING];
    _SCX_VECTOR pos; // fixed position, used when the light has no keys
    int32_t poskeycount;
    _SCX_RGB ambient;
    _SCX_RGB diffuse;
    _SCX_RGB specular;
    uint8_t enabled;
    _SCX_KEYVECTOR* poskeys; // poskeycount keys, or nullptr
};

struct _SCX_MATERIAL {
    char name[SCX_SHORTSTRING];
    char texturename[SCX_SHORTSTRING]; // "$framebuffer$.jpg": the frame-buffer texture slot
    float transparency;                // read, no effect
    int32_t texturehandle;
    float utile, vtile;
    uint8_t texturebits; // 24, or 32 for a texture with alpha
    uint8_t textured;
    _SCX_RGB ambient;
    _SCX_RGB diffuse;
    _SCX_RGB specular;
    int32_t shine;
    char envmaptexture[SCX_SHORTSTRING];
    uint8_t envmap;
    int32_t envmaphandle;
    int32_t magtype; // 0 nearest, 1 linear, 2 nearest mipmapped, 3 trilinear
    uint8_t receivelight;
    float alphatest;     // 0: off; else fragments pass when alpha > alphatest
    uint8_t depthtest;   // 0 test+write, 1 test only, 2 write only, 3 neither
    uint8_t blend;       // 0 off, 1 one/one, 2 alpha, 3 inverse alpha, 4 colour
    uint8_t texturewrap; // 1 clamp to edge, else repeat
    float constantalpha;
    float flaresize;   // read, no effect
    uint8_t depthfunc; // 0 less, 1 lequal, 2 equal, 3 greater, 4 gequal
    _SCX_RGB envcolor;
    float envalpha;
    uint8_t envalphablend;
};

struct _SCX_PARTICLEDATA {
    uint8_t particleenabled;
    _SCX_VECTOR deltavector;
    _SCX_VECTOR deltavectorspread;
    _SCX_RGB color;
    _SCX_RGB colorspread; // read, no effect
    uint8_t colorattrib;  // 1 fade out, 2 shrink, 4 fade in, 8 grow
    float power;
    float deltapower;
    int32_t newparticle;
    char particletexture[SCX_SHORTSTRING];
    int32_t particletexturehandle;
    float size;
};

struct _SCX_OBJECT {
    uint8_t hasnormals;
    uint8_t hastexcoords;
    uint8_t hascolors;
    uint8_t visible;
    char name[SCX_SHORTSTRING];
    int32_t vertexcount;
    int32_t facecount;
    int32_t material;
    int32_t poskeycount;
    uint8_t backfacecull;
    int32_t passno;
    uint8_t cullmode; // 0 always, 1 within the scene's culldistance, else never
    int32_t indexbuffer;
    int32_t vertexbuffer;
    int32_t normalbuffer;
    int32_t texcoordbuffer;
    _SCX_VECTOR pivot;
    _SCX_PARTICLEDATA particle;
    _SCX_VECTOR rotation; // degrees about x, y, z; zero after load
    _SCX_VECTOR texturescroll;
    _SCX_FACE* faces;
    _SCX_FACE* weldedfaces;
    _SCX_VECTOR* vertices;
    _SCX_RGB* colors;
    _SCX_TEXTCOORD* texcoords;
    _SCX_VECTOR* normals;
    _SCX_VECTOR* facenormals;
    _SCX_KEYVECTOR* poskeys;
    _SCX_FACE* neighbours; // per edge the face across it, -1 for an open edge
    uint8_t* lightvisible; // one flag per face (shadow working state)
    uint8_t* contour;      // three flags per face (shadow working state)
    _SCX_VECTOR* facecenters;
    uint8_t castshadow;
    uint8_t receiveshadow;
    uint8_t fogenabled;
    uint8_t fogmode; // 0 linear, 1 exp, 2 exp2
    _SCX_FOGPARAM fogparam;
    _SCX_RGBA fogcolor;
    // Ours: set by the load check when the object's data cannot be walked safely (a corner past
    // vertexcount, a missing array, a material out of range...). Such an object is never drawn,
    // casts no shadow and emits nothing, whatever the timeline switches.
    uint8_t rejected;
};

struct _SCX_PARTICLE {
    uint8_t dead;
    _SCX_VECTOR position;
    _SCX_RGB color;
    _SCX_VECTOR velocity;
    uint8_t colorattrib;
    float power;
    float deltapower;
    int32_t owner;
};

struct _SCX_SCENE {
    uint8_t majorversion;
    uint8_t minorversion;
    char name[SCX_SHORTSTRING];
    int32_t materialcount;
    int32_t objectcount;
    int32_t maxpass;
    float camerafov; // radians
    float cameranear;
    float camerafar;
    int32_t camposkeycount;
    int32_t camtargetkeycount;
    int32_t volumequadcount;
    _SCX_MATERIAL* materials;
    _SCX_OBJECT* objects;
    _SCX_KEYVECTOR* camposkeys;
    _SCX_KEYVECTOR* camtargetkeys;
    _SCX_VECTOR* camposease;
    _SCX_VECTOR* camtargetease;
    _SCX_PARTICLE* particles;
    _SCX_VECTOR* volume;    // 12 vectors per face of the scene
    _SCX_FACE* volumeindex; // 6 index triangles per face of the scene
    int32_t volumebuffer;
    int32_t volumeindexbuffer;
    _SCX_LIGHT lights[SCX_LIGHTS];
    int32_t particlecount;
    float culldistance;
    float volumeextrusion;
    float shadowfactor;
    // Ours: the missing-camera message has been logged for this scene (once, not every frame).
    uint8_t cameramissinglogged;
};
