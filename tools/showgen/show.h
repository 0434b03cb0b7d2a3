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
// The 3D sets, written into OUTDIR/data with the scene writer.
bool writeScenes(const std::string& outDir, std::string* why);

// The scene files and the scene times (their key times) at which their camera flights reach
// each part of the music; the projects key the scenes to these.
constexpr const char* kStormScene = "storm.scx"; // the effects' set, shared by parts 1 and 2
constexpr const char* kCityScene = "city.scx";   // written as version 1.1 (no neighbour chunks)
constexpr const char* kSpaceScene = "space.scx";
namespace storm {
constexpr int kRise = 0, kDrop = 200, kDrop2 = 450, kLift = 650, kFinale = 900, kEnd = 1000;
// The fixed object numbers the show effects address in a project's first scene.
constexpr int kStruck = 0, kFirstSource = 1, kLastSource = 4, kSwitched = 99;
constexpr int kFlicker[3] = {105, 111, 114};
constexpr int kFirstRing = 100, kRings = 5;
} // namespace storm
namespace space {
constexpr int kIntro = 0, kFinale = 400, kEnd = 1000;
}

} // namespace showgen
