// The project loader: reads and checks a whole project file, loads the scenes (through the scene
// cache) and interfaces it lists (below data\, textures from "textures", a loading tick before
// each) and copies its operators and keys into tracked memory. A file that cannot be read, or whose counts
// the data cannot hold, ends the process with the I/O error number as the exit code.
#include "timeline/kap.h"

#include "glider/file_read.h"

#include "startup/base.h"
#include "log/log.h"
#include "interface/ife.h"
#include "scene/scx.h"
#include "scx/scx_format.h"

#include <glider/checked.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Ends the process the way a run-time I/O error does, the error number as the exit code.
[[noreturn]] void ioFailure(const char* fileName, int code, const std::string& why) {
    EndWithLoadError("[kap] load: ",
                     std::string("Runtime error ") + std::to_string(code) + ": project file " + fileName +
                         ": " + why,
                     code);
}

// A zeroed block of tracked memory for `count` records of `size` bytes; nullptr for none.
void* trackedArray(const char* fileName, size_t count, size_t size, const char* description) {
    if (count == 0) return nullptr;
    size_t bytes = 0;
    if (!glider::mulSize(count, size, &bytes) || !glider::fitsInt(bytes))
        ioFailure(fileName, KAP_IO_READ_PAST_END, std::string("too large: ") + description);
    void* p = SYS_MemGet(static_cast<int>(bytes), description);
    if (!p)
        EndWithLoadError("[kap] load: ",
                         std::string("project file ") + fileName + ": out of memory for " + description, 1);
    std::memset(p, 0, bytes);
    return p;
}

void copyName(char (&dst)[KAP_SHORTSTRING], const std::string& s) {
    size_t n = s.size() < KAP_SHORTSTRING - 1 ? s.size() : KAP_SHORTSTRING - 1;
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
}

} // namespace

void LoadProject(KAP_Project* project, const char* fileName) {
    std::memset(project, 0, sizeof *project);

    std::vector<uint8_t> bytes;
    std::string why;
    if (int code = glider::readFile(fileName, &bytes, &why)) ioFailure(fileName, code, why);
    KapFile file;
    if (int code = KapParse(bytes.data(), bytes.size(), &file, &why)) ioFailure(fileName, code, why);
    LoadProjectFrom(project, file, fileName);
}

void LoadProjectFrom(KAP_Project* project, const KapFile& file, const char* fileName) {
    std::memset(project, 0, sizeof *project);
    copyName(project->name, file.name);
    project->starttime = file.starttime;
    project->endtime = file.endtime;
    project->reserved1 = file.reserved1;
    project->reserved2 = file.reserved2;

    // Scenes: each distinct file name is loaded once, with its textures and a particle pool; a
    // later slot naming the same file gets a copy of the record that shares every array.
    project->scenes = static_cast<_SCX_SCENE*>(
        trackedArray(fileName, file.scenePaths.size(), sizeof(_SCX_SCENE), "kap: _scx_scene_array"));
    project->scenecount = static_cast<int32_t>(file.scenePaths.size());
    for (size_t i = 0; i < file.scenePaths.size(); ++i) {
        ifeLoadingTick();
        std::string name = FileNamePart(file.scenePaths[i]);
        _SCX_SCENE* slot = &project->scenes[i];
        if (const _SCX_SCENE* cached = SceneCacheFind(name)) {
            *slot = *cached;
            LogLine("[CACHE] cached load " + name);
            continue;
        }
        std::string path = "data\\" + name;
        scxLoadScene(slot, path.c_str());
        scxLoadSceneTextures(slot, "textures");
        scxInitParticles(slot, KAP_PARTICLE_POOL);
        SceneCacheAdd(name, slot);
    }

    project->interfaces = static_cast<ife_interface*>(
        trackedArray(fileName, file.interfacePaths.size(), sizeof(ife_interface), "kap: interfaces"));
    project->interfacecount = static_cast<int32_t>(file.interfacePaths.size());
    for (size_t i = 0; i < file.interfacePaths.size(); ++i) {
        ifeLoadingTick();
        std::string path = "data\\" + FileNamePart(file.interfacePaths[i]);
        ifeLoad(&project->interfaces[i], path.c_str(), "textures");
    }

    ProjectReplaceOperators(project, file, fileName);
}

void ProjectReplaceOperators(KAP_Project* project, const KapFile& file, const char* fileName) {
    for (int32_t i = 0; project->operators && i < project->operatorcount; ++i)
        if (project->operators[i].keys) SYS_MemFree(&project->operators[i].keys);
    if (project->operators) SYS_MemFree(&project->operators);
    project->operatorcount = 0;
    project->operators = static_cast<KAP_Operator*>(
        trackedArray(fileName, file.operators.size(), sizeof(KAP_Operator), "kap: kap_operator_array"));
    project->operatorcount = static_cast<int32_t>(file.operators.size());
    for (size_t i = 0; i < file.operators.size(); ++i) {
        KAP_Operator& op = project->operators[i];
        op = file.operators[i];
        const std::vector<KAP_Key>& keys = file.keys[i];
        op.keys =
            static_cast<KAP_Key*>(trackedArray(fileName, keys.size(), sizeof(KAP_Key), "kap: kap_key_array"));
        if (!keys.empty()) std::memcpy(op.keys, keys.data(), keys.size() * sizeof(KAP_Key));
        op.keycount = static_cast<int32_t>(keys.size());
    }
}

namespace {

// A loaded scene and the copies of it in other slots share their arrays; the first array a scene
// has tells them apart from other scenes.
const void* sceneIdentity(const _SCX_SCENE& s) {
    if (s.particles) return s.particles;
    if (s.objects) return s.objects;
    if (s.materials) return s.materials;
    if (s.camposkeys) return s.camposkeys;
    if (s.camtargetkeys) return s.camtargetkeys;
    return s.volume;
}

template <typename T> void releaseBlock(T*& p) {
    if (!p) return;
    void* block = p;
    SYS_MemFree(&block);
    p = nullptr;
}

} // namespace

void ReleaseProjects(KAP_Project* projects, int count) {
    std::set<const void*> released;
    for (int k = 0; k < count; ++k) {
        KAP_Project& p = projects[k];
        for (int32_t i = 0; p.scenes && i < p.scenecount; ++i) {
            _SCX_SCENE& scene = p.scenes[i];
            const void* id = sceneIdentity(scene);
            if (id && !released.insert(id).second) {
                std::memset(static_cast<void*>(&scene), 0, sizeof scene); // a copy: already released
                continue;
            }
            ScxFree(&scene, scxTrackedHooks());
        }
        for (int32_t i = 0; p.interfaces && i < p.interfacecount; ++i)
            ifeFree(&p.interfaces[i]);
        for (int32_t i = 0; p.operators && i < p.operatorcount; ++i)
            releaseBlock(p.operators[i].keys);
        releaseBlock(p.scenes);
        releaseBlock(p.interfaces);
        releaseBlock(p.operators);
        p.scenecount = p.interfacecount = p.operatorcount = 0;
    }
    SceneCacheReset();
}
