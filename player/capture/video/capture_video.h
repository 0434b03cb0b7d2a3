// The video a capture writes: H.264 (x264, "ultrafast", constant quality) with the music as AAC,
// in MP4 or Matroska as the file's extension says, through FFmpeg's libraries in-process. The
// file is written under a temporary name beside its final one and renamed only when complete;
// the encoder's own errors are reported with the file's name.
//
// The encoder is built as a library of its own, glider-video.so beside the player, which the
// player opens only for a capture into a video (capture_video_load.h): FFmpeg's libraries and
// everything they bring take a tenth of a second or more to load, on every start of the player.
// The library gives the four functions below as one table; the tests link them directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "capture/capture_pacing.h"

struct VideoEncoder; // FFmpeg's contexts; opaque outside capture_video.cpp

struct VideoSettings {
    std::string path; // final file name (.mp4 or .mkv)
    int width = 0;    // the pictures' size; an odd side loses its last row or column (4:2:0)
    int height = 0;
    FrameRate rate;
    uint32_t crf = 20;
    bool sound = true; // an AAC stream of 44100 Hz stereo
};

// Opens the encoders and the temporary file, before anything is rendered. Returns null with a
// reason in *why when the file cannot be created (*code 73) or the encoders are missing (*code 69).
VideoEncoder* VideoOpen(const VideoSettings& settings, std::string* why, int* code);
// Adds the next picture as read back (width x height x 4 bytes, RGBA, rows bottom to top) as frame `pts`
// (counted from 0 at the first frame), and the sound that plays during it (stereo 16-bit frames).
bool VideoAddFrame(VideoEncoder* video, const uint8_t* rgba, int64_t pts, std::string* why);
bool VideoAddSound(VideoEncoder* video, const int16_t* samples, size_t frames, std::string* why);
// Flushes the encoders and finishes the file, renamed to its final name; with `keep` false (a
// failed capture) the temporary file is removed instead. Frees everything either way.
bool VideoClose(VideoEncoder* video, bool keep, std::string* why);

// What glider-video.so exports, as the record named by kVideoEncoderSymbol.
struct VideoEncoderApi {
    decltype(&VideoOpen) open;
    decltype(&VideoAddFrame) addFrame;
    decltype(&VideoAddSound) addSound;
    decltype(&VideoClose) close;
};
inline constexpr const char* kVideoEncoderSymbol = "gliderVideoEncoder";
