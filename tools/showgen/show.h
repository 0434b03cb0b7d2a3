// The show the generator writes: its textures, its interfaces and its three projects. Every part
// follows the music's tempo and sections (music.h), so the picture changes with the sound.
#pragma once

#include "modules.h"

#include <string>

namespace showgen {

// Each writes into `outDir` (a Linux path: textures/ or data/ below it) and returns false with a
// message in *why.
bool writeTextures(Modules& m, const std::string& outDir, std::string* why);
bool writeInterfaces(const std::string& outDir, std::string* why);
bool writeProjects(const std::string& outDir, std::string* why);

} // namespace showgen
