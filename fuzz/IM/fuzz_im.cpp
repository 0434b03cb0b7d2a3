// libFuzzer entry point for one reader of the image module, chosen at build time by FUZZ_CODEC
// (its place in the registry: 0 PNG, 1 TGA, 2 JPEG, 3 DDS, 4 DDZ). Base and IM are loaded once,
// as the player loads them; each input goes straight to the codec's decoder, and the DDS and DDZ
// readers see it twice, once keeping the blocks and once decoding them.
#include "IM.h"
#include "im_api.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifndef FUZZ_CODEC
#error "FUZZ_CODEC selects the reader"
#endif

namespace {
ImApi im;
tx_register_t* codec = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string why = "cannot enter " GLIDER_SHOW_DIR;
    if (chdir(GLIDER_SHOW_DIR) != 0 || !imStart(&im, {}, &why)) {
        fprintf(stderr, "cannot start Base and IM: %s\n", why.c_str());
        abort();
    }
    codec = (*im.tx_modules)[FUZZ_CODEC];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    bool blocks = codec->type == TX_DDS || codec->type == TX_DDZ;
    for (int keep = 0; keep < (blocks ? 2 : 1); ++keep) {
        for (int opt : {TX_OPT_DDS_DXT1, TX_OPT_DDS_DXT3, TX_OPT_DDS_DXT5})
            im.txOptions(opt, keep);
        txBitmap* b = codec->decoder(data, static_cast<int>(size));
        im.txFree(&b);
    }
    return 0;
}
