// glider-import MODEL SCENEFILE [options]: a model from a 3D tool as a scene file of the show, its
// textures as PNG files beside it. Items the scene cannot hold are reported on standard error.
// Exit codes: 0 done, 64 wrong command line, 65 the model cannot be read, 73 an output cannot be
// written.
#include "import.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Printed to standard output when help is asked for, and to standard error after a wrong command
// line.
const char kUsage[] =
    "usage: glider-import MODEL SCENEFILE [options]\n"
    "  MODEL      a glTF 2.0 (.gltf, .glb), Wavefront OBJ (with its MTL) or other model Assimp reads\n"
    "  SCENEFILE  the scene file to write (version 1.2); textures go to the folder \"textures\"\n"
    "             beside the folder that holds it\n"
    "options:\n"
    "  --textures DIR    write the textures into DIR instead\n"
    "  --scale F         model units to scene units (default 1)\n"
    "  --camera NAME|N   the model's camera to use (default the first)\n"
    "  --time-scale F    scene key time units per second of animation (default 1000: milliseconds)\n"
    "  --key-rate N      position keys per second of animation (default 30)\n"
    "  --up y|z          the model's up axis (default y; the scene's is z)\n";

// Parses the whole of `text` as a float above 0 and up to 1e9. On failure it returns false and
// leaves *out as it was.
bool number(const char* text, float* out) {
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so a leftover value
    // would reject a good number.
    errno = 0;
    const float v = std::strtof(text, &end);
    // `*end` rejects trailing text such as "2x". An empty string parses as 0 and fails the `v > 0`
    // test, which is written negated so that NaN fails too. The upper bound also stops "inf",
    // which strtof accepts without an error.
    if (errno || !end || *end || !(v > 0) || v > 1e9f) return false;
    *out = v;
    return true;
}

// Returns the exit code, so main can leave with `return usage(...)`. An empty `why` prints the
// usage text alone.
int usage(const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "glider-import: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return import::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    import::ImportOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Tested before the options that take a value, so help needs no value after it and ends
        // the run without importing.
        if (word == "-h" || word == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Only a leading "--" marks an option; a word such as "-x" counts as a path.
        if (word.rfind("--", 0) != 0) {
            positional.push_back(word);
            continue;
        }
        if (i + 1 >= argc) return usage(word + " needs a value");
        // The next word is taken as it stands, even if it starts with "--", and the extra
        // increment keeps the loop from reading it again. A repeated option overwrites the earlier
        // value.
        const char* value = argv[++i];
        float f = 0;
        if (word == "--textures") {
            options.texturesDir = value;
        } else if (word == "--scale") {
            if (!number(value, &f)) return usage("--scale takes a positive number");
            options.scale = f;
        } else if (word == "--camera") {
            options.camera = value;
        } else if (word == "--time-scale") {
            if (!number(value, &f)) return usage("--time-scale takes a positive number");
            options.timeUnitsPerSecond = f;
        } else if (word == "--key-rate") {
            if (!number(value, &f) || f > 1000) return usage("--key-rate takes a number from 1 to 1000");
            options.keyRate = static_cast<int>(f);
        } else if (word == "--up") {
            const std::string axis = value;
            if (axis != "y" && axis != "z") return usage("--up takes y or z");
            options.up = axis == "y" ? import::UpAxis::Y : import::UpAxis::Z;
        } else {
            return usage("unknown option " + word);
        }
    }
    // Counted after the loop, so options may stand before, between or after the two paths.
    if (positional.size() != 2) return usage("");
    options.model = positional[0];
    options.sceneFile = positional[1];

    import::ImportSummary summary;
    std::vector<std::string> reports;
    std::string error;
    const int code = import::ImportModel(options, &summary, &reports, &error);
    // Printed before the result is checked, so the reports gathered up to a failure are shown as
    // well.
    for (const std::string& line : reports)
        std::fprintf(stderr, "glider-import: %s\n", line.c_str());
    if (code != 0) {
        std::fprintf(stderr, "glider-import: %s\n", error.c_str());
        return code;
    }
    std::printf("%s: %d objects, %d faces, %d materials, %d textures, %d lights, %d camera keys, "
                "%d object tracks, %d light tracks; %zu items not imported\n",
                options.sceneFile.c_str(), summary.objects, summary.faces, summary.materials,
                summary.textures, summary.lights, summary.cameraKeys, summary.objectTracks,
                summary.lightTracks, reports.size());
    return 0;
}
