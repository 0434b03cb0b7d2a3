// The timeline's start-up resources: the scene cache, the point tables, the scales, the noise
// textures and the buffer textures. The order of the steps fixes which random numbers go where, so
// that every run makes the same tables and textures.
#include "timeline/timeline.h"

#include "startup/gl.h"
#include "random/random.h"

#include <vector>

uint32_t bufferTextures[TIMELINE_BUFFERS];
uint32_t noiseTextures[TIMELINE_NOISE_TEXTURES];
float scaleX = 1.0f, scaleY = 1.0f;
float pointX[TIMELINE_POINTS], pointY[TIMELINE_POINTS], pointZ[TIMELINE_POINTS];
float pointBright[TIMELINE_POINTS];
uint32_t programA = 0, programB = 0;
ife_interface hBlur, h1Blur, vBlur;

namespace {

constexpr int kNoiseSize = 256;
constexpr int kSmallBuffer = 256;

// A new texture with linear filters, left bound to GL_TEXTURE_2D.
GLuint newLinearTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

} // namespace

void TimelineSetup(int width, int height) {
    SceneCacheReset();

    for (int i = 0; i < TIMELINE_POINTS; ++i) {
        pointX[i] = static_cast<float>(RandomInt(5000) - 3000);
        pointY[i] = static_cast<float>(RandomInt(5000) - 3000);
        pointZ[i] = static_cast<float>(RandomInt(5000) - 3000);
        pointBright[i] = static_cast<float>(RandomInt(1000)) / 2000.0f + 0.5f;
    }

    scaleX = static_cast<float>(width) / 1024.0f;
    scaleY = static_cast<float>(height) / 768.0f;

    std::vector<uint8_t> noise(kNoiseSize * kNoiseSize);
    for (int q = 0; q < TIMELINE_NOISE_TEXTURES; ++q) {
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(RandomInt(256));
        noiseTextures[q] = newLinearTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, 1, kNoiseSize, kNoiseSize, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     noise.data());
    }

    // The buffers' first contents do not matter (every use copies the frame buffer in first);
    // zeros keep them the same on every run. The block serves the 256 x 256 buffers too, so it is
    // never smaller than they need, whatever the render size.
    int w = width > 0 ? width : 1, h = height > 0 ? height : 1;
    size_t blankSize = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (blankSize < size_t{kSmallBuffer} * kSmallBuffer * 4)
        blankSize = size_t{kSmallBuffer} * kSmallBuffer * 4;
    std::vector<uint8_t> blank(blankSize);
    for (int b = 0; b < TIMELINE_BUFFERS; ++b) {
        glEnable(GL_TEXTURE_2D);
        bufferTextures[b] = newLinearTexture();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        int bw = b < 4 ? w : kSmallBuffer, bh = b < 4 ? h : kSmallBuffer;
        glTexImage2D(GL_TEXTURE_2D, 0, 3, bw, bh, 0, GL_RGB, GL_UNSIGNED_BYTE, blank.data());
    }
}
