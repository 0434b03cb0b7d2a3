// The element sizes of the chunk type codes, and the reader's default hooks for tools and tests:
// the C heap and no log.
#include "scx/scx_format.h"

#include <cstdlib>

const int32_t elementsize[SCX_TYPE_COUNT] = {1, 1, 2, 4, 4, 8, 12, 16, 256, 12, 16, 20, 64, 1};

namespace {

void* heapAlloc(void*, size_t bytes, const char*) {
    return std::calloc(bytes ? bytes : 1, 1);
}
void heapRelease(void*, void* block) {
    std::free(block);
}
void noLog(void*, std::string_view) {}

const ScxHooks defaultHooks{heapAlloc, heapRelease, noLog, nullptr};

} // namespace

const ScxHooks& ScxDefaultHooks() {
    return defaultHooks;
}
