// glider-scene-preview SHOWDIR SCENE SHADOWED T0 T1 STEP [PNGDIR]: renders one generated scene
// file of SHOWDIR/data the way a scene operator does (a stencil clear, the shadowed sequence or
// the plain render, then the particles) at scene times T0, T0 + STEP, ... T1 in an offscreen
// 800 x 600 window, prints the milliseconds each frame took (glFinish included) and, with
// PNGDIR, writes each frame as a PNG. For looking at and timing the show's sets on their own.
#include "loop/frame_loop.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "startup/registry.h"
#include "gl_test.h"
#include "scene/scx.h"
#include "texture/texture.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The player's per-frame reset, then a full viewport and cleared buffers.
void frameReset() {
    ResetFixedFunctionState();
    glViewport(0, 0, 800, 600);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool savePng(const std::string& path) {
    std::vector<GLTestPixel> px = glTestPixels(0, 0, 800, 600);
    std::vector<uint8_t> rgb(800 * 600 * 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const GLTestPixel& p = px[static_cast<size_t>((599 - y) * 800 + x)];
            uint8_t* o = &rgb[static_cast<size_t>((y * 800 + x) * 3)];
            o[0] = p.r, o[1] = p.g, o[2] = p.b;
        }
    txBitmap bmp{};
    bmp.type = TX_TYPE_RGB;
    bmp.subtype = TX_SUB_COLOR_RGB;
    bmp.width = 800;
    bmp.height = 600;
    bmp.bpp = 24;
    bmp.mipmap = 1;
    bmp.imagesize[0] = static_cast<int32_t>(rgb.size());
    bmp.image[0] = rgb.data();
    return txSave(TX_PNG, path.c_str(), &bmp) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        fprintf(stderr, "usage: glider-scene-preview SHOWDIR SCENE SHADOWED T0 T1 STEP [PNGDIR]\n");
        return 64;
    }
    std::string why;
    if (!glTestStart(800, 600, &why)) {
        fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    if (chdir(argv[1]) != 0) return 1; // the modules and the show's data are found from here
    RegisterImageUnit();
    RegistryInitEntry(4)->proc();
    if (txOptions) txOptions(TX_OPT_BYTEORDER, 1);
    const bool shadowed = atoi(argv[3]) != 0;
    const float t0 = static_cast<float>(atof(argv[4])), t1 = static_cast<float>(atof(argv[5])),
                step = static_cast<float>(atof(argv[6]));
    static _SCX_SCENE scene{};
    scxLoadScene(&scene, (std::string("data\\") + argv[2]).c_str());
    scxLoadSceneTextures(&scene, "textures");
    scxInitParticles(&scene, 5000);
    // PREVIEW_NOANISO: the renderer's anisotropic filtering off.
    if (getenv("PREVIEW_NOANISO")) anisotropic = false;
    // PREVIEW_UNTEXTURED, PREVIEW_NOFOG, PREVIEW_UNLIT: what texturing, fog and lighting cost.
    for (int i = 0; i < scene.materialcount; ++i) {
        if (getenv("PREVIEW_UNTEXTURED")) scene.materials[i].textured = 0;
        if (getenv("PREVIEW_UNLIT")) scene.materials[i].receivelight = 0;
    }
    for (int i = 0; i < scene.objectcount; ++i)
        if (getenv("PREVIEW_NOFOG")) scene.objects[i].fogenabled = 0;
    // PREVIEW_HIDE="a-b,c": objects left out, to see what each part of a set costs.
    if (const char* hide = getenv("PREVIEW_HIDE")) {
        for (const char* p = hide; *p;) {
            char* end = nullptr;
            long a = strtol(p, &end, 10), b = a;
            if (*end == '-') b = strtol(end + 1, &end, 10);
            for (long i = a; i <= b && i < scene.objectcount; ++i)
                scene.objects[i].visible = 0;
            p = *end ? end + 1 : end;
        }
    }
    int frame = 0;
    double total = 0, totalCpu = 0;
    for (float t = t0; t <= t1; t += step, ++frame) {
        // A few frames at each time, so that the particles build up as they would.
        for (int warm = 0; warm < (argc > 7 ? 40 : 1); ++warm) {
            auto start = std::chrono::steady_clock::now();
            std::clock_t cpu0 = std::clock();
            frameReset();
            if (shadowed)
                scxRenderShadowedScene(&scene, t);
            else
                scxRender(&scene, t);
            glFinish();
            std::clock_t cpu1 = std::clock();
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glDisable(GL_LIGHTING);
            scxRenderParticles(&scene, t);
            glFinish();
            std::clock_t cpu2 = std::clock();
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            auto cpuMs = [](std::clock_t a, std::clock_t b) {
                return 1000.0 * static_cast<double>(b - a) / CLOCKS_PER_SEC;
            };
            if (warm == 0 && frame > 0) { // the first frame uploads the textures
                total += ms;
                totalCpu += cpuMs(cpu0, cpu2);
                printf("t %7.1f  %6.1f ms wall, processor %6.1f ms scene + %5.1f ms particles\n",
                       static_cast<double>(t), ms, cpuMs(cpu0, cpu1), cpuMs(cpu1, cpu2));
            }
        }
        if (argc > 7) {
            char name[64];
            snprintf(name, sizeof name, "/%s_%04d.png", argv[2], static_cast<int>(t));
            savePng(argv[7] + std::string(name));
        }
    }
    printf("mean %.1f ms wall, %.1f ms processor over %d frames after the first\n",
           frame > 1 ? total / (frame - 1) : 0.0, frame > 1 ? totalCpu / (frame - 1) : 0.0, frame - 1);
    return 0;
}
