// The show's interfaces: the three blur passes the player loads at start-up, and the overlays the
// projects draw. Interface time runs 0..1000 over the project key that draws it.
#include "show.h"

#include "ife/ife_write.h"

#include <cmath>

namespace showgen {
namespace {

IfeKeySpec key(float time, float x, float y, float w, float h, float r, float g, float b, float a,
               float angle = 0, float interp = 0) {
    IfeKeySpec k;
    k.time = time, k.x = x, k.y = y, k.width = w, k.height = h;
    k.r = r, k.g = g, k.b = b, k.a = a, k.angle = angle, k.interp = interp;
    return k;
}

IfeLayerSpec layer(const char* texture, int blend, std::vector<IfeKeySpec> keys) {
    IfeLayerSpec l;
    l.texture = texture;
    l.info1 = "layer";
    l.info2 = "-";
    l.blend = blend;
    l.keys = std::move(keys);
    return l;
}

// A blur pass: an opaque copy of the buffer, then copies shifted further and further along one
// axis, each blended in with the weight that keeps the result an even mean. Time 0 is sharp,
// 1000 the widest spread. Every copy is a full-screen blended quad, the costliest thing a software
// rasteriser draws: one pair of copies, bilinear filtering softening the gaps between them.
IfeInterfaceSpec blurPass(const char* buffer, bool horizontal, float spread) {
    IfeInterfaceSpec s;
    s.comment = std::string(horizontal ? "horizontal" : "vertical") + " blur of " + buffer;
    s.layers.push_back(layer(buffer, 0,
                             {key(0, 512, 384, 1024, 768, 255, 255, 255, 255),
                              key(1000, 512, 384, 1024, 768, 255, 255, 255, 255)}));
    for (int i = 1; i <= 2; ++i) {
        float off = static_cast<float>((i + 1) / 2) * (i % 2 ? 1.0f : -1.0f) * spread;
        float a = 255.0f / static_cast<float>(i + 1);
        float x = horizontal ? 512 + off : 512, y = horizontal ? 384 : 384 + off;
        s.layers.push_back(layer(
            buffer, 2,
            {key(0, 512, 384, 1024, 768, 255, 255, 255, a), key(1000, x, y, 1024, 768, 255, 255, 255, a)}));
    }
    return s;
}

// The glow variant of the horizontal pass: the sharp picture with a brightened, spread copy added
// on either side.
IfeInterfaceSpec glowPass() {
    IfeInterfaceSpec s;
    s.comment = "horizontal glow of BUF1.JPG";
    s.layers.push_back(layer("BUF1.JPG", 0,
                             {key(0, 512, 384, 1024, 768, 255, 255, 255, 255),
                              key(1000, 512, 384, 1024, 768, 255, 255, 255, 255)}));
    for (int i = 1; i <= 2; ++i) {
        float off = i % 2 ? 18.0f : -18.0f;
        s.layers.push_back(layer("BUF1.JPG", 1,
                                 {key(0, 512, 384, 1024, 768, 0, 0, 0, 255),
                                  key(1000, 512 + off, 384, 1060, 790, 60, 52, 72, 255)}));
    }
    return s;
}

// The halo texture the ring effect takes from layer 0 of a project's second interface; drawn on
// its own it is a faint band across the picture.
IfeInterfaceSpec haloCarrier() {
    IfeInterfaceSpec s;
    s.comment = "layer 0 carries the ring effect's texture";
    s.layers.push_back(
        layer("halo.png", 1,
              {key(0, 512, 384, 1024, 200, 0, 0, 0, 255), key(1000, 512, 384, 1024, 200, 60, 70, 90, 255)}));
    return s;
}

// The title over the approach to the station: sparks rise, the name arrives and glows.
IfeInterfaceSpec titleCard() {
    IfeInterfaceSpec s;
    for (int i = 0; i < 8; ++i) {
        float x = 90.0f + 120.0f * static_cast<float>(i), t0 = 60.0f * static_cast<float>(i % 4);
        s.layers.push_back(layer("spark.dds", 1,
                                 {key(t0, x, -40, 40, 40, 255, 200, 150, 255),
                                  key(t0 + 500, x + 40, 820, 64, 64, 255, 230, 200, 255, 0, 2),
                                  key(t0 + 501, x, -40, 40, 40, 255, 200, 150, 255),
                                  key(1000, x + 20, 400, 52, 52, 255, 220, 180, 255)}));
    }
    s.layers.push_back(layer(
        "title.tga", 1,
        {key(0, 512, 400, 300, 75, 0, 0, 0, 255), key(300, 512, 400, 300, 75, 0, 0, 0, 255),
         key(600, 512, 400, 900, 225, 255, 255, 255, 255, 0, 1),
         key(850, 512, 400, 980, 245, 255, 255, 255, 255), key(1000, 512, 400, 1100, 275, 0, 0, 0, 255)}));
    return s;
}

IfeInterfaceSpec flash() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer(
        "white.tga", 1,
        {key(0, 512, 384, 1024, 768, 0, 0, 0, 255), key(1000, 512, 384, 1024, 768, 255, 240, 220, 255)}));
    return s;
}

IfeInterfaceSpec creditsRoll() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer("smoke.jpg", 2,
                             {key(0, 512, 384, 1300, 900, 120, 110, 160, 80),
                              key(1000, 600, 400, 1500, 1000, 160, 120, 200, 120)}));
    s.layers.push_back(layer("credits.tga", 1,
                             {key(0, 512, -260, 1024, 512, 255, 220, 170, 255),
                              key(1000, 512, 1030, 1024, 512, 200, 230, 255, 255)}));
    return s;
}

IfeInterfaceSpec outro() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer("title.tga", 1,
                             {key(0, 512, 384, 1000, 250, 255, 255, 255, 255),
                              key(1000, 512, 384, 700, 175, 0, 0, 0, 255, 0, 1)}));
    for (int i = 0; i < 6; ++i) {
        float x = 150.0f + 145.0f * static_cast<float>(i);
        s.layers.push_back(layer("spark.dds", 1,
                                 {key(0, x, 384, 30, 30, 255, 220, 180, 255),
                                  key(1000, x + 30, 700 - 60.0f * i, 90, 90, 0, 0, 0, 255)}));
    }
    s.layers.push_back(
        layer("white.tga", 2,
              {key(0, 512, 384, 1024, 768, 0, 0, 0, 0), key(700, 512, 384, 1024, 768, 0, 0, 0, 60),
               key(1000, 512, 384, 1024, 768, 0, 0, 0, 255)}));
    return s;
}

} // namespace

bool writeInterfaces(const std::string& outDir, std::string* why) {
    const std::pair<const char*, IfeInterfaceSpec> files[] = {
        {"h_blur.ife", blurPass("BUF1.JPG", true, 9.0f)},
        {"h1_blur.ife", glowPass()},
        {"v_blur.ife", blurPass("BUF0.JPG", false, 9.0f)},
        {"halo.ife", haloCarrier()},
        {"title.ife", titleCard()},
        {"flash.ife", flash()},
        {"credits.ife", creditsRoll()},
        {"outro.ife", outro()},
    };
    for (const auto& [name, desc] : files)
        if (!IfeWriteFile(desc, outDir + "/data/" + name)) {
            *why = "cannot write " + outDir + "/data/" + name;
            return false;
        }
    return true;
}

} // namespace showgen
