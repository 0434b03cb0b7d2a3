// The quality of a capture's video against its PNG frames of the same span: each PNG is converted
// to 4:2:0 by libswscale (BT.601, studio range: what the capture's own conversion computes, from
// an independent hand, so that the figure also counts that conversion), the video is decoded, and
// the mean squared error of every plane over all frames gives the PSNR of Y, U, V and all three
// weighted by their size (the figure FFmpeg's psnr filter calls "average"). Used to check that a
// change of the encoder's settings keeps the quality at the same constant-quality setting.
//
// usage: capture_psnr VIDEO FRAMES_DIR FIRST_FRAME
//   FIRST_FRAME is the number of the video's first frame among frame_NNNNNN.png.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool readPng(const std::string& path, Picture* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

struct Totals {
    double squared[3] = {0, 0, 0}; // summed squared differences per plane
    double samples[3] = {0, 0, 0};
    int frames = 0;
};

double psnr(double squared, double samples) {
    if (samples <= 0) return 0;
    const double mse = squared / samples;
    return mse <= 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
}

void addPlane(Totals& t, int plane, const uint8_t* a, int strideA, const uint8_t* b, int strideB, int w,
              int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = static_cast<double>(a[y * strideA + x]) - b[y * strideB + x];
            sum += d * d;
        }
    t.squared[plane] += sum;
    t.samples[plane] += static_cast<double>(w) * h;
}

// Compares one decoded frame with its PNG.
bool compare(AVFrame* decoded, const std::string& dir, int number, AVFrame* reference, SwsContext** scale,
             Totals& t) {
    char name[64];
    snprintf(name, sizeof name, "/frame_%06d.png", number);
    Picture png;
    if (!readPng(dir + name, &png)) {
        fprintf(stderr, "capture_psnr: cannot read %s%s\n", dir.c_str(), name);
        return false;
    }
    const int w = decoded->width, h = decoded->height;
    if (png.width < w || png.height < h) {
        fprintf(stderr, "capture_psnr: %s%s is smaller than the video\n", dir.c_str(), name);
        return false;
    }
    if (!reference->data[0]) {
        reference->format = AV_PIX_FMT_YUV420P;
        reference->width = w;
        reference->height = h;
        if (av_frame_get_buffer(reference, 0) < 0) return false;
        *scale = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                nullptr, nullptr);
        if (!*scale) return false;
    }
    const uint8_t* src[1] = {png.rgb.data()};
    const int stride[1] = {png.width * 3};
    sws_scale(*scale, src, stride, 0, h, reference->data, reference->linesize);
    addPlane(t, 0, decoded->data[0], decoded->linesize[0], reference->data[0], reference->linesize[0], w, h);
    for (int p = 1; p < 3; ++p)
        addPlane(t, p, decoded->data[p], decoded->linesize[p], reference->data[p], reference->linesize[p],
                 (w + 1) / 2, (h + 1) / 2);
    ++t.frames;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: capture_psnr VIDEO FRAMES_DIR FIRST_FRAME\n");
        return 2;
    }
    const std::string dir = argv[2];
    const int first = atoi(argv[3]);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, argv[1], nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        fprintf(stderr, "capture_psnr: cannot read %s\n", argv[1]);
        return 1;
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        fprintf(stderr, "capture_psnr: no video stream in %s\n", argv[1]);
        return 1;
    }
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
    if (avcodec_open2(decoder, codec, nullptr) < 0) return 1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    AVFrame* reference = av_frame_alloc();
    SwsContext* scale = nullptr;
    Totals t;
    bool ok = true;
    auto drain = [&] {
        while (ok && avcodec_receive_frame(decoder, decoded) == 0) {
            if (decoded->format != AV_PIX_FMT_YUV420P) {
                fprintf(stderr, "capture_psnr: the video is not 4:2:0\n");
                ok = false;
            } else {
                ok = compare(decoded, dir, first + t.frames, reference, &scale, t);
            }
            av_frame_unref(decoded);
        }
    };
    while (ok && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) == 0) drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    if (ok) {
        const double all = t.squared[0] + t.squared[1] + t.squared[2];
        const double samples = t.samples[0] + t.samples[1] + t.samples[2];
        printf("frames %d psnr y %.3f u %.3f v %.3f average %.3f\n", t.frames,
               psnr(t.squared[0], t.samples[0]), psnr(t.squared[1], t.samples[1]),
               psnr(t.squared[2], t.samples[2]), psnr(all, samples));
    }
    sws_freeContext(scale);
    av_frame_free(&reference);
    av_frame_free(&decoded);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return ok && t.frames > 0 ? 0 : 1;
}
