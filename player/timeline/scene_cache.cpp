// The process-wide scene cache: projects that name the same scene file (by its last path
// component, compared exactly) share one loaded scene. Entries fill from 0 upwards and are never
// removed; the timeline set-up empties the cache once at start-up.
#include "timeline/kap.h"

#include "log/log.h"

#include <cstring>

namespace {

struct SceneCacheEntry {
    char name[KAP_SHORTSTRING];
    _SCX_SCENE* scene;
};

SceneCacheEntry sceneCache[SCENE_CACHE_SIZE];
int sceneCacheCount = 0;

} // namespace

void SceneCacheReset() {
    std::memset(sceneCache, 0, sizeof sceneCache);
    sceneCacheCount = 0;
}

_SCX_SCENE* SceneCacheFind(std::string_view name) {
    for (int i = 0; i < sceneCacheCount; ++i)
        if (name == sceneCache[i].name) return sceneCache[i].scene;
    return nullptr;
}

bool SceneCacheAdd(std::string_view name, _SCX_SCENE* scene) {
    // The cache has a fixed size; a further distinct file is refused rather than written past it.
    if (sceneCacheCount >= SCENE_CACHE_SIZE) {
        LogLine(std::string("[CACHE] cache full, scene refused: ").append(name));
        return false;
    }
    SceneCacheEntry& e = sceneCache[sceneCacheCount++];
    size_t n = name.size() < KAP_SHORTSTRING - 1 ? name.size() : KAP_SHORTSTRING - 1;
    std::memcpy(e.name, name.data(), n);
    e.name[n] = '\0';
    e.scene = scene;
    return true;
}

int SceneCacheCount() {
    return sceneCacheCount;
}
