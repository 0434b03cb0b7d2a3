// Writing and printing interface files (*.ife): an interface described in plain records, turned
// into the text the player loads, and a readable listing of an interface file for glider-inspect.
// Used by the tests, by the show generator and by anyone who authors an interface by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
    int32_t blend = 0;        // 0 off, 1 add, 2 alpha, 3 inverse alpha, 4 colour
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

// The key line of `key`: eleven fields separated by single spaces.
std::string ifeKeyLine(const IfeKeySpec& key);
// The text of the interface file.
std::string ifeWrite(const IfeInterfaceSpec& iface);
// Writes the interface file to `osPath` (a Linux path). False when it cannot be written.
bool ifeWriteFile(const IfeInterfaceSpec& iface, const std::string& osPath);

// A readable listing of interface file text `text` as the player reads it (`name` heads it): the
// header, then per layer its texture, blend mode and keys. A damaged file lists what was read and
// ends with the error and its line. Returns false for a damaged file.
bool ifePrint(std::string_view text, std::string_view name, std::string* out);
// The same for a file (Linux path); false also when it cannot be read.
bool ifePrintFile(const std::string& osPath, std::string* out);
