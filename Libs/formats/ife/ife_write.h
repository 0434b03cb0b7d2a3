// Writing interface files (*.ife): an interface described in plain records, turned into the text
// the player loads (format: ife_format.h). Used by the tests, by the show generator and by anyone
// who authors an interface by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One key line. Time and interp are written as given (the player rounds them, halves to even).
struct IfeKeySpec {
    float time = 0;
    float x = 512, y = 384;
    float interp = 0; // 0 linear, 1 ease-out, 2 ease-in
    float angle = 0;
    float width = 1024, height = 768;
    float r = 255, g = 255, b = 255, a = 255;
};

struct IfeLayerSpec {
    std::string texture;      // file name below the texture folder, or BUF0.JPG..BUF7.JPG, RT, GLOW
    std::string info1, info2; // stored by the player, no effect
    int32_t blend = 0;        // interface blend code of blend_modes.h
    std::vector<IfeKeySpec> keys;
    // Overrides the key count line (-1: the number of keys). For damaged files.
    int32_t keycountOverride = -1;
};

struct IfeInterfaceSpec {
    int32_t headernumber = 0;
    std::vector<IfeLayerSpec> layers;
    // Written as '#' comment lines at the top of the file (one per line of the text); empty: none.
    std::string comment;
};

// The shortest decimal text that reads back as `v` ("0" if none).
std::string IfeNumber(float v);
// The key line of `key`: eleven fields separated by single spaces.
std::string IfeKeyLine(const IfeKeySpec& key);
// The text of the interface file.
std::string IfeWrite(const IfeInterfaceSpec& iface);
// Writes the interface file to `osPath` (a Linux path). False when it cannot be written.
bool IfeWriteFile(const IfeInterfaceSpec& iface, const std::string& osPath);
