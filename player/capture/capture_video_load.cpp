#include "capture/capture_video_load.h"

#include <dlfcn.h>

#include <future>

#include "glider/ospath.h"

namespace {

constexpr const char* kVideoLibrary = "glider-video.so";

const VideoEncoderApi* loaded = nullptr;
// The load ahead (a future of std::async: an early end of the program waits for it).
std::future<void> ahead;

void load(std::string* why) {
    const std::string path = glider::folderOf(glider::executablePath()) + "/" + kVideoLibrary;
    // The handle stays open for the rest of the run, like the libraries it brings.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* error = lib ? nullptr : dlerror();
    if (lib) {
        loaded = static_cast<const VideoEncoderApi*>(dlsym(lib, kVideoEncoderSymbol));
        if (!loaded) {
            error = "it has no encoder table";
            dlclose(lib);
        }
    }
    if (!loaded)
        *why = std::string("the video encoder ") + kVideoLibrary +
               " cannot be loaded: " + (error ? error : "unknown error");
}

} // namespace

void VideoEncoderLoadAhead() {
    if (ahead.valid() || loaded) return;
    ahead = std::async(std::launch::async, [] {
        std::string ignored; // a failure is met again, and reported, by the capture's own load
        load(&ignored);
    });
}

const VideoEncoderApi* VideoEncoderLoad(std::string* why) {
    if (ahead.valid()) ahead.get();
    if (!loaded) load(why);
    return loaded;
}
