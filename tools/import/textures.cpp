// Texture conversion: every image a model names (a file beside it, or one embedded in the model)
// is decoded and written as a PNG into the textures folder, which the player's image module reads.
// Decoding goes through stb_image (PNG, JPEG, TGA, BMP, PSD, GIF, HDR, PIC, PNM), so an image in a
// format the player cannot read still arrives in one it can.
#include "import_internal.h"
#include "glider/file_read.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace import {

namespace fs = std::filesystem;

std::string safeFileName(const std::string& name) {
    // The last component of either kind of separator: a model may name "C:\maps\wood.png".
    const size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
    while (!base.empty() && base.front() == '.') // no hidden files, no "..": the name stays inside
        base.erase(base.begin());
    return base.empty() ? std::string("texture") : base;
}

namespace {

struct Pixels {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> data{nullptr, stbi_image_free};
};

bool decode(const uint8_t* bytes, size_t size, Pixels* out) {
    if (size > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n)) return false;
    // Alpha is kept only where the image has it: the player takes 24 or 32 bits from the file.
    const int want = (n == 2 || n == 4) ? 4 : 3;
    stbi_uc* px = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, want);
    if (!px) return false;
    out->w = w;
    out->h = h;
    out->channels = want;
    out->data.reset(px);
    return true;
}

// Raw texels of an embedded texture (ARGB8888 in Assimp's aiTexel order b, g, r, a).
bool fromTexels(const aiTexture* t, Pixels* out) {
    if (t->mWidth == 0 || t->mHeight == 0 || t->mWidth > 16384 || t->mHeight > 16384) return false;
    const size_t count = static_cast<size_t>(t->mWidth) * t->mHeight;
    auto* px = static_cast<stbi_uc*>(malloc(count * 4));
    if (!px) return false;
    for (size_t i = 0; i < count; ++i) {
        px[i * 4 + 0] = t->pcData[i].r;
        px[i * 4 + 1] = t->pcData[i].g;
        px[i * 4 + 2] = t->pcData[i].b;
        px[i * 4 + 3] = t->pcData[i].a;
    }
    out->w = static_cast<int>(t->mWidth);
    out->h = static_cast<int>(t->mHeight);
    out->channels = 4;
    out->data.reset(px);
    return true;
}

bool readFile(const fs::path& path, std::vector<uint8_t>* out) {
    std::string why;
    return glider::readFile(path.string(), out, &why) == 0;
}

// A PNG name for `source` that no other texture of this import has taken.
std::string uniqueName(const std::string& source, TextureContext& ctx) {
    std::string stem = fs::path(safeFileName(source)).stem().string();
    if (stem.empty()) stem = "texture";
    if (stem.size() > 200) stem.resize(200); // the material field holds 255 characters
    std::string name = stem + ".png";
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const auto& [path, file] : ctx.converted)
            if (file == name) taken = true;
        if (!taken) return name;
        name = stem + "_" + std::to_string(n) + ".png";
    }
}

} // namespace

std::string convertTexture(const std::string& path, TextureContext& ctx, std::vector<std::string>* reports) {
    if (auto it = ctx.converted.find(path); it != ctx.converted.end()) return it->second;
    Pixels px;
    std::string source = path;
    if (const aiTexture* embedded = ctx.scene->GetEmbeddedTexture(path.c_str())) {
        const bool ok = embedded->mHeight == 0 ? decode(reinterpret_cast<const uint8_t*>(embedded->pcData),
                                                        embedded->mWidth, &px)
                                               : fromTexels(embedded, &px);
        if (!ok) {
            reports->push_back("texture " + path + ": the embedded image cannot be decoded, not imported");
            return "";
        }
        // Embedded textures are named after the model ("*0" says nothing).
        std::string own = embedded->mFilename.length ? embedded->mFilename.C_Str() : "";
        source = own.empty() || own[0] == '*'
                     ? ctx.modelStem + "_texture" + path.substr(path[0] == '*' ? 1 : 0)
                     : own;
    } else {
        std::string relative = path;
        for (char& c : relative)
            if (c == '\\') c = '/';
        fs::path file =
            fs::path(relative).is_absolute() ? fs::path(relative) : fs::path(ctx.modelDir) / relative;
        std::vector<uint8_t> bytes;
        if (!readFile(file, &bytes)) {
            reports->push_back("texture " + path + ": file " + file.string() + " not found, not imported");
            return "";
        }
        if (!decode(bytes.data(), bytes.size(), &px)) {
            reports->push_back("texture " + path + ": " + file.string() +
                               " is not an image that can be decoded (" + stbi_failure_reason() +
                               "), not imported");
            return "";
        }
    }
    const std::string name = uniqueName(source, ctx);
    std::error_code ec;
    fs::create_directories(ctx.texturesDir, ec);
    const std::string out = (fs::path(ctx.texturesDir) / name).string();
    if (!stbi_write_png(out.c_str(), px.w, px.h, px.channels, px.data.get(), px.w * px.channels)) {
        ctx.writeFailed = true;
        ctx.writeError = "cannot write " + out;
        return "";
    }
    ctx.converted[path] = name;
    ++ctx.written;
    return name;
}

} // namespace import
