// Video encoding with libavcodec and libavformat: RGB pictures converted to 4:2:0 (capture_yuv)
// and encoded by x264, the music's 16-bit samples converted to planar float and encoded as AAC in
// the encoder's fixed frame size, both muxed into the temporary file.
#include "capture/video/capture_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "capture/capture_part.h"
#include "capture/video/capture_yuv.h"

struct VideoEncoder {
    std::string path;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;    // of the RGB pictures
    std::vector<int16_t> pending; // interleaved samples not yet a whole AAC frame
    int64_t soundPts = 0;         // samples handed to the AAC encoder
    bool opened = false;          // the file is open and its header written
};

namespace {

bool avFail(std::string* why, const std::string& what, const std::string& path, int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    *why = what + " " + path + ": " + text;
    return false;
}

void freeEncoder(VideoEncoder* v) {
    if (v->format) {
        if (v->format->pb) avio_closep(&v->format->pb);
        avformat_free_context(v->format);
    }
    avcodec_free_context(&v->video);
    avcodec_free_context(&v->audio);
    av_frame_free(&v->picture);
    av_frame_free(&v->sound);
    av_packet_free(&v->packet);
    delete v;
}

// Sends one frame (or null: the end) to an encoder and writes every packet it gives back.
bool encode(VideoEncoder* v, AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* why) {
    int err = avcodec_send_frame(codec, frame);
    if (err < 0) return avFail(why, "cannot encode", v->path, err);
    for (;;) {
        err = avcodec_receive_packet(codec, v->packet);
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
        if (err < 0) return avFail(why, "cannot encode", v->path, err);
        av_packet_rescale_ts(v->packet, codec->time_base, stream->time_base);
        v->packet->stream_index = stream->index;
        err = av_interleaved_write_frame(v->format, v->packet);
        if (err < 0) return avFail(why, "cannot write", v->path, err);
    }
}

bool openVideo(VideoEncoder* v, const VideoSettings& s, std::string* why, int* code) {
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    *code = 69;
    if (!h264) return avFail(why, "no H.264 encoder for", v->path, AVERROR_ENCODER_NOT_FOUND);
    v->video = avcodec_alloc_context3(h264);
    v->videoStream = avformat_new_stream(v->format, nullptr);
    v->picture = av_frame_alloc();
    if (!v->video || !v->videoStream || !v->picture)
        return avFail(why, "cannot encode", v->path, AVERROR(ENOMEM));
    AVCodecContext* c = v->video;
    // 4:2:0 wants even sides: an odd side drops its last row or column.
    c->width = s.width & ~1;
    c->height = s.height & ~1;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{static_cast<int>(s.rate.den), static_cast<int>(s.rate.num)};
    c->framerate = AVRational{static_cast<int>(s.rate.num), static_cast<int>(s.rate.den)};
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M; // BT.601, the matrix of capture_yuv
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    // Two frame threads, one a core: the encoder then runs in whatever time the renderer leaves on
    // either core, instead of only on the worker's. (One thread kept the capture at about 0.6 to
    // 0.8 of the renderer's speed on two cores, two bring it to about 0.9.)
    c->thread_count = 2;
    if (v->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // "ultrafast": about a third of the time of "veryfast" per frame (7.5 ms against 20 ms at
    // 800 x 600 on one core), for files about 1.5 times larger; at the same constant quality its
    // pictures are closer to the frames, not further (PSNR 41.1 dB against 39.9 dB on the show),
    // since it spends more bits and none on adaptive quantisation's shaping of the picture.
    av_dict_set(&options, "preset", "ultrafast", 0);
    // Alone it left one colour plane a little below the slower preset's (V by 0.06 dB): two
    // quantiser steps finer for the colour planes, for 2 % more bytes, keep every plane at least
    // as close to the frames as before (Y 39.7, U 44.6, V 48.3 dB against 38.8, 42.6, 47.4).
    av_dict_set(&options, "x264-params", "chroma-qp-offset=-2", 0);
    av_dict_set(&options, "crf", std::to_string(s.crf).c_str(), 0);
    int err = avcodec_open2(c, h264, &options);
    av_dict_free(&options);
    if (err < 0) return avFail(why, "cannot open the H.264 encoder for", v->path, err);
    err = avcodec_parameters_from_context(v->videoStream->codecpar, c);
    if (err < 0) return avFail(why, "cannot encode", v->path, err);
    v->videoStream->time_base = c->time_base;
    v->videoStream->avg_frame_rate = c->framerate;
    v->videoStream->r_frame_rate = c->framerate;

    v->picture->format = c->pix_fmt;
    v->picture->width = c->width;
    v->picture->height = c->height;
    err = av_frame_get_buffer(v->picture, 0);
    if (err < 0) return avFail(why, "cannot encode", v->path, err);
    return true;
}

bool openAudio(VideoEncoder* v, std::string* why, int* code) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    *code = 69;
    if (!aac) return avFail(why, "no AAC encoder for", v->path, AVERROR_ENCODER_NOT_FOUND);
    v->audio = avcodec_alloc_context3(aac);
    v->audioStream = avformat_new_stream(v->format, nullptr);
    v->sound = av_frame_alloc();
    if (!v->audio || !v->audioStream || !v->sound)
        return avFail(why, "cannot encode", v->path, AVERROR(ENOMEM));
    AVCodecContext* c = v->audio;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = static_cast<int>(kCaptureSampleRate);
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = 192000;
    c->time_base = AVRational{1, c->sample_rate};
    if (v->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = avcodec_open2(c, aac, nullptr);
    if (err < 0) return avFail(why, "cannot open the AAC encoder for", v->path, err);
    err = avcodec_parameters_from_context(v->audioStream->codecpar, c);
    if (err < 0) return avFail(why, "cannot encode", v->path, err);
    v->audioStream->time_base = c->time_base;
    v->sound->format = c->sample_fmt;
    v->sound->sample_rate = c->sample_rate;
    v->sound->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    err = av_channel_layout_copy(&v->sound->ch_layout, &c->ch_layout);
    if (err >= 0) err = av_frame_get_buffer(v->sound, 0);
    if (err < 0) return avFail(why, "cannot encode", v->path, err);
    return true;
}

// Encodes `frames` stereo frames from the front of the pending samples as one AAC frame.
bool encodeSound(VideoEncoder* v, size_t frames, std::string* why) {
    int err = av_frame_make_writable(v->sound);
    if (err < 0) return avFail(why, "cannot encode", v->path, err);
    v->sound->nb_samples = static_cast<int>(frames);
    auto* left = reinterpret_cast<float*>(v->sound->data[0]);
    auto* right = reinterpret_cast<float*>(v->sound->data[1]);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = v->pending[2 * i] / 32768.0f;
        right[i] = v->pending[2 * i + 1] / 32768.0f;
    }
    v->pending.erase(v->pending.begin(), v->pending.begin() + static_cast<std::ptrdiff_t>(2 * frames));
    v->sound->pts = v->soundPts;
    v->soundPts += static_cast<int64_t>(frames);
    return encode(v, v->audio, v->audioStream, v->sound, why);
}

} // namespace

VideoEncoder* VideoOpen(const VideoSettings& s, std::string* why, int* code) {
    auto* v = new VideoEncoder;
    v->path = s.path;
    v->width = s.width;
    v->height = s.height;
    av_log_set_level(AV_LOG_ERROR);
    // The container is chosen by the final name; the bytes go to the temporary one.
    int err = avformat_alloc_output_context2(&v->format, nullptr, nullptr, s.path.c_str());
    v->packet = av_packet_alloc();
    if (err < 0 || !v->format || !v->packet) {
        *code = 69;
        avFail(why, "no container for", s.path, err < 0 ? err : AVERROR(ENOMEM));
        freeEncoder(v);
        return nullptr;
    }
    if (!openVideo(v, s, why, code) || (s.sound && !openAudio(v, why, code))) {
        freeEncoder(v);
        return nullptr;
    }
    const std::string part = CapturePartName(s.path);
    err = avio_open(&v->format->pb, part.c_str(), AVIO_FLAG_WRITE);
    if (err < 0) {
        *code = kExitCaptureCannotCreate;
        avFail(why, "cannot create", s.path, err);
        freeEncoder(v);
        return nullptr;
    }
    err = avformat_write_header(v->format, nullptr);
    if (err < 0) {
        *code = kExitCaptureFailed;
        avFail(why, "cannot write", s.path, err);
        unlink(part.c_str());
        freeEncoder(v);
        return nullptr;
    }
    v->opened = true;
    return v;
}

bool VideoAddFrame(VideoEncoder* v, const uint8_t* rgba, int64_t pts, std::string* why) {
    int err = av_frame_make_writable(v->picture);
    if (err < 0) return avFail(why, "cannot encode", v->path, err);
    YuvPlanes planes;
    planes.y = v->picture->data[0];
    planes.u = v->picture->data[1];
    planes.v = v->picture->data[2];
    planes.yStride = v->picture->linesize[0];
    planes.uStride = v->picture->linesize[1];
    planes.vStride = v->picture->linesize[2];
    if (!CapturePictureToYuv420(rgba, static_cast<size_t>(v->width) * 4, v->height, v->video->width,
                                v->video->height, planes))
        return avFail(why, "cannot encode", v->path, AVERROR(EINVAL));
    v->picture->pts = pts;
    return encode(v, v->video, v->videoStream, v->picture, why);
}

bool VideoAddSound(VideoEncoder* v, const int16_t* samples, size_t frames, std::string* why) {
    if (!v->audio) return true;
    v->pending.insert(v->pending.end(), samples, samples + 2 * frames);
    const size_t size = static_cast<size_t>(v->audio->frame_size > 0 ? v->audio->frame_size : 1024);
    while (v->pending.size() / 2 >= size)
        if (!encodeSound(v, size, why)) return false;
    return true;
}

bool VideoClose(VideoEncoder* v, bool keep, std::string* why) {
    if (!v) return !keep;
    bool ok = keep && v->opened;
    // The last samples as a short AAC frame, then both encoders drained.
    if (ok && v->audio && !v->pending.empty()) ok = encodeSound(v, v->pending.size() / 2, why);
    if (ok) ok = encode(v, v->video, v->videoStream, nullptr, why);
    if (ok && v->audio) ok = encode(v, v->audio, v->audioStream, nullptr, why);
    if (ok) {
        const int err = av_write_trailer(v->format);
        if (err < 0) ok = avFail(why, "cannot write", v->path, err);
    }
    if (ok && v->format->pb) {
        // Closing flushes the last bytes: its failure is a failed write too.
        avio_flush(v->format->pb);
        const int err = v->format->pb->error;
        if (avio_closep(&v->format->pb) < 0 || err < 0)
            ok = avFail(why, "cannot write", v->path, err < 0 ? err : AVERROR(EIO));
    }
    const std::string path = v->path;
    const bool wasOpen = v->opened;
    freeEncoder(v);
    if (!wasOpen) return false;
    if (!ok) {
        unlink(CapturePartName(path).c_str());
        return false;
    }
    return CaptureCommitFile(path, why);
}
