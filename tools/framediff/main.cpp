// glider-framediff A B [--min DB]: compares the PNG frames of two capture folders by name (every
// frame_NNNNNN.png of A with the one of the same name in B) and prints one line per frame with its
// PSNR, then the lowest, the mean and the frames below DB.
//
// Exit codes: 0 every frame at DB or more (or no --min); 1 a frame below DB; 64 a wrong command
// line; 66 a folder or frame that cannot be read, a frame missing from B, or two sizes that differ.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "psnr.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool load(const fs::path& file, Picture* out) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    out->width = w;
    out->height = h;
    out->rgb.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    stbi_image_free(data);
    return true;
}

int usage() {
    fprintf(stderr, "usage: glider-framediff FOLDER_A FOLDER_B [--min DB]\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) return usage();
    double minimum = 0;
    if (argc == 5) {
        char* end = nullptr;
        minimum = std::strtod(argv[4], &end);
        if (std::string(argv[3]) != "--min" || !end || *end || end == argv[4]) return usage();
    }
    const fs::path a = argv[1], b = argv[2];
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(a, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
    }
    if (ec || names.empty()) {
        fprintf(stderr, "glider-framediff: no PNG frames in '%s'\n", a.c_str());
        return 66;
    }
    std::sort(names.begin(), names.end());
    double lowest = kPsnrIdentical, total = 0;
    std::string lowestName;
    int below = 0;
    for (const std::string& name : names) {
        Picture pa, pb;
        if (!load(a / name, &pa) || !load(b / name, &pb)) {
            fprintf(stderr, "glider-framediff: '%s' cannot be read in both folders\n", name.c_str());
            return 66;
        }
        if (pa.width != pb.width || pa.height != pb.height) {
            fprintf(stderr, "glider-framediff: '%s' is %dx%d in A and %dx%d in B\n", name.c_str(), pa.width,
                    pa.height, pb.width, pb.height);
            return 66;
        }
        const double db = PicturePsnrRgb(pa.rgb, pb.rgb, 3);
        const bool low = argc == 5 && db < minimum;
        below += low ? 1 : 0;
        printf("%s %.2f dB%s\n", name.c_str(), db, low ? "  below" : "");
        total += db;
        if (db < lowest) {
            lowest = db;
            lowestName = name;
        }
    }
    printf("%zu frames: lowest %.2f dB (%s), mean %.2f dB", names.size(), lowest, lowestName.c_str(),
           total / static_cast<double>(names.size()));
    if (argc == 5) printf(", %d below %.1f dB", below, minimum);
    printf("\n");
    return below ? 1 : 0;
}
