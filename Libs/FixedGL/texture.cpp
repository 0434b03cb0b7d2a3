// Texture objects, units and parameters, and the per-level record desktop GL can report (ES 3.0
// has no glGetTexLevelParameter).
#include "entries.h"
#include "texture.h"

#include <algorithm>

namespace fgl {

namespace {

// These filters read levels below level 0. The answer decides whether computeComplete has to look
// at the mipmap chain at all.
bool isMipmapFilter(GLint filter) {
    return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
           filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

// Only level 0 counts under a plain filter. Under a mipmap filter each further level must have
// exactly half the size of the one above, rounded down and never under 1, until 1 x 1 or maxLevel
// is reached. An 8 x 2 base needs 4 x 1, 2 x 1 and 1 x 1; with maxLevel 1 it needs just the 4 x 1.
bool computeComplete(const TextureRecord& t) {
    const TextureLevel& base = t.levels[0];
    if (base.width <= 0 || base.height <= 0) return false;
    if (!isMipmapFilter(t.minFilter)) return true;
    int w = base.width, h = base.height;
    // A new texture has maxLevel 1000, so the limit of kLevels - 1 keeps the index inside the
    // levels array.
    for (int level = 1; level <= std::min(t.maxLevel, kLevels - 1); ++level) {
        if (w == 1 && h == 1) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        const TextureLevel& l = t.levels[level];
        if (l.width != w || l.height != h) return false;
    }
    return true;
}

// Desktop wrap modes ES lacks become the nearest ES one.
GLint esWrap(GLint mode) {
    return mode == GL_CLAMP || mode == GL_CLAMP_TO_BORDER ? GL_CLAMP_TO_EDGE : mode;
}

// Accepts the desktop modes as well as the ES ones, so it has to see the caller's value before
// esWrap changes it.
bool validWrap(GLint mode) {
    return mode == GL_CLAMP || mode == GL_CLAMP_TO_BORDER || mode == GL_CLAMP_TO_EDGE || mode == GL_REPEAT ||
           mode == GL_MIRRORED_REPEAT;
}

bool validMin(GLint f) {
    return f == GL_NEAREST || f == GL_LINEAR || isMipmapFilter(f);
}

} // namespace

// Sets the GL defaults. The default minification filter uses mipmaps, so a texture given only a
// level 0 larger than 1 x 1 stays incomplete until its filter, maxLevel or chain changes.
void InitTextureRecord(TextureRecord& t, GLuint name) {
    t = TextureRecord{};
    t.name = name;
    t.baseFormat = GL_RGBA;
    t.minFilter = GL_NEAREST_MIPMAP_LINEAR;
    t.magFilter = GL_LINEAR;
    t.wrapS = t.wrapT = GL_REPEAT;
    t.maxLevel = 1000;
}

// Name 0 is the default texture, which lives outside the map. Any other name gets its record on
// first use, so the result is never null.
TextureRecord* TextureFor(GLuint name) {
    if (name == 0) return &gl.defaultTexture;
    auto found = gl.textures.find(name);
    if (found != gl.textures.end()) return &found->second;
    TextureRecord& t = gl.textures[name];
    InitTextureRecord(t, name);
    return &t;
}

// Caches the result of computeComplete. Code that changes a level size, minFilter or maxLevel must
// clear completeKnown, or CurrentKey goes on choosing a program from the old answer.
bool TextureComplete(const TextureRecord& t) {
    if (!t.completeKnown) {
        // The cache fields are written through a const reference; the texture's visible state does
        // not change.
        TextureRecord& m = const_cast<TextureRecord&>(t);
        m.complete = computeComplete(t);
        m.completeKnown = true;
    }
    return t.complete;
}

GLenum BaseFormatOf(GLint f) {
    switch (f) {
    // The values 1 to 4 are the old component counts that desktop GL accepts as internal formats.
    case 1:
    case GL_LUMINANCE:
    case GL_LUMINANCE8:
    case 0x803F: // GL_LUMINANCE4
    case 0x8042: // GL_LUMINANCE16
        return GL_LUMINANCE;
    case 2:
    case GL_LUMINANCE_ALPHA:
    case GL_LUMINANCE8_ALPHA8:
    // Intensity feeds one value to both colour and alpha, so it is grouped with luminance-alpha,
    // the base format that also carries both.
    case GL_INTENSITY:
    case GL_INTENSITY8:
        return GL_LUMINANCE_ALPHA;
    case GL_ALPHA:
    case GL_ALPHA8:
        return GL_ALPHA;
    case 3:
    case GL_RGB:
    case GL_RGB8:
    case GL_RGB5:
    case GL_RGB4:
    case 0x2A10: // GL_R3_G3_B2
    case 0x8054: // GL_RGB16
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case 0x84ED: // GL_COMPRESSED_RGB
        return GL_RGB;
    case 4:
    case GL_RGBA:
    case GL_RGBA8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case 0x8059: // GL_RGB10_A2
    case 0x805B: // GL_RGBA16
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    case 0x84EE: // GL_COMPRESSED_RGBA
        return GL_RGBA;
    default:
        return 0;
    }
}

TextureRecord* BoundTexture(GLenum target) {
    if (target != GL_TEXTURE_2D) {
        SetError(GL_INVALID_ENUM);
        return nullptr;
    }
    // This pointer is valid only while the unit's texture exists; DeleteTextures resets it before
    // erasing a record.
    return gl.s.units[gl.s.activeUnit].texture;
}

// ES builds the chain for whatever is bound to GL_TEXTURE_2D on the active unit, so `t` must be
// that texture. The loop then records the sizes ES produced: a 5 x 3 base gives 2 x 1 and 1 x 1.
void GenerateMipmapFor(TextureRecord& t) {
    es.GenerateMipmap(GL_TEXTURE_2D);
    int w = t.levels[0].width, h = t.levels[0].height;
    for (int level = 1; level < kLevels && (w > 1 || h > 1); ++level) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        t.levels[level] = TextureLevel{w, h, t.levels[0].internalFormat, 0};
    }
    t.completeKnown = false;
}

void RecordLevel(TextureRecord& t, GLint level, int width, int height, GLint internalFormat) {
    // A level outside the array is dropped without an error here.
    if (level < 0 || level >= kLevels) return;
    t.levels[level] = TextureLevel{width, height, internalFormat, 0};
    if (level == 0) {
        const GLenum base = BaseFormatOf(internalFormat);
        // An unknown format gives 0, and the texture then keeps the base format it had.
        if (base) t.baseFormat = base;
    }
    t.completeKnown = false;
    // Runs after level 0 is stored, because the chain's sizes and format are taken from it. An
    // empty level 0 starts no generation.
    if (level == 0 && t.generateMipmap && width > 0 && height > 0) GenerateMipmapFor(t);
}

// Only reserves names in ES. The record is made by TextureFor when a name is first bound.
void GenTextures(GLsizei n, GLuint* names) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    es.GenTextures(n, names);
}

void DeleteTextures(GLsizei n, const GLuint* names) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    if (!names) return;
    for (GLsizei i = 0; i < n; ++i) {
        if (!names[i]) continue;
        // Units hold raw pointers into gl.textures, so each unit using this name goes back to the
        // default texture before the erase; otherwise its pointer would dangle. A name listed
        // twice does no harm, as the second pass finds nothing.
        for (TextureUnit& u : gl.s.units)
            if (u.binding == names[i]) {
                u.binding = 0;
                u.texture = &gl.defaultTexture;
            }
        gl.textures.erase(names[i]);
    }
    es.DeleteTextures(n, names);
}

GLboolean IsTexture(GLuint name) {
    return es.IsTexture(name);
}

void BindTexture(GLenum target, GLuint name) {
    if (RejectInsideBegin()) return;
    if (target != GL_TEXTURE_2D) {
        // Other targets go to ES as they are when it has them; they are not recorded.
        if (target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY)
            es.BindTexture(target, name);
        else
            SetError(GL_INVALID_ENUM);
        return;
    }
    TextureUnit& u = gl.s.units[gl.s.activeUnit];
    u.binding = name;
    // The recorded binding and the ES binding change together. Later parameter and level calls
    // write to this record while ES acts on its own bound texture, so the two must name the same
    // one.
    u.texture = TextureFor(name);
    es.BindTexture(GL_TEXTURE_2D, name);
}

void ActiveTexture(GLenum unit) {
    // Units past kUnits have no entry in gl.s.units, so they are refused before activeUnit can
    // index beyond the array.
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kUnits) return SetError(GL_INVALID_ENUM);
    gl.s.activeUnit = static_cast<GLint>(unit - GL_TEXTURE0);
    es.ActiveTexture(unit);
}

void TexParameteri(GLenum target, GLenum pname, GLint value) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    // BoundTexture has already raised the error.
    if (!t) return;
    switch (pname) {
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_WRAP_R:
        if (!validWrap(value)) return SetError(GL_INVALID_ENUM);
        // S and T are recorded as the caller gave them, while ES receives the replacement. After
        // GL_CLAMP, GetTexParameteriv still answers GL_CLAMP though ES uses GL_CLAMP_TO_EDGE.
        if (pname == GL_TEXTURE_WRAP_S) t->wrapS = value;
        if (pname == GL_TEXTURE_WRAP_T) t->wrapT = value;
        es.TexParameteri(target, pname, esWrap(value));
        return;
    case GL_TEXTURE_MIN_FILTER:
        if (!validMin(value)) return SetError(GL_INVALID_ENUM);
        t->minFilter = value;
        // Moving between a plain and a mipmap filter can change whether the chain matters, so the
        // cached answer is dropped.
        t->completeKnown = false;
        es.TexParameteri(target, pname, value);
        return;
    case GL_TEXTURE_MAG_FILTER:
        if (value != GL_NEAREST && value != GL_LINEAR) return SetError(GL_INVALID_ENUM);
        t->magFilter = value;
        es.TexParameteri(target, pname, value);
        return;
    case GL_TEXTURE_MAX_LEVEL:
        if (value < 0) return SetError(GL_INVALID_VALUE);
        t->maxLevel = value;
        t->completeKnown = false;
        es.TexParameteri(target, pname, value);
        return;
    case GL_TEXTURE_BASE_LEVEL:
    case GL_TEXTURE_MIN_LOD:
    case GL_TEXTURE_MAX_LOD:
        es.TexParameteri(target, pname, value);
        return;
    case GL_GENERATE_MIPMAP:
        // Kept only in the record, as ES 3.0 has no such parameter. It takes effect the next time
        // RecordLevel stores a level 0; existing levels are left alone.
        t->generateMipmap = value != 0;
        return;
    case GL_TEXTURE_MAX_ANISOTROPY_EXT:
        // Without the extension the request is ignored rather than raised as an error.
        if (gl.hasAnisotropy) es.TexParameteri(target, pname, value);
        return;
    case 0x8066: // GL_TEXTURE_PRIORITY: no meaning on ES
        return;
    default:
        SetError(GL_INVALID_ENUM);
        return;
    }
}

// These three parameters can be fractional and go to ES as floats: a minimum LOD of 0.5 would
// become 0 as an integer. The others are enums, whole numbers or flags, which survive the cast.
void TexParameterf(GLenum target, GLenum pname, GLfloat value) {
    if (pname == GL_TEXTURE_MAX_ANISOTROPY_EXT || pname == GL_TEXTURE_MIN_LOD ||
        pname == GL_TEXTURE_MAX_LOD) {
        if (RejectInsideBegin() || !BoundTexture(target)) return;
        if (pname != GL_TEXTURE_MAX_ANISOTROPY_EXT || gl.hasAnisotropy)
            es.TexParameterf(target, pname, value);
        return;
    }
    TexParameteri(target, pname, static_cast<GLint>(value));
}

// A null pointer is ignored without an error. Apart from the border colour, the parameters handled
// here have one value, so only the first element is read.
void TexParameteriv(GLenum target, GLenum pname, const GLint* values) {
    if (!values) return;
    if (pname == GL_TEXTURE_BORDER_COLOR) return; // no border colour on ES 3.0
    TexParameteri(target, pname, values[0]);
}

void TexParameterfv(GLenum target, GLenum pname, const GLfloat* values) {
    if (!values) return;
    if (pname == GL_TEXTURE_BORDER_COLOR) return;
    TexParameterf(target, pname, values[0]);
}

// Answers from the record where there is one, which returns desktop values ES never received;
// other names are asked of ES.
void GetTexParameteriv(GLenum target, GLenum pname, GLint* params) {
    TextureRecord* t = BoundTexture(target);
    if (!t || !params) return;
    switch (pname) {
    case GL_TEXTURE_WRAP_S:
        *params = t->wrapS;
        return;
    case GL_TEXTURE_WRAP_T:
        *params = t->wrapT;
        return;
    case GL_TEXTURE_MIN_FILTER:
        *params = t->minFilter;
        return;
    case GL_TEXTURE_MAG_FILTER:
        *params = t->magFilter;
        return;
    case GL_TEXTURE_MAX_LEVEL:
        *params = t->maxLevel;
        return;
    case GL_GENERATE_MIPMAP:
        *params = t->generateMipmap;
        return;
    default:
        es.GetTexParameteriv(target, pname, params);
        return;
    }
}

void GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
    TextureRecord* t = BoundTexture(target);
    if (!t || !params) return;
    if (level < 0 || level >= kLevels) return SetError(GL_INVALID_VALUE);
    const TextureLevel& l = t->levels[level];
    const GLenum base = BaseFormatOf(l.internalFormat);
    // Width alone marks a level as defined.
    const bool defined = l.width > 0;
    switch (pname) {
    case GL_TEXTURE_WIDTH:
        *params = l.width;
        return;
    case GL_TEXTURE_HEIGHT:
        *params = l.height;
        return;
    case GL_TEXTURE_INTERNAL_FORMAT:
        // An undefined level reports 1, as desktop GL does.
        *params = defined ? l.internalFormat : 1;
        return;
    case GL_TEXTURE_BORDER:
        *params = 0;
        return;
    // Component sizes follow from the base format, not from the stored precision: a GL_RGB4 level
    // reports 8 bits of red, and a luminance-alpha level reports 0 for red but 8 for luminance and
    // for alpha.
    case GL_TEXTURE_RED_SIZE:
    case GL_TEXTURE_GREEN_SIZE:
    case GL_TEXTURE_BLUE_SIZE:
        *params = defined && (base == GL_RGB || base == GL_RGBA) ? 8 : 0;
        return;
    case GL_TEXTURE_ALPHA_SIZE:
        *params = defined && (base == GL_RGBA || base == GL_ALPHA || base == GL_LUMINANCE_ALPHA) ? 8 : 0;
        return;
    case GL_TEXTURE_LUMINANCE_SIZE:
        *params = defined && (base == GL_LUMINANCE || base == GL_LUMINANCE_ALPHA) ? 8 : 0;
        return;
    case GL_TEXTURE_COMPRESSED:
        *params = l.compressedBytes > 0;
        return;
    case 0x86A0: // GL_TEXTURE_COMPRESSED_IMAGE_SIZE
        // Asking for the compressed size of an uncompressed level is an error in GL, and `params`
        // is left untouched.
        if (l.compressedBytes <= 0) return SetError(GL_INVALID_OPERATION);
        *params = l.compressedBytes;
        return;
    default:
        SetError(GL_INVALID_ENUM);
        return;
    }
}

void GetTexLevelParameterfv(GLenum target, GLint level, GLenum pname, GLfloat* params) {
    // Starting at 0 gives the caller a defined value when the query fails and writes nothing.
    GLint v = 0;
    GetTexLevelParameteriv(target, level, pname, &v);
    if (params) *params = static_cast<GLfloat>(v);
}

} // namespace fgl
