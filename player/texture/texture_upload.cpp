// Upload of one IM image into the bound 2D texture: DXT blocks level by level, images that bring
// their own mipmap levels level by level, plain images as level 0 or with a built mipmap chain.
// Every level's data is checked against the bytes its size needs before GL reads it.
#include "texture/texture.h"

#include "startup/gl.h"
#include "IM/IM.h"

#include <algorithm>
#include <cstdint>

namespace {

// Bytes of one DXT level: 4 x 4 blocks of 8 bytes (DXT1) or 16 bytes (DXT3, DXT5).
int64_t dxtLevelBytes(int32_t format, int64_t w, int64_t h) {
    int64_t block = format == TX_SUB_DXT1 ? 8 : 16;
    return ((w + 3) / 4) * ((h + 3) / 4) * block;
}

bool levelHolds(const txBitmap* image, int level, int64_t needed) {
    return image->image[level] && image->imagesize[level] >= 0 && image->imagesize[level] >= needed;
}

// Levels the image says it brings, held to what the record can hold.
int levelCount(const txBitmap* image) {
    return std::clamp(image->mipmap, 1, int(TX_MAX_LEVELS));
}

void uploadCompressed(const txBitmap* image) {
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    int64_t w = image->width, h = image->height;
    int uploaded = 0;
    for (int level = 0; level < levelCount(image); ++level) {
        w = std::max<int64_t>(w, 1);
        h = std::max<int64_t>(h, 1);
        // A level shorter than its blocks would make GL read past the image: the chain ends there.
        if (!levelHolds(image, level, dxtLevelBytes(image->subtype, w, h))) break;
        if (glCompressedTexImage2DARB)
            glCompressedTexImage2DARB(GL_TEXTURE_2D, level, static_cast<GLenum>(image->subtype),
                                      static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                                      image->imagesize[level], image->image[level]);
        ++uploaded;
        w /= 2;
        h /= 2;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, std::max(uploaded - 1, 0));
}

} // namespace

void texUpload(const txBitmap* image, bool nomipmaps) {
    if (!image || image->width <= 0 || image->height <= 0) return;
    // Rows follow each other without padding (a 24-bit row need not be a multiple of 4 bytes).
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image->type == TX_TYPE_DXT) {
        uploadCompressed(image);
        return;
    }

    // RGB for three colour channels, RGBA otherwise; one-byte (grey or palette) images go up as
    // luminance, so that GL never reads four bytes per pixel from a one-byte image.
    GLenum format = image->subtype == TX_SUB_COLOR ? GL_RGB : GL_RGBA;
    int channels = image->subtype == TX_SUB_COLOR ? 3 : 4;
    if (image->bpp == 8) {
        format = GL_LUMINANCE;
        channels = 1;
    }
    auto bytes = [&](int64_t w, int64_t h) { return w * h * channels; };
    const int64_t width = image->width, height = image->height;

    if (image->mipmap > 1) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
        int64_t w = width, h = height;
        int uploaded = 0;
        for (int level = 0; level < levelCount(image); ++level) {
            w = std::max<int64_t>(w, 1);
            h = std::max<int64_t>(h, 1);
            if (!levelHolds(image, level, bytes(w, h))) break;
            glTexImage2D(GL_TEXTURE_2D, level, channels, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                         format, GL_UNSIGNED_BYTE, image->image[level]);
            ++uploaded;
            w /= 2;
            h /= 2;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, std::max(uploaded - 1, 0));
        return;
    }
    if (!levelHolds(image, 0, bytes(width, height))) return;
    if (nomipmaps || !gluBuild2DMipmaps) {
        glTexImage2D(GL_TEXTURE_2D, 0, channels, image->width, image->height, 0, format, GL_UNSIGNED_BYTE,
                     image->image[0]);
    } else {
        gluBuild2DMipmaps(GL_TEXTURE_2D, channels, image->width, image->height, format, GL_UNSIGNED_BYTE,
                          image->image[0]);
    }
}
