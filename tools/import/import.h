// glider-import: turns a model exported by a 3D tool (glTF 2.0, Wavefront OBJ with its MTL, and the
// other formats Assimp reads) into a scene file of version 1.2 with its neighbours, and its
// textures into PNG files the player reads. What the scene format cannot hold (skinning, morph
// targets, extra UV sets, rotation and scale animation, shader-only material inputs) is reported
// one line per item and left out; the import still succeeds.
#pragma once

#include <string>
#include <vector>

namespace import {

// Exit codes of glider-import (the BSD sysexits values).
constexpr int kExitUsage = 64;      // a wrong command line
constexpr int kExitUnreadable = 65; // the model cannot be read (missing, damaged, unknown format)
constexpr int kExitCantCreate = 73; // the scene file or a texture cannot be written

enum class UpAxis { Y, Z };

struct ImportOptions {
    std::string model;     // the model file (Linux path)
    std::string sceneFile; // the scene file to write (Linux path)
    // Where textures go; empty: the folder "textures" beside the folder that holds sceneFile.
    std::string texturesDir;
    float scale = 1.0f; // model units to scene units
    // Which of the model's cameras becomes the scene camera: its name or its index; empty: the
    // first (a camera framing the whole scene when the model has none).
    std::string camera;
    // Scene key time units per second of the model's animation: milliseconds by default.
    float timeUnitsPerSecond = 1000.0f;
    // Samples per second of animation taken into position keys.
    int keyRate = 30;
    // The model's up axis; scene space has +z up. glTF is +y up by definition, OBJ files from most
    // tools too.
    UpAxis up = UpAxis::Y;
};

// What went into the scene (for the caller's summary and the tests).
struct ImportSummary {
    int objects = 0, faces = 0, materials = 0, lights = 0, textures = 0;
    int cameraKeys = 0, objectTracks = 0, lightTracks = 0;
};

// Imports `options.model` into `options.sceneFile`. Returns 0, or one of the exit codes above with
// the reason in *error. Every item left out is one line in *reports ("<item>: <what>").
int ImportModel(const ImportOptions& options, ImportSummary* summary, std::vector<std::string>* reports,
                std::string* error);

// The textures folder for a scene file: "textures" beside the folder that holds it
// ("show/data/a.scx" -> "show/textures").
std::string DefaultTexturesDir(const std::string& sceneFile);

} // namespace import
