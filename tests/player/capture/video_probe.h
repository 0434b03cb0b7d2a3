// Reads a video file back with FFmpeg's libraries for the capture tests: the streams' sizes,
// rates, every video frame's time, the decoded sound's length and one picture as RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VideoProbe {
    std::string container; // the demuxer's name ("mov,mp4,..." or "matroska,webm")
    int width = 0, height = 0;
    int rateNum = 0, rateDen = 0;   // the video stream's frame rate
    std::vector<double> frameTimes; // seconds, in decoding output order
    bool hasSound = false;
    int sampleRate = 0;
    int64_t soundSamples = 0;     // decoded sample frames
    std::vector<uint8_t> picture; // frame `grab` as RGB, width x height x 3
};

// False with a reason in *why when the file cannot be read.
bool ProbeVideo(const std::string& path, int grab, VideoProbe* out, std::string* why);
