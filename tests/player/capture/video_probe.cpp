// Decoding a capture's video with libavformat, libavcodec and libswscale.
#include "video_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// Owns everything a probe allocates, so each return of ProbeVideo, early ones included, releases
// it. The FFmpeg free functions used here accept pointers that are still null, as when opening
// failed or there is no sound.
struct Decoders {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ~Decoders() {
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avformat_close_input(&format);
    }
};

// Gives a context the caller must free, or null when there is no decoder for the stream or it
// cannot be opened.
AVCodecContext* openDecoder(AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c || avcodec_parameters_to_context(c, stream->codecpar) < 0 ||
        avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    // Tells the decoder the unit of its packets' timestamps, which it needs to correct times when
    // it trims samples.
    c->pkt_timebase = stream->time_base;
    return c;
}

// Source and target have the same size, so only the pixel format changes. The rows are packed
// without padding: a width of 160 gives 480 bytes a row.
void takePicture(const AVFrame* f, VideoProbe* out) {
    out->picture.assign(static_cast<size_t>(f->width) * f->height * 3, 0);
    SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                     f->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    uint8_t* dst[1] = {out->picture.data()};
    const int stride[1] = {f->width * 3};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride);
    sws_freeContext(sws);
}

// Receives every frame a decoder has ready.
void drain(Decoders& d, AVCodecContext* c, AVStream* stream, int grab, VideoProbe* out) {
    // Ends when the decoder wants more input, is fully flushed or fails; these are not told apart.
    while (avcodec_receive_frame(c, d.frame) == 0) {
        if (c == d.video) {
            // The number of times stored so far is this frame's index, so the check must come
            // before the push_back. With grab 7 it matches once seven times are stored; -1 never
            // matches.
            if (static_cast<int>(out->frameTimes.size()) == grab) takePicture(d.frame, out);
            out->frameTimes.push_back(static_cast<double>(d.frame->best_effort_timestamp) *
                                      av_q2d(stream->time_base));
        } else {
            // nb_samples counts per channel, so a stereo pair counts once.
            out->soundSamples += d.frame->nb_samples;
        }
        av_frame_unref(d.frame);
    }
}

} // namespace

// Returns false with a reason in *why if the file cannot be opened or has no decodable video;
// missing sound is no error. Times and sample counts are added to *out without clearing it, so
// pass a fresh one.
bool ProbeVideo(const std::string& path, int grab, VideoProbe* out, std::string* why) {
    Decoders d;
    if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(d.format, nullptr) < 0) {
        *why = "cannot open " + path;
        return false;
    }
    out->container = d.format->iformat->name;
    const int v = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (v < 0 || !(d.video = openDecoder(d.format->streams[v]))) {
        *why = "no video stream in " + path;
        return false;
    }
    AVStream* vs = d.format->streams[v];
    out->width = vs->codecpar->width;
    out->height = vs->codecpar->height;
    out->rateNum = vs->avg_frame_rate.num;
    out->rateDen = vs->avg_frame_rate.den;
    if (a >= 0) {
        d.sound = openDecoder(d.format->streams[a]);
        out->hasSound = d.sound != nullptr;
        out->sampleRate = d.format->streams[a]->codecpar->sample_rate;
    }
    while (av_read_frame(d.format, d.packet) >= 0) {
        // Packets of other streams, or of sound without a decoder, get null and are skipped, but
        // still released below.
        AVCodecContext* c = d.packet->stream_index == v   ? d.video
                            : d.packet->stream_index == a ? d.sound
                                                          : nullptr;
        if (c && avcodec_send_packet(c, d.packet) == 0)
            drain(d, c, d.format->streams[d.packet->stream_index], grab, out);
        av_packet_unref(d.packet);
    }
    // A null packet marks the end of input and makes the decoder hand out frames it still holds,
    // for instance for reordering. Without it the last frames could be missing from the count.
    avcodec_send_packet(d.video, nullptr);
    drain(d, d.video, vs, grab, out);
    if (d.sound) {
        avcodec_send_packet(d.sound, nullptr);
        drain(d, d.sound, d.format->streams[a], grab, out);
    }
    return true;
}
