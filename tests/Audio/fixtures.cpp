// Test fixtures: Ogg Vorbis sines encoded with libvorbisenc, PCM WAV sines, temporary folders.
#include "fixtures.h"

#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "glider/bytes.h"

namespace {

void appendPage(std::vector<uint8_t>& out, const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
}

// The tests play on SDL's dummy audio driver unless the environment names another one. (Set here
// as well as by the test runner, because only the first of the runner's variables reaches ctest.)
[[maybe_unused]] const bool dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

} // namespace

std::vector<uint8_t> makeSineOgg(int rate, int channels, double seconds, double freq, double amp) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) appendPage(out, og);

    long total = std::lround(seconds * rate);
    long done = 0;
    bool eos = false;
    while (!eos) {
        long n = std::min(1024L, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                float v = static_cast<float>(amp * std::sin(2.0 * M_PI * freq * static_cast<double>(done + i) / rate));
                for (int c = 0; c < channels; ++c) buf[c][i] = v;
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    appendPage(out, og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> makeSineWav(int rate, int channels, double seconds, double freq, double amp) {
    uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
    uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    glider::ByteWriter w;
    w.writeBytes("RIFF", 4);
    w.writeU32LE(36 + dataBytes);
    w.writeBytes("WAVEfmt ", 8);
    w.writeU32LE(16);
    w.writeU16LE(1);
    w.writeU16LE(static_cast<uint16_t>(channels));
    w.writeU32LE(static_cast<uint32_t>(rate));
    w.writeU32LE(static_cast<uint32_t>(rate * channels * 2));
    w.writeU16LE(static_cast<uint16_t>(channels * 2));
    w.writeU16LE(16);
    w.writeBytes("data", 4);
    w.writeU32LE(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(std::lround(32767.0 * amp * std::sin(2.0 * M_PI * freq * i / rate)));
        for (int c = 0; c < channels; ++c) w.writeI16LE(v);
    }
    return w.data;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string freshDir(const char* tag) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("glider-audio-" + std::to_string(getpid()) + "-" + tag);
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string();
}
