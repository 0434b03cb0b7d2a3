// Loading a scene file: the whole file read, then parsed, checked and
// preprocessed (scx_parse.cpp), then its buffer objects created; and the texture requests of its
// materials and emitters. A file that cannot be opened or read, or that ends inside a chunk, ends
// the process with the I/O error number as the exit code, as a project file does.
#include "scene/scx.h"

#include "glider/file_read.h"

#include "log/log.h"
#include "scx/scx_format.h"
#include "texture/texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Ends the process the way a run-time I/O error does, the error number as the exit code.
[[noreturn]] void loadFailure(const char* filename, int code, const std::string& why) {
    EndWithLoadError(
        "[scx] load: ",
        std::string("Runtime error ") + std::to_string(code) + ": scene file " + filename + ": " + why, code);
}

} // namespace

void scxLoadScene(_SCX_SCENE* scene, const char* filename) {
    LogLine(std::string("[scx] load: ") + filename);
    std::memset(static_cast<void*>(scene), 0, sizeof *scene);

    std::vector<uint8_t> bytes;
    std::string why;
    if (int code = glider::readFile(filename, &bytes, &why)) {
        if (code != glider::kReadFailed) LogLine(std::string("File (") + filename + ") not found.");
        loadFailure(filename, code, why);
    }
    if (int code = scxParseScene(scene, bytes.data(), bytes.size(), filename, &why))
        loadFailure(filename, code, why);

    scxCreateBuffers(scene);
    scene->volumeextrusion = 1000.0f;
}

void scxLoadSceneTextures(_SCX_SCENE* scene, const char* folder) {
    for (int32_t m = 0; m < scene->materialcount; ++m) {
        _SCX_MATERIAL& mat = scene->materials[m];
        if (mat.textured) {
            // The frame-buffer slot is not a file: it never reaches the texture cache, and the
            // material keeps the 24 bits it was given at load.
            if (std::strcmp(mat.texturename, "$framebuffer$.jpg") == 0) {
                mat.texturehandle = texFramebuffer;
            } else {
                mat.texturehandle = texRequestIn(folder, mat.texturename, mat.magtype);
                mat.texturebits = static_cast<uint8_t>(texBits(mat.texturehandle));
            }
        }
        if (mat.envmap) mat.envmaphandle = texRequestIn(folder, mat.envmaptexture, 3);
    }
    for (int32_t i = 0; i < scene->objectcount; ++i) {
        _SCX_PARTICLEDATA& p = scene->objects[i].particle;
        // A rejected object emits nothing, so its sprite is not needed.
        if (scene->objects[i].rejected || !p.particleenabled || p.particletexture[0] == '\0') continue;
        p.particletexturehandle = texRequestIn(folder, p.particletexture, 3);
    }
}
