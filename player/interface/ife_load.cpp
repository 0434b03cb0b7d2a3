// The interface loader: reads an interface file, fills the tracked layer and key arrays and
// resolves each layer's texture (file through the texture cache, BUF0.JPG ... BUF7.JPG from the
// buffer table, RT and GLOW from the scene engine's slots). Damaged files end the process with a
// message that names the file and line.
#include "interface/ife.h"
#include "glider/file_read.h"
#include "ife/ife_format.h"

#include "startup/base.h"
#include "startup/gl.h"
#include "log/log.h"
#include "texture/texture.h"

#include "glider/checked.h"
#include "glider/ospath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int32_t ifeBuffers[IFE_BUFFERS] = {};

namespace {

void copyName(char (&dst)[IFE_NAME_SIZE], const std::string& src) {
    size_t n = std::min(src.size(), sizeof dst - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

bool readWhole(const char* filename, std::string* out) {
    std::vector<uint8_t> bytes;
    std::string why;
    // A folder opens like a file on Linux but cannot be read: it is no interface file either.
    if (glider::readFile(filename, &bytes, &why) != 0) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

// The GL texture a layer named `name` draws with.
int32_t resolveTexture(const std::string& name, const char* texturedir, bool* fromFile) {
    *fromFile = false;
    int buffer = 0;
    switch (IfeTextureKindOf(name, &buffer)) {
    case IfeTexture::Framebuffer:
        return texFramebuffer;
    case IfeTexture::Glow:
        return texGlow;
    case IfeTexture::Buffer:
        return ifeBuffers[buffer];
    case IfeTexture::NoBuffer:
        return 0;
    case IfeTexture::File:
    case IfeTexture::White:
        break;
    }
    *fromFile = true;
    return texRequestIn(texturedir ? texturedir : "", name.c_str(), 1);
}

// The message goes to the console and the log: bytes of a damaged file quoted in it are shown as
// \xNN escapes, so that they cannot act on the terminal (the buffer's size cuts a long message).
void setMessage(char* message, int size, const std::string& text) {
    if (!message || size <= 0) return;
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    std::snprintf(message, static_cast<size_t>(size), "%s", shown.c_str());
}

} // namespace

int ifeTryLoad(ife_interface* iface, const char* filename, const char* texturedir, char* message, int size) {
    *iface = ife_interface{};
    const std::string file = filename ? filename : "";
    LogLine("[ife] load: " + file);

    std::string text;
    if (!readWhole(file.c_str(), &text)) {
        setMessage(message, size, "Runtime error 2: interface file " + file + " cannot be opened");
        return IFE_ERR_OPEN;
    }
    IfeDocument doc;
    IfeError err;
    if (!IfeParse(text, &doc, &err)) {
        setMessage(message, size,
                   "Runtime error " + std::to_string(err.code) + ": interface file " + file + " line " +
                       std::to_string(err.line) + ": " + err.what);
        return err.code;
    }

    // The parser has held every count to the lines really there, so these sizes are small; the
    // checks keep the tracked allocator's int sizes honest all the same.
    size_t bytes = 0;
    if (!glider::mulSize(doc.layers.size(), sizeof(ife_layer), &bytes) || !glider::fitsInt(bytes)) {
        setMessage(message, size, "Runtime error 203: interface file " + file + " has too many layers");
        return 203;
    }
    ife_layer* layers = nullptr;
    if (bytes > 0) {
        layers = static_cast<ife_layer*>(SYS_MemGet(static_cast<int>(bytes), "Interface layers"));
        if (!layers) {
            setMessage(message, size, "Runtime error 203: out of memory for " + file);
            return 203;
        }
        std::memset(layers, 0, bytes);
    }
    iface->layercount = static_cast<int32_t>(doc.layers.size());
    iface->headernumber = doc.headernumber;
    iface->layers = layers;

    for (size_t i = 0; i < doc.layers.size(); ++i) {
        const IfeLayer& src = doc.layers[i];
        ife_layer& layer = layers[i];
        copyName(layer.texture, src.texture);
        copyName(layer.info1, src.info1);
        copyName(layer.info2, src.info2);
        bool fromFile = false;
        layer.handle = resolveTexture(src.texture, texturedir, &fromFile);
        // File textures clamp at their edges. Only the layer's own texture gets the setting:
        // buffer textures keep the wrapping the timeline gave them, and no unrelated texture
        // that happens to be bound is touched.
        if (fromFile && layer.handle != 0) {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(layer.handle));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        }
        layer.blend = IfeBlendByte(src.blend);
        layer.keycount = static_cast<int32_t>(src.keys.size());
        if (!src.keys.empty()) {
            size_t keyBytes = 0;
            if (glider::mulSize(src.keys.size(), sizeof(ife_keys), &keyBytes) && glider::fitsInt(keyBytes))
                layer.keys = static_cast<ife_keys*>(
                    SYS_MemGet(static_cast<int>(keyBytes), "Animation keys for interface"));
            if (!layer.keys) {
                ifeFree(iface);
                setMessage(message, size, "Runtime error 203: out of memory for " + file);
                return 203;
            }
            std::memcpy(layer.keys, src.keys.data(), keyBytes);
        }
    }
    return 0;
}

void ifeLoad(ife_interface* iface, const char* filename, const char* texturedir) {
    char message[512];
    int code = ifeTryLoad(iface, filename, texturedir, message, sizeof message);
    if (code == 0) return;
    // A file the show cannot read ends it at once, like any other unreadable data file.
    EndWithLoadError("", message, code);
}

void ifeFree(ife_interface* iface) {
    if (!iface) return;
    for (int32_t i = 0; iface->layers && i < iface->layercount; ++i)
        if (iface->layers[i].keys) SYS_MemFree(&iface->layers[i].keys);
    if (iface->layers) SYS_MemFree(&iface->layers);
    *iface = ife_interface{};
}
