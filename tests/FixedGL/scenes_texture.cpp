// Texturing: every texture environment with every base format it defines, uploads of the forms the
// player uses (internal formats 1 to 4, luminance, BGR(A)), mipmap chains, sphere maps, texgen and
// the texture matrix.
#include "scenes.h"

#include <cstdlib>

namespace fgltest {

namespace {

// A quad with vertex colours of varying alpha, blended over stripes so that alpha shows.
void envQuad(const GLApi& g) {
    // The stripes need plain vertex colours, or the environment under test would alter the
    // backdrop as well. Texturing is turned back on below, so envScene does not have to enable it
    // itself.
    g.glDisable(GL_TEXTURE_2D);
    g.glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        // Stripes 0 and 2 are bluish and 1 and 3 orange, each 0.5 wide, so together they fill x
        // from -1 to 1.
        g.glColor3f(i % 2 ? 0.9f : 0.2f, 0.5f, i % 2 ? 0.2f : 0.9f);
        const float x = -1.0f + 0.5f * float(i);
        g.glVertex2f(x, -1);
        g.glVertex2f(x + 0.5f, -1);
        g.glVertex2f(x + 0.5f, 1);
        g.glVertex2f(x, 1);
    }
    g.glEnd();
    g.glEnable(GL_TEXTURE_2D);
    // Blending starts only after the stripes, which stay opaque. The alpha that leaves the texture
    // environment now sets the mix: under GL_REPLACE with an RGB texture the vertex alpha
    // survives, so the lower left corner shows 0.3 of the texture over 0.7 of the stripe.
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.glBegin(GL_QUADS);
    g.glColor4f(1.0f, 0.3f, 0.3f, 0.3f);
    g.glTexCoord2f(0, 0);
    g.glVertex2f(-0.9f, -0.9f);
    g.glColor4f(0.3f, 1.0f, 0.3f, 0.9f);
    g.glTexCoord2f(1, 0);
    g.glVertex2f(0.9f, -0.9f);
    g.glColor4f(0.3f, 0.3f, 1.0f, 0.6f);
    g.glTexCoord2f(1, 1);
    g.glVertex2f(0.9f, 0.9f);
    g.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    g.glTexCoord2f(0, 1);
    g.glVertex2f(-0.9f, 0.9f);
    g.glEnd();
}

// Base serves both as the internal format and as the client format, so the upload needs no
// conversion and the picture depends on the environment alone.
template <GLint Mode, GLenum Base> void envScene(const GLApi& g) {
    StartFlat(g);
    MakePatternTexture(g, GLint(Base), Base, 16, 16);
    g.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, Mode);
    // Of the modes in the table, only GL_BLEND reads this colour: it moves the fragment towards it
    // by the texel's value. A red of 1.0 with a texel of 0.5 gives 1.0 * 0.5 + 0.9 * 0.5 = 0.95.
    // The other modes ignore it.
    const GLfloat envColor[4] = {0.9f, 0.6f, 0.1f, 0.5f};
    g.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
    envQuad(g);
}

// The upload forms of the player: level 0 as internal format 3 from RGB, 4 from RGBA and 1 from
// luminance, each drawn in a third of the picture.
void internalNumbers(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_TEXTURE_2D);
    // The bare numbers are the component counts that OpenGL 1.0 used as internal formats: 1 means
    // luminance, 3 RGB and 4 RGBA.
    const struct {
        GLint internal;
        GLenum format;
    } forms[3] = {{3, GL_RGB}, {4, GL_RGBA}, {1, GL_LUMINANCE}};
    for (int i = 0; i < 3; ++i) {
        // Neither side is a power of two, and rows of 39 bytes (RGB) or 13 (luminance) are no
        // multiple of 4, so the size also exercises odd row lengths.
        MakePatternTexture(g, forms[i].internal, forms[i].format, 13, 7);
        // The strips start at -1, -0.34 and 0.32 and are 0.6 wide, which leaves gaps of 0.06
        // between them.
        DrawQuad(g, -1.0f + 0.66f * float(i), -0.9f, -0.4f + 0.66f * float(i), 0.9f);
    }
}

// Client formats that differ from the texture's: BGR and BGRA, luminance into RGBA, RGBA into
// luminance (which takes red) and RGB into alpha-less RGB with a row alignment of 4.
void convertedUploads(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_TEXTURE_2D);
    const struct {
        GLint internal;
        GLenum format;
        GLint alignment;
    } forms[5] = {{GL_RGB, GL_BGR, 1},
                  {GL_RGBA, GL_BGRA, 1},
                  {GL_RGBA, GL_LUMINANCE, 1},
                  {GL_LUMINANCE, GL_RGBA, 1},
                  {GL_RGB8, GL_RGB, 4}};
    for (int i = 0; i < 5; ++i) {
        GLuint t = 0;
        g.glGenTextures(1, &t);
        g.glBindTexture(GL_TEXTURE_2D, t);
        // Only level 0 is uploaded. The default minification filter wants mipmaps and would leave
        // the texture incomplete, so a filter without them has to be set.
        g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // 5 x 6 pixels: a 3-byte row of 15 bytes is padded to 16 under an alignment of 4.
        const int w = 5, h = 6;
        std::vector<uint8_t> tight = PatternPixels(forms[i].format, w, h);
        // The bytes per pixel follow from the size of the pattern: 90 bytes over 30 pixels is 3
        // for RGB, 30 bytes is 1 for luminance.
        const size_t pixel = tight.size() / size_t(w * h), row = size_t(w) * pixel;
        // Rounds the row up to the next multiple of the alignment: (15 + 3) / 4 * 4 = 16. With an
        // alignment of 1 the stride is the row itself.
        const size_t stride =
            (row + size_t(forms[i].alignment) - 1) / size_t(forms[i].alignment) * size_t(forms[i].alignment);
        // The filler is not pattern data, so an upload that mistakes padding for pixels shows up
        // as wrong colours and shifted rows.
        std::vector<uint8_t> padded(stride * size_t(h), 0xEE);
        for (int y = 0; y < h; ++y)
            for (size_t k = 0; k < row; ++k)
                padded[size_t(y) * stride + k] = tight[size_t(y) * row + k];
        // Must come before the upload, which uses it to find the start of each row. It is context
        // state rather than texture state, so it stays in force until the next call that sets it.
        g.glPixelStorei(GL_UNPACK_ALIGNMENT, forms[i].alignment);
        g.glTexImage2D(GL_TEXTURE_2D, 0, forms[i].internal, w, h, 0, forms[i].format, GL_UNSIGNED_BYTE,
                       padded.data());
        // Five strips 0.35 wide, one every 0.4; the last runs from 0.6 to 0.95.
        DrawQuad(g, -1.0f + 0.4f * float(i), -0.9f, -0.65f + 0.4f * float(i), 0.9f);
    }
}

// A tilted, receding plane so that several mipmap levels are sampled.
void tiltedPlane(const GLApi& g) {
    // The coordinates repeat the texture 8 times across and 16 times along the plane, which relies
    // on the default GL_REPEAT wrapping that both callers leave in place. The far end squeezes
    // more texels into each pixel and so reaches the smaller levels. Callers set up the
    // perspective first.
    g.glBegin(GL_QUADS);
    g.glTexCoord2f(0, 0);
    g.glVertex3f(-2, -1, -1);
    g.glTexCoord2f(8, 0);
    g.glVertex3f(2, -1, -1);
    g.glTexCoord2f(8, 16);
    g.glVertex3f(2, 12, -1);
    g.glTexCoord2f(0, 16);
    g.glVertex3f(-2, 12, -1);
    g.glEnd();
}

// Any format other than GL_RGB is stored with 4 components, which fits the two callers, as they
// pass GL_RGB and GL_RGBA.
void buildMipmaps(const GLApi& g, int w, int h, GLenum format) {
    StartPerspective(g);
    g.glEnable(GL_TEXTURE_2D);
    GLuint t = 0;
    g.glGenTextures(1, &t);
    g.glBindTexture(GL_TEXTURE_2D, t);
    const std::vector<uint8_t> p = PatternPixels(format, w, h);
    // Both callers happen to have rows of 192 bytes (64 * 3 and 48 * 4), but an alignment of 1
    // keeps tightly packed pixels right for other widths too.
    g.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g.gluBuild2DMipmaps(GL_TEXTURE_2D, format == GL_RGB ? 3 : 4, w, h, format, GL_UNSIGNED_BYTE, p.data());
    // This filter blends two levels, so it needs the complete chain built above; with a level
    // missing the texture would count as incomplete.
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    tiltedPlane(g);
}

// Powers of two need no rescaling: the chain has 7 levels, from 64 x 32 down to 1 x 1, with the
// height staying at 1 from level 5 on.
void buildMipmapsPot(const GLApi& g) {
    buildMipmaps(g, 64, 32, GL_RGB);
}
// Neither 48 nor 20 is a power of two, so GLU has to rescale the image before it builds the chain.
void buildMipmapsNpot(const GLApi& g) {
    buildMipmaps(g, 48, 20, GL_RGBA);
}

// GL_GENERATE_MIPMAP set before level 0 is uploaded, then the level replaced in part.
void generateMipmap(const GLApi& g) {
    StartPerspective(g);
    g.glEnable(GL_TEXTURE_2D);
    GLuint t = 0;
    g.glGenTextures(1, &t);
    g.glBindTexture(GL_TEXTURE_2D, t);
    // Generation is triggered by a change of level 0, so the upload has to follow this call. In
    // the other order levels 1 to 5 would stay undefined and the mipmap filter would find the
    // texture incomplete.
    g.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    const std::vector<uint8_t> p = PatternPixels(GL_RGBA, 32, 32);
    // No unpack alignment is set here: rows of 32 * 4 = 128 bytes read the same under alignments
    // of 1 and 4.
    g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    tiltedPlane(g);
}

// Colours past 1 are clamped per vertex before the texture modulates them.
void overbrightModulate(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_TEXTURE_2D);
    MakePatternTexture(g, GL_RGB, GL_RGB, 16, 16);
    g.glBegin(GL_TRIANGLES);
    // Clamps to (1, 0.5, 1). Halfway to the next vertex red is then (1 + 0.2) / 2 = 0.6; without
    // the clamp per vertex it would be 1.35 and saturate, so the two orders give different
    // pictures.
    g.glColor3f(2.5f, 0.5f, 1.5f);
    g.glTexCoord2f(0, 0);
    g.glVertex2f(-0.9f, -0.9f);
    g.glColor3f(0.2f, 3.0f, 0.5f);
    g.glTexCoord2f(1, 0);
    g.glVertex2f(0.9f, -0.9f);
    // The negative blue covers the lower end of the clamp and becomes 0.
    g.glColor3f(1.0f, 1.0f, -1.0f);
    g.glTexCoord2f(0.5f, 1);
    g.glVertex2f(0.0f, 0.9f);
    g.glEnd();
}

void textureMatrix(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_TEXTURE_2D);
    MakePatternTexture(g, GL_RGB, GL_RGB, 16, 16);
    // The matrix below moves coordinates outside 0 to 1, so the pattern has to repeat.
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Each call multiplies from the right, so a coordinate is scaled first, then rotated, then
    // moved: (1, 0) becomes (2, 0), then about (1.88, 0.68), then (2.18, 0.78).
    g.glMatrixMode(GL_TEXTURE);
    g.glTranslatef(0.3f, 0.1f, 0);
    g.glRotatef(20, 0, 0, 1);
    g.glScalef(2, 1.5f, 1);
    // DrawQuad and later matrix calls expect the model-view stack; the texture matrix keeps its
    // value when the mode changes.
    g.glMatrixMode(GL_MODELVIEW);
    DrawQuad(g, -0.9f, -0.9f, 0.9f, 0.9f);
}

// Texture coordinates with q != 1: the texture is divided by q per fragment (a projected quad).
void projectiveTexCoords(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_TEXTURE_2D);
    MakePatternTexture(g, GL_RGB, GL_RGB, 16, 16);
    g.glBegin(GL_TRIANGLES);
    g.glTexCoord4f(0, 0, 0, 1);
    g.glVertex2f(-0.9f, -0.9f);
    // After division the corners are (0, 0), (0.8, 0) and (1, 1). Midway along the bottom edge s
    // is 1.2 and q is 2, giving 0.6; dividing at the vertices instead would give 0.4 there.
    g.glTexCoord4f(2.4f, 0, 0, 3);
    g.glVertex2f(0.9f, -0.9f);
    g.glTexCoord4f(0.5f, 0.5f, 0, 0.5f);
    g.glVertex2f(0.0f, 0.9f);
    g.glEnd();
}

void clampToEdge(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_TEXTURE_2D);
    MakePatternTexture(g, GL_RGB, GL_RGB, 8, 8);
    // Under nearest filtering GL_CLAMP picks the edge texel just as GL_CLAMP_TO_EDGE does; linear
    // filtering could mix in the border colour.
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.glBegin(GL_QUADS);
    // Coordinates from -1 to 2 put the texture in the middle third of the quad, -0.3 to 0.3 on
    // both axes, with stretched edge texels around it.
    g.glTexCoord2f(-1, -1);
    g.glVertex2f(-0.9f, -0.9f);
    g.glTexCoord2f(2, -1);
    g.glVertex2f(0.9f, -0.9f);
    g.glTexCoord2f(2, 2);
    g.glVertex2f(0.9f, 0.9f);
    g.glTexCoord2f(-1, 2);
    g.glVertex2f(-0.9f, 0.9f);
    g.glEnd();
}

// A sphere with a sphere-mapped texture, lit underneath and (with `added`) blended on with
// GL_ONE, GL_ONE as the player's environment maps are.
void sphereMap(const GLApi& g, bool added) {
    StartPerspective(g);
    g.glEnable(GL_DEPTH_TEST);
    // Built on the first call and shared by both sphere scenes, so it must stay unmodified.
    static const Mesh m = MakeSphere(32, 20);
    if (added) {
        g.glEnable(GL_LIGHTING);
        g.glEnable(GL_LIGHT0);
        DrawMeshImmediate(g, m);
        // With lighting on, the lit result would replace the glColor4f below, so it has to be off
        // for the textured pass.
        g.glDisable(GL_LIGHTING);
        g.glEnable(GL_BLEND);
        g.glBlendFunc(GL_ONE, GL_ONE);
        // The second pass covers the same sphere, and the default GL_LESS would reject fragments
        // of equal depth.
        g.glDepthFunc(GL_LEQUAL);
    }
    g.glEnable(GL_TEXTURE_2D);
    GLuint t = MakePatternTexture(g, GL_RGB, GL_RGB, 32, 32);
    (void)t;
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sphere mapping derives s and t from the eye-space position and normal, in place of supplied
    // coordinates. A reflection straight back at the viewer, (0, 0, 1), gives 0.5 for both, the
    // centre of the texture.
    g.glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    g.glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    g.glEnable(GL_TEXTURE_GEN_S);
    g.glEnable(GL_TEXTURE_GEN_T);
    g.glColor4f(0.8f, 0.8f, 0.9f, 1);
    g.glRotatef(25, 0, 0, 1);
    DrawMeshImmediate(g, m);
}

// Scene functions take only the GLApi, so this and the next function fix the flag for the table.
void sphereMapAlone(const GLApi& g) {
    sphereMap(g, false);
}
void sphereMapAdded(const GLApi& g) {
    sphereMap(g, true);
}

void texgenLinear(const GLApi& g) {
    StartPerspective(g);
    g.glEnable(GL_TEXTURE_2D);
    MakePatternTexture(g, GL_RGB, GL_RGB, 16, 16);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // s = 0.5x + 0.2y + 0.1 in object space, so the object point (1, 0, 0) gets 0.6 however the
    // sphere is turned; t = 0.3y + 0.6z follows the eye-space position.
    const GLfloat sPlane[4] = {0.5f, 0.2f, 0.0f, 0.1f}, tPlane[4] = {0.0f, 0.3f, 0.6f, 0.0f};
    g.glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    g.glTexGenfv(GL_S, GL_OBJECT_PLANE, sPlane);
    g.glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    // GL transforms an eye plane by the inverse of the model-view matrix current at this call. It
    // therefore has to precede the rotation below, or the plane would turn with the sphere.
    g.glTexGenfv(GL_T, GL_EYE_PLANE, tPlane);
    g.glEnable(GL_TEXTURE_GEN_S);
    g.glEnable(GL_TEXTURE_GEN_T);
    g.glRotatef(30, 0, 0, 1);
    static const Mesh m = MakeSphere(24, 16);
    DrawMeshImmediate(g, m);
}

} // namespace

// Appends to the list and leaves scenes already in it alone. GL_DECAL appears with RGB and RGBA
// only, since OpenGL leaves it undefined for the other base formats. A new environment case needs
// just another row with its envScene instance.
void AddTextureScenes(std::vector<Scene>& out) {
    out.insert(out.end(), {
                              {"env_modulate_rgb", envScene<GL_MODULATE, GL_RGB>},
                              {"env_modulate_rgba", envScene<GL_MODULATE, GL_RGBA>},
                              {"env_modulate_luminance", envScene<GL_MODULATE, GL_LUMINANCE>},
                              {"env_modulate_alpha", envScene<GL_MODULATE, GL_ALPHA>},
                              {"env_modulate_luminance_alpha", envScene<GL_MODULATE, GL_LUMINANCE_ALPHA>},
                              {"env_replace_rgb", envScene<GL_REPLACE, GL_RGB>},
                              {"env_replace_rgba", envScene<GL_REPLACE, GL_RGBA>},
                              {"env_replace_luminance", envScene<GL_REPLACE, GL_LUMINANCE>},
                              {"env_replace_alpha", envScene<GL_REPLACE, GL_ALPHA>},
                              {"env_replace_luminance_alpha", envScene<GL_REPLACE, GL_LUMINANCE_ALPHA>},
                              {"env_decal_rgb", envScene<GL_DECAL, GL_RGB>},
                              {"env_decal_rgba", envScene<GL_DECAL, GL_RGBA>},
                              {"env_blend_rgb", envScene<GL_BLEND, GL_RGB>},
                              {"env_blend_rgba", envScene<GL_BLEND, GL_RGBA>},
                              {"env_blend_luminance", envScene<GL_BLEND, GL_LUMINANCE>},
                              {"env_blend_alpha", envScene<GL_BLEND, GL_ALPHA>},
                              {"env_blend_luminance_alpha", envScene<GL_BLEND, GL_LUMINANCE_ALPHA>},
                              {"env_add_rgb", envScene<GL_ADD, GL_RGB>},
                              {"env_add_rgba", envScene<GL_ADD, GL_RGBA>},
                              {"env_add_luminance", envScene<GL_ADD, GL_LUMINANCE>},
                              {"env_add_alpha", envScene<GL_ADD, GL_ALPHA>},
                              {"env_add_luminance_alpha", envScene<GL_ADD, GL_LUMINANCE_ALPHA>},
                              {"texture_internal_format_numbers", internalNumbers},
                              {"texture_converted_uploads", convertedUploads},
                              {"texture_build_mipmaps", buildMipmapsPot},
                              {"texture_build_mipmaps_npot", buildMipmapsNpot},
                              {"texture_generate_mipmap", generateMipmap},
                              {"texture_matrix", textureMatrix},
                              {"texture_modulates_clamped_colours", overbrightModulate},
                              {"texture_clamp_nearest", clampToEdge},
                              {"texture_projective_coordinates", projectiveTexCoords},
                              {"sphere_map", sphereMapAlone},
                              {"sphere_map_added", sphereMapAdded},
                              {"texgen_object_and_eye_linear", texgenLinear},
                          });
}

} // namespace fgltest
