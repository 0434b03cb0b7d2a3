// Off-line rendering belongs to capture, which the web build does not have: the page plays the
// show and never writes files of its music. All three calls fail alike, with the header's code
// for an audio facility this build lacks.
#include "layer.h"

using namespace aud;

int AUD_RenderSpan(const char*, uint32_t, uint32_t, int, int16_t**, size_t*) {
    return fail(AUD_ERROR_DRIVER, 0); // the outputs stay untouched, as on every failure
}

void AUD_FreePcm(int16_t*) {
    // Nothing was ever handed out, and a block from elsewhere is not the layer's to free.
    setError(AUD_ERROR_DRIVER);
}

int AUD_WriteWav(const char*, const int16_t*, size_t) {
    return fail(AUD_ERROR_DRIVER, 0);
}
