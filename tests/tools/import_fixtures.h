// Small models written by the importer's tests: a textured glTF cube with a camera and a light
// that rises over one second, an OBJ of two quads with two materials, and a glTF triangle with
// what the scene cannot hold (a second UV set, a morph target, a normal map).
#pragma once

#include <string>

// Each writes its files into `dir` and returns the model's path.
std::string writeCubeGltf(const std::string& dir);
std::string writeTwoMaterialObj(const std::string& dir);
std::string writeOddGltf(const std::string& dir);
