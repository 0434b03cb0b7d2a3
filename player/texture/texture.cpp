// The texture cache: 1001 nodes in static data, a linear search by exact file name and filter
// type, loading through IM and upload into a new GL texture. Nodes are taken until the next
// texReset; their GL textures are never deleted during a run.
#include "texture/texture.h"

#include "startup/gl.h"
#include "startup/im.h"
#include "log/log.h"
#include "glider/ospath.h"
#include "IM/IM.h"

#include <cstring>
#include <string>
#include <string_view>

TexNode texNodes[TEX_NODES];
int32_t texFramebuffer = 0;
int32_t texGlow = 0;

namespace {

// A name as a node keeps it: at most 255 characters.
std::string_view nodeName(const char* name) {
    std::string_view s = name ? name : "";
    return s.size() > 255 ? s.substr(0, 255) : s;
}

void setName(TexNode* node, std::string_view name) {
    std::memcpy(node->name, name.data(), name.size());
    node->name[name.size()] = '\0';
}

void freeNode(TexNode* node) {
    setName(node, "empty");
    node->glref = 0;
    node->uploaded = 0;
    node->free = 1;
    node->filter = 3;
}

// The DXT modes the driver offers, so that IM keeps DDS and DDZ blocks compressed exactly then.
void passDxtFlags() {
    if (!txOptions) return; // IM not bound: ImageFromFile gives no images either
    txOptions(TX_OPT_DDS_DXT1, glDXT1);
    txOptions(TX_OPT_DDS_DXT3, glDXT3);
    txOptions(TX_OPT_DDS_DXT5, glDXT5);
}

// Binds the node's texture and uploads `image` into it with the node's filter type.
void uploadFiltered(TexNode* node, const txBitmap* image) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(node->glref));
    node->bpp = image->bpp;
    switch (node->filter) {
    case 0:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        texUpload(image, true);
        break;
    case 1:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        texUpload(image, true);
        break;
    case 2:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        texUpload(image, false);
        break;
    case 3:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        texUpload(image, false);
        break;
    default:
        break; // an unknown filter type keeps a texture name without image data
    }
}

// The file name of a node's path: the part after the last '/' or '\'.
std::string_view filePart(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

void texReset() {
    for (TexNode& node : texNodes)
        freeNode(&node);
}

namespace {
// The texture unit's initialisation: the table starts free, before anything can request (the
// blur interfaces load before the main program's own reset).
const struct TexUnitInit {
    TexUnitInit() { texReset(); }
} texUnitInit;
} // namespace

namespace {

// Files that come with the show are read from inside its folder only.
bool refusedOutside(std::string_view name, bool inside) {
    if (inside) return false;
    LogLine("Error occoured ! Texture outside the show's folder refused. ( " + std::string(name) + " )");
    return true;
}

} // namespace

int32_t texRequestIn(const char* folder, const char* name, int32_t filter) {
    const std::string_view n = name ? name : "";
    // A name is taken below the folder: an absolute one would be read from elsewhere as written.
    if (refusedOutside(n, !glider::isAbsoluteName(n))) return 0;
    const std::string dir = folder ? folder : "";
    return texRequest((dir.empty() ? std::string(n) : dir + "/" + std::string(n)).c_str(), filter);
}

int32_t texRequest(const char* name, int32_t filter) {
    if (refusedOutside(name ? name : "", glider::staysInside(name ? name : ""))) return 0;
    std::string_view wanted = nodeName(name);
    passDxtFlags();

    // Every node is compared, so with duplicates the highest-numbered match wins.
    int32_t hit = 0;
    bool found = false;
    for (const TexNode& node : texNodes) {
        if (!node.free && node.uploaded && node.filter == filter && wanted == node.name) {
            hit = node.glref;
            found = true;
        }
    }
    if (found) return hit;

    TexNode* node = nullptr;
    for (TexNode& n : texNodes) {
        if (n.free) {
            node = &n;
            break;
        }
    }
    std::string shown(wanted);
    if (!node) {
        LogLine("Error occoured ! Texture cache full. ( " + shown + " )");
        return 0;
    }
    setName(node, wanted);
    node->free = 0;
    node->filter = filter;

    txBitmap* image = ImageFromFile(shown.c_str());
    if (!image) {
        // Nothing to upload: the node goes back to the free ones and the caller gets no texture.
        LogLine("Error occoured ! Texture Loader Error. ( " + shown + " )");
        freeNode(node);
        return 0;
    }

    GLuint tex = 0;
    glGenTextures(1, &tex);
    node->glref = static_cast<int32_t>(tex);
    uploadFiltered(node, image);
    node->uploaded = 1;
    if (txFree) txFree(&image);
    return node->glref;
}

int32_t texBits(int32_t handle) {
    int32_t bits = 0;
    for (const TexNode& node : texNodes)
        if (!node.free && node.uploaded && node.glref == handle) bits = node.bpp;
    return bits;
}

int texReload(std::string_view fileName, std::string* why) {
    int reloaded = 0;
    bool failed = false;
    // Each node holding the file (one per filter type asked for) loads it again into its own GL
    // texture, so every material, layer and emitter that holds the name sees the new picture.
    for (TexNode& node : texNodes) {
        if (node.free || !node.uploaded || filePart(node.name) != fileName) continue;
        txBitmap* image = ImageFromFile(node.name);
        if (!image) {
            if (why) *why = std::string("the image ") + node.name + " cannot be loaded";
            failed = true;
            continue;
        }
        uploadFiltered(&node, image);
        if (txFree) txFree(&image);
        ++reloaded;
    }
    return failed ? -1 : reloaded;
}
