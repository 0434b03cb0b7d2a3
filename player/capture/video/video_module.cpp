// glider-video.so's one export: the encoder's functions as a table, found by name.
#include "capture/video/capture_video.h"

extern "C" __attribute__((visibility("default"))) const VideoEncoderApi gliderVideoEncoder = {
    VideoOpen,
    VideoAddFrame,
    VideoAddSound,
    VideoClose,
};
