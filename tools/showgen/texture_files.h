// Writing the show's textures in every format the player reads: TGA (true colour, grey and
// colour-mapped), PNG, JPEG with its "_a" alpha companion, DDS with DXT1, DXT3 or DXT5 levels
// (compressed with libsquish), and DDZ. TGA, PNG, JPEG and DDZ go through the image module's own
// writers; the colour-mapped TGA and the DDS container, which it does not write, are written here
// through the container layouts of Libs/formats/image.
// Paths are Linux paths. Each returns false with a message in *why.
#pragma once

#include "image.h"
#include "modules.h"

#include <array>
#include <string>

namespace showgen {

enum class TgaKind { TrueColour24, TrueColour32, Grey };
bool writeTga(Modules& m, const std::string& path, const Image& img, TgaKind kind, std::string* why);
// An 8-bit colour-mapped TGA of `indices` (w x h, rows top to bottom) with a 256-entry palette of
// red, green and blue.
bool writeTgaColourMapped(const std::string& path, const std::vector<uint8_t>& indices, int w, int h,
                          const std::array<std::array<uint8_t, 3>, 256>& palette, std::string* why);
bool writePng(Modules& m, const std::string& path, const Image& img, bool alpha, std::string* why);
// With `alpha`, the image module writes the alpha channel as a grey companion "<name>_a.jpg".
bool writeJpeg(Modules& m, const std::string& path, const Image& img, bool alpha, std::string* why);

enum class Dxt { DXT1, DXT3, DXT5 };
// A DDS file with every level down to 1 x 1 (box-filtered).
bool writeDds(const std::string& path, const Image& img, Dxt format, std::string* why);
// A DDZ file: the DDS at `ddsPath` loaded with its blocks kept, then stored packed by the module.
bool writeDdzFromDds(Modules& m, const std::string& ddsPath, const std::string& ddzPath, std::string* why);

} // namespace showgen
