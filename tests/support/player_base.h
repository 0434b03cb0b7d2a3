// Binds the player to a Base started by a test: the player calls Base through its record of entry
// points (startup/base.h); this fills it from the started module, as the player's own binding
// would, so that LogLine and the tracked allocator work. For test programs that link the player.
#pragma once

#include "base_api.h"
#include "log/log.h"
#include "startup/base.h"

inline void bindPlayerToBase(const BaseApi& base) {
    baseApi = base;
    baseLib = base.lib;
    LogUseBase(&baseApi);
}
