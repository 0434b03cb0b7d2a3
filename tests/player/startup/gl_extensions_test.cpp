// The extension check: log lines and flags for given extension strings and compressed formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "startup/gl.h"
#include "fake_base.h"

namespace {

const char* fakeExtensions = "";
std::vector<GLint> fakeFormats;

const GLubyte* fakeGetString(GLenum name) {
    return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(fakeExtensions) : nullptr;
}

void fakeGetIntegerv(GLenum name, GLint* out) {
    if (name == GL_NUM_COMPRESSED_TEXTURE_FORMATS) *out = static_cast<GLint>(fakeFormats.size());
    if (name == GL_COMPRESSED_TEXTURE_FORMATS)
        for (size_t i = 0; i < fakeFormats.size(); ++i)
            out[i] = fakeFormats[i];
}

struct Case {
    const char* extensions;
    std::vector<GLint> formats;
    const char* log;
    uint8_t compression, multitexture, shading, dxt1, dxt3, dxt5;
};

const Case kCases[] = {
    // Compression offered, s3tc not: the s3tc line wins and no modes are read.
    {"GL_ARB_multitexture GL_ARB_texture_compression",
     {0x83F0},
     "[gl] --- check extensions:\n"
     "[gl] - GL_EXT_compiled_vertex_array : not available\n"
     "[gl] - GL_EXT_texture_cube_map : not available\n"
     "[gl] - GL_ARB_multitexture : available\n"
     "[gl] - GL_ARB_texture_env_combine : not available\n"
     "[gl] - GL_ARB_texture_env_dot3 : not available\n"
     "[gl] - GL_ARB_texture_compression : available\n"
     "[gl] - GL_EXT_texture_filter_anisotropic : not available\n"
     "[gl] - GL_ARB_multisample : not available\n"
     "[gl] - GL_EXT_texture_compression_s3tc : not available\n"
     "[gl] - GL_ARB_shading_language_100 : not available\n"
     "[gl] - GL_ARB_fragment_shader : not available\n"
     "[gl] - GL_ARB_vertex_shader : not available\n"
     "[gl] DXTC : not available.\n",
     0,
     1,
     0,
     0,
     0,
     0},
    // Only DXT1 among three formats: the count of all of them and the single word.
    {"GL_EXT_texture_compression_s3tc GL_ARB_shading_language_100",
     {0x8C4C, 0x83F0, 0x86B0},
     "[gl] --- check extensions:\n"
     "[gl] - GL_EXT_compiled_vertex_array : not available\n"
     "[gl] - GL_EXT_texture_cube_map : not available\n"
     "[gl] - GL_ARB_multitexture : not available\n"
     "[gl] - GL_ARB_texture_env_combine : not available\n"
     "[gl] - GL_ARB_texture_env_dot3 : not available\n"
     "[gl] - GL_ARB_texture_compression : not available\n"
     "[gl] - GL_EXT_texture_filter_anisotropic : not available\n"
     "[gl] - GL_ARB_multisample : not available\n"
     "[gl] - GL_EXT_texture_compression_s3tc : available\n"
     "[gl] - GL_ARB_shading_language_100 : available\n"
     "[gl] - GL_ARB_fragment_shader : not available\n"
     "[gl] - GL_ARB_vertex_shader : not available\n"
     "[gl]   - supported DXTC modes (3): DXT1\n",
     1,
     0,
     0,
     1,
     0,
     0},
    // A listed name found only as the start of a longer name counts (substring test); all
    // three modes.
    {"GL_ARB_multitexture_extended GL_ARB_fragment_shader GL_EXT_texture_compression_s3tc",
     {0x83F3, 0x83F2, 0x83F0},
     nullptr,
     1,
     1,
     1,
     1,
     1,
     1},
    // Nothing at all.
    {"", {}, nullptr, 0, 0, 0, 0, 0, 0},
};

} // namespace

TEST(GLExtensions, LogLinesAndFlagsFollowTheExtensionString) {
    for (const Case& c : kCases) {
        installFakeBase();
        glGetString = fakeGetString;
        glGetIntegerv = fakeGetIntegerv;
        fakeExtensions = c.extensions;
        fakeFormats = c.formats;
        GLCheckExtensions();
        if (c.log) {
            EXPECT_EQ(FakeBase::log, c.log) << c.extensions;
        }
        EXPECT_EQ(glExtTextureCompression, c.compression) << c.extensions;
        EXPECT_EQ(glExtMultitexture, c.multitexture) << c.extensions;
        EXPECT_EQ(glExtShadingLanguage, c.shading) << c.extensions;
        EXPECT_EQ(glDXT1, c.dxt1) << c.extensions;
        EXPECT_EQ(glDXT3, c.dxt3) << c.extensions;
        EXPECT_EQ(glDXT5, c.dxt5) << c.extensions;
        // The heading, one line per name and the DXTC line.
        EXPECT_EQ(std::count(FakeBase::log.begin(), FakeBase::log.end(), '\n'), 14) << FakeBase::log;
    }
}
