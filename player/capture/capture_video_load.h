// The video encoder's library (glider-video.so in the program folder), opened on the first
// capture into a video and kept for the rest of the run.
#pragma once

#include <string>

#include "capture/video/capture_video.h"

// The library's table, or null with the reason in *why ("the video encoder glider-video.so
// cannot be loaded: ...") when the file is missing, cannot be loaded or lacks the table.
const VideoEncoderApi* VideoEncoderLoad(std::string* why);
// Starts the load on a helper thread, so that it runs while Base starts and the show loads
// instead of before the first frame; VideoEncoderLoad then waits for it. Once per run.
void VideoEncoderLoadAhead();
