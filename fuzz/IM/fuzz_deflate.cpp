// The PNG writer's zlib packing on arbitrary bytes: every stream it writes, coded or stored,
// inflates with zlib to exactly the input and stays within the bound the writer allocates.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t bound = im::zlibPackBound(size);
    std::vector<uint8_t> packed(bound), back(size + 1);
    for (bool store : {false, true}) {
        const size_t n = im::zlibPack(data, size, packed.data(), bound, store);
        if (n == 0 || n > bound) abort();
        uLongf got = static_cast<uLongf>(back.size());
        if (uncompress(back.data(), &got, packed.data(), static_cast<uLong>(n)) != Z_OK) abort();
        if (got != size || (size && std::memcmp(back.data(), data, size) != 0)) abort();
    }
    return 0;
}
