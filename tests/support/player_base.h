// Binds the player to a Base started by a test: the player calls Base through variables named
// like Base's functions (core/base.h); this fills them from the started module, as the player's
// own binding would, so that LogLine and the tracked allocator work. For test programs that link
// the player.
#pragma once

#include "base_api.h"
#include "core/base.h"

inline void bindPlayerToBase(const BaseApi& base) {
#define X(ret, name, params) ::name = base.name;
    BASE_LISTED_FUNCTIONS(X)
    BASE_UNLISTED_FUNCTIONS(X)
#undef X
    baseLib = base.lib;
}
