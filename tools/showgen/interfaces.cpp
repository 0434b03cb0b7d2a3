// The show's interfaces: the three blur passes the player loads at start-up, and the overlays the
// projects draw. Interface time runs 0..1000 over the project key that draws it.
#include "show.h"

#include "ife_writer.h"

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
// 1000 the widest spread.
IfeInterfaceSpec blurPass(const char* buffer, bool horizontal, float spread) {
    IfeInterfaceSpec s;
    s.comment = std::string(horizontal ? "horizontal" : "vertical") + " blur of " + buffer;
    s.layers.push_back(layer(buffer, 0,
                             {key(0, 512, 384, 1024, 768, 255, 255, 255, 255),
                              key(1000, 512, 384, 1024, 768, 255, 255, 255, 255)}));
    for (int i = 1; i <= 6; ++i) {
        float off = static_cast<float>((i + 1) / 2) * (i % 2 ? 1.0f : -1.0f) * spread;
        float a = 255.0f / static_cast<float>(i + 1);
        float x = horizontal ? 512 + off : 512, y = horizontal ? 384 : 384 + off;
        s.layers.push_back(layer(
            buffer, 2,
            {key(0, 512, 384, 1024, 768, 255, 255, 255, a), key(1000, x, y, 1024, 768, 255, 255, 255, a)}));
    }
    return s;
}

// The glow variant of the horizontal pass: the sharp picture with brightened, spread copies added.
IfeInterfaceSpec glowPass() {
    IfeInterfaceSpec s;
    s.comment = "horizontal glow of BUF1.JPG";
    s.layers.push_back(layer("BUF1.JPG", 0,
                             {key(0, 512, 384, 1024, 768, 255, 255, 255, 255),
                              key(1000, 512, 384, 1024, 768, 255, 255, 255, 255)}));
    for (int i = 1; i <= 4; ++i) {
        float off = static_cast<float>((i + 1) / 2) * (i % 2 ? 14.0f : -14.0f);
        s.layers.push_back(layer("BUF1.JPG", 1,
                                 {key(0, 512, 384, 1024, 768, 0, 0, 0, 255),
                                  key(1000, 512 + off, 384, 1060, 790, 30, 26, 36, 255)}));
    }
    return s;
}

IfeInterfaceSpec intro() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer("sky.jpg", 2,
                             {key(0, 512, 384, 1024, 768, 255, 255, 255, 0),
                              key(350, 512, 384, 1100, 825, 255, 255, 255, 255, 0, 1),
                              key(1000, 512, 420, 1300, 975, 255, 255, 255, 255)}));
    for (int i = 0; i < 3; ++i) {
        float y = 250.0f + 150.0f * static_cast<float>(i);
        s.layers.push_back(layer("smoke.jpg", 2,
                                 {key(0, -300.0f + 200.0f * i, y, 900, 500, 255, 255, 255, 0),
                                  key(300, -100.0f + 200.0f * i, y, 900, 500, 255, 255, 255, 110),
                                  key(1000, 1300.0f - 150.0f * i, y + 60, 1000, 560, 255, 255, 255, 60)}));
    }
    for (int i = 0; i < 8; ++i) {
        float x = 90.0f + 120.0f * static_cast<float>(i), t0 = 60.0f * static_cast<float>(i % 4);
        s.layers.push_back(layer("spark.dds", 1,
                                 {key(t0, x, -40, 40, 40, 255, 200, 150, 255),
                                  key(t0 + 500, x + 40, 820, 64, 64, 255, 230, 200, 255, 0, 2),
                                  key(t0 + 501, x, -40, 40, 40, 255, 200, 150, 255),
                                  key(1000, x + 20, 400, 52, 52, 255, 220, 180, 255)}));
    }
    s.layers.push_back(
        layer("title.tga", 1,
              {key(0, 512, 400, 300, 75, 0, 0, 0, 255), key(550, 512, 400, 300, 75, 0, 0, 0, 255),
               key(800, 512, 400, 900, 225, 255, 255, 255, 255, 0, 1),
               key(1000, 512, 400, 980, 245, 255, 255, 255, 255)}));
    return s;
}

// Rings flying towards the viewer, one bar per ring, in the show's colours.
IfeInterfaceSpec tunnel() {
    IfeInterfaceSpec s;
    const float period = 125.0f; // eight rings' lives per key: one per bar over a 16 s section
    for (int i = 0; i < 8; ++i) {
        float phase = period * static_cast<float>(i) / 8.0f;
        float hue = static_cast<float>(i) / 8.0f * 6.2831853f;
        float r = 90 + 60 * std::sin(hue), g = 70 + 60 * std::sin(hue + 2.1f),
              b = 120 + 40 * std::sin(hue + 4.2f);
        std::vector<IfeKeySpec> keys;
        for (float c = phase - period; c < 1000; c += period) {
            if (c + period - 1 <= 0) continue; // a life that ends before the key starts
            keys.push_back(key(std::max(0.0f, c), 512, 384, 16, 16, 0, 0, 0, 255, 0, 2));
            keys.push_back(key(c + period - 1, 512, 384, 2600, 2600, r, g, b, 255, 0, 0));
        }
        s.layers.push_back(layer("ring.tga", 1, keys));
    }
    s.layers.push_back(layer(
        "glow.png", 1,
        {key(0, 512, 384, 200, 200, 120, 90, 200, 255), key(1000, 512, 384, 500, 500, 255, 200, 255, 255)}));
    return s;
}

// The halo texture the ring effect takes from layer 0 of a project's second interface; drawn on
// its own it is a faint band across the picture.
IfeInterfaceSpec haloCarrier() {
    IfeInterfaceSpec s;
    s.comment = "layer 0 carries the ring effect's texture";
    s.layers.push_back(layer("halo.png", 1,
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
    s.layers.push_back(
        layer("title.tga", 1,
              {key(0, 512, 400, 300, 75, 0, 0, 0, 255), key(300, 512, 400, 300, 75, 0, 0, 0, 255),
               key(600, 512, 400, 900, 225, 255, 255, 255, 255, 0, 1), key(850, 512, 400, 980, 245, 255, 255, 255, 255),
               key(1000, 512, 400, 1100, 275, 0, 0, 0, 255)}));
    return s;
}

IfeInterfaceSpec flash() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer(
        "white.tga", 1,
        {key(0, 512, 384, 1024, 768, 0, 0, 0, 255), key(1000, 512, 384, 1024, 768, 255, 240, 220, 255)}));
    return s;
}

IfeInterfaceSpec burst() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer("plasma.png", 0,
                             {key(0, 512, 384, 1400, 1400, 45, 30, 80, 255, 0),
                              key(1000, 512, 384, 1600, 1600, 80, 40, 65, 255, 90)}));
    s.layers.push_back(layer("star.dds", 1,
                             {key(0, 512, 384, 500, 500, 255, 255, 255, 255, 0),
                              key(1000, 512, 384, 900, 900, 255, 255, 255, 255, -360)}));
    for (int i = 0; i < 4; ++i) {
        std::vector<IfeKeySpec> keys;
        for (int k = 0; k <= 20; ++k) {
            float t = 50.0f * static_cast<float>(k);
            float a = t / 1000.0f * 12.566f + static_cast<float>(i) * 1.5708f;
            keys.push_back(
                key(t, 512 + 330 * std::cos(a), 384 + 250 * std::sin(a), 180, 180, 255, 255, 255, 220));
        }
        s.layers.push_back(layer("flare.dds", 1, keys));
    }
    return s;
}

IfeInterfaceSpec kaleido() {
    IfeInterfaceSpec s;
    const float sx[4] = {1, -1, 1, -1}, sy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i)
        s.layers.push_back(
            layer("plasma.png", 1,
                  {key(0, 512, 384, 1100 * sx[i], 1100 * sy[i], 40, 40, 40, 255, 30.0f * i),
                   key(1000, 512, 384, 1500 * sx[i], 1500 * sy[i], 40, 40, 40, 255, 30.0f * i + 180)}));
    s.layers.push_back(layer("star.dds", 1,
                             {key(0, 512, 384, 300, 300, 255, 220, 200, 255, 0),
                              key(1000, 512, 384, 700, 700, 255, 220, 200, 255, 720)}));
    return s;
}

// The picture of the previous frame, a little larger and turned, under the new one: trails. The
// negative height undoes the buffer copy's upside-down orientation.
IfeInterfaceSpec feedback() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer("BUF2.JPG", 2,
                             {key(0, 512, 384, 1060, -795, 255, 255, 255, 190, 1.2f),
                              key(1000, 512, 384, 1060, -795, 255, 255, 255, 190, 1.2f)}));
    return s;
}

IfeInterfaceSpec gridFloor() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer("grid.ddz", 1,
                             {key(0, 512, 384, 2400, 2400, 255, 120, 200, 255, 0),
                              key(1000, 512, 384, 1800, 1800, 120, 220, 255, 255, 90)}));
    s.layers.push_back(layer("grid.ddz", 1,
                             {key(0, 512, 384, 1600, 1600, 80, 200, 255, 255, 45),
                              key(1000, 512, 384, 3000, 3000, 255, 90, 160, 255, -45)}));
    return s;
}

IfeInterfaceSpec bands() {
    IfeInterfaceSpec s;
    s.layers.push_back(layer("band.tga", 2,
                             {key(0, 1600, 90, 3200, 100, 255, 255, 255, 200),
                              key(1000, -600, 90, 3200, 100, 255, 255, 255, 200)}));
    s.layers.push_back(layer("band.tga", 2,
                             {key(0, -600, 678, -3200, 100, 255, 255, 255, 200),
                              key(1000, 1600, 678, -3200, 100, 255, 255, 255, 200)}));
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
        {"h_blur.ife", blurPass("BUF1.JPG", true, 5.0f)},
        {"h1_blur.ife", glowPass()},
        {"v_blur.ife", blurPass("BUF0.JPG", false, 5.0f)},
        {"intro.ife", intro()},
        {"halo.ife", haloCarrier()},
        {"title.ife", titleCard()},
        {"tunnel.ife", tunnel()},
        {"flash.ife", flash()},
        {"burst.ife", burst()},
        {"kaleido.ife", kaleido()},
        {"feedback.ife", feedback()},
        {"grid.ife", gridFloor()},
        {"bands.ife", bands()},
        {"credits.ife", creditsRoll()},
        {"outro.ife", outro()},
    };
    for (const auto& [name, desc] : files)
        if (!ifeWriteFile(desc, outDir + "/data/" + name)) {
            *why = "cannot write " + outDir + "/data/" + name;
            return false;
        }
    return true;
}

} // namespace showgen
