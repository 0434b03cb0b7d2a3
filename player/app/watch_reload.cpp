// The reload entry points: each new version is loaded into its own record first and checked, then
// swapped in. Scene records are shared between the cache and the projects by copy, so a scene is
// replaced in every copy. Records that were replaced are released where nothing else can hold
// them; the scene-slot arrays of replaced projects stay, since the scene cache may point into them.
// A project is read from its file or from its text twin; the one it was last read from is what
// the interface reload looks up its slots in.
#include "app/watch_reload.h"

#include "glider/file_read.h"
#include "glider/ospath.h"

#include "interface/ife.h"
#include "kap/kap_text.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "music/sound.h"
#include "scene/scx.h"
#include "scx/scx_format.h"
#include "startup/base.h"
#include "texture/texture.h"
#include "timeline/kap.h"
#include "timeline/timeline.h"

#include <cstring>
#include <vector>

namespace {

// Where each project was last read from: its file (as at start-up), or its text twin.
bool readFromText[kShowProjects] = {};

// Project k read and checked from its file or its text twin; false with the reader's message
// (for a text: its file, line and column).
bool readProject(int k, bool text, KapFile* parsed, std::string* message) {
    const char* file = ShowProjectFile(k);
    std::string why;
    if (text) {
        const std::string twin = glider::toOsPath(std::string(file) + std::string(KAP_TEXT_SUFFIX));
        if (KapReadTextFile(twin, parsed, &why) == 0) return true;
        *message = why;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (glider::readFile(file, &bytes, &why) == 0 && KapParse(bytes.data(), bytes.size(), parsed, &why) == 0)
        return true;
    *message = std::string("project file ") + file + ": " + why;
    return false;
}

// Parses the scene file data\<name> into `scene` (zeroed first); false with the reason.
bool parseScene(const std::string& name, _SCX_SCENE* scene, std::string* message) {
    const std::string path = "data\\" + name;
    std::vector<uint8_t> bytes;
    std::string why;
    std::memset(static_cast<void*>(scene), 0, sizeof *scene);
    if (glider::readFile(path, &bytes, &why) != 0 ||
        scxParseScene(scene, bytes.data(), bytes.size(), path.c_str(), &why) != 0) {
        ScxFree(scene, scxTrackedHooks());
        *message = "scene file " + path + ": " + why;
        return false;
    }
    return true;
}

// True when the interface file loads; false with its message.
bool interfaceLoads(const std::string& path, std::string* message) {
    ife_interface probe{};
    char text[512] = {};
    const int code = ifeTryLoad(&probe, path.c_str(), "textures", text, sizeof text);
    ifeFree(&probe);
    if (code != 0) *message = text;
    return code == 0;
}

void freeProject(KAP_Project* p) {
    for (int32_t i = 0; i < p->operatorcount; ++i)
        if (p->operators[i].keys) SYS_MemFree(&p->operators[i].keys);
    if (p->operators) SYS_MemFree(&p->operators);
    for (int32_t i = 0; i < p->interfacecount; ++i)
        ifeFree(&p->interfaces[i]);
    if (p->interfaces) SYS_MemFree(&p->interfaces);
    // p->scenes stays: the scene cache may point into it.
}

bool sameScene(const _SCX_SCENE& a, const _SCX_SCENE& b) {
    return a.objects == b.objects && a.materials == b.materials && a.camposkeys == b.camposkeys &&
           std::strcmp(a.name, b.name) == 0;
}

// Project k from its file or its text twin.
ReloadResult reloadProject(int k, bool text, std::string* message) {
    const char* file = ShowProjectFile(k);
    if (!file || !ShowProject(k)) return ReloadResult::NotUsed;
    KapFile parsed;
    if (!readProject(k, text, &parsed, message)) return ReloadResult::Failed;
    const std::string source = text ? std::string(file) + std::string(KAP_TEXT_SUFFIX) : std::string(file);
    const ReloadResult result = ReloadProjectFrom(k, parsed, source, message);
    if (result == ReloadResult::Reloaded) readFromText[k] = text;
    return result;
}

} // namespace

ReloadResult ReloadProjectFrom(int k, const KapFile& parsed, const std::string& source,
                               std::string* message) {
    KAP_Project* project = ShowProject(k);
    if (!project) return ReloadResult::NotUsed;
    // What the loader would end the process for is checked first: every new scene and interface.
    for (const std::string& path : parsed.scenePaths) {
        const std::string name = FileNamePart(path);
        if (SceneCacheFind(name)) continue;
        _SCX_SCENE probe;
        if (!parseScene(name, &probe, message)) return ReloadResult::Failed;
        ScxFree(&probe, scxTrackedHooks());
    }
    for (const std::string& path : parsed.interfacePaths)
        if (!interfaceLoads("data\\" + FileNamePart(path), message)) return ReloadResult::Failed;
    KAP_Project fresh;
    LoadProjectFrom(&fresh, parsed, source.c_str());
    KAP_Project old = *project;
    *project = fresh;
    freeProject(&old);
    return ReloadResult::Reloaded;
}

ReloadResult ReloadProject(int k, std::string* message) {
    return reloadProject(k, false, message);
}

ReloadResult ReloadProjectText(int k, std::string* message) {
    return reloadProject(k, true, message);
}

ReloadResult ReloadScene(const std::string& name, std::string* message) {
    _SCX_SCENE* cached = SceneCacheFind(name);
    if (!cached) return ReloadResult::NotUsed;
    _SCX_SCENE fresh;
    if (!parseScene(name, &fresh, message)) return ReloadResult::Failed;
    scxCreateBuffers(&fresh);
    fresh.volumeextrusion = 1000.0f;
    scxLoadSceneTextures(&fresh, "textures");
    scxInitParticles(&fresh, KAP_PARTICLE_POOL);
    const _SCX_SCENE old = *cached;
    for (int k = 0; k < kShowProjects; ++k) {
        KAP_Project* p = ShowProject(k);
        for (int32_t s = 0; p && s < p->scenecount; ++s)
            if (sameScene(p->scenes[s], old)) p->scenes[s] = fresh;
    }
    *cached = fresh; // the cache's own record (one of the copies above, or a replaced project's)
    _SCX_SCENE released = old;
    ScxFree(&released, scxTrackedHooks());
    return ReloadResult::Reloaded;
}

ReloadResult ReloadInterface(const std::string& name, std::string* message) {
    const std::string path = "data\\" + name;
    bool used = false;
    // The blur interfaces, by their fixed names.
    const struct {
        const char* file;
        ife_interface* iface;
    } blurs[] = {{"h_blur.ife", &hBlur}, {"h1_blur.ife", &h1Blur}, {"v_blur.ife", &vBlur}};
    for (const auto& b : blurs)
        used = used || name == b.file;
    std::vector<std::pair<KAP_Project*, int32_t>> slots;
    for (int k = 0; k < kShowProjects; ++k) {
        std::string why;
        KapFile parsed;
        if (!readProject(k, readFromText[k], &parsed, &why))
            continue; // a project being edited; its own reload reports it
        KAP_Project* p = ShowProject(k);
        for (size_t i = 0; i < parsed.interfacePaths.size() && static_cast<int32_t>(i) < p->interfacecount;
             ++i)
            if (FileNamePart(parsed.interfacePaths[i]) == name) slots.push_back({p, static_cast<int32_t>(i)});
    }
    if (!used && slots.empty()) return ReloadResult::NotUsed;
    if (!interfaceLoads(path, message)) return ReloadResult::Failed;
    for (const auto& b : blurs) {
        if (name != b.file) continue;
        ife_interface fresh{};
        char text[512];
        if (ifeTryLoad(&fresh, path.c_str(), "data", text, sizeof text) != 0) continue;
        ifeFree(b.iface);
        *b.iface = fresh;
    }
    for (const auto& [p, i] : slots) {
        ife_interface fresh{};
        char text[512];
        if (ifeTryLoad(&fresh, path.c_str(), "textures", text, sizeof text) != 0) continue;
        ifeFree(&p->interfaces[i]);
        p->interfaces[i] = fresh;
    }
    return ReloadResult::Reloaded;
}

ReloadResult ReloadTexture(const std::string& name, std::string* message) {
    const int n = texReload(name, message);
    return n < 0 ? ReloadResult::Failed : n == 0 ? ReloadResult::NotUsed : ReloadResult::Reloaded;
}

ReloadResult ReloadMusic(uint32_t showTime, std::string* message) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (glider::readFile("data\\music.ogg", &bytes, &why) != 0 || bytes.size() < 4 ||
        std::memcmp(bytes.data(), "OggS", 4) != 0) {
        *message = "data/music.ogg: " + (why.empty() ? std::string("not an Ogg Vorbis file") : why);
        return ReloadResult::Failed;
    }
    PlaylistClear();
    const int entry = PlaylistAddFile("data\\music.ogg");
    if (entry < 0) return ReloadResult::NotUsed; // no sound output: the show plays silent anyway
    if (!PlaylistPlay(entry)) {
        *message = "data/music.ogg: the audio layer cannot play it";
        return ReloadResult::Failed;
    }
    SetMusicPosition(MusicBytesOf(showTime));
    return ReloadResult::Reloaded;
}
