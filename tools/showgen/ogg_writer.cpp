// Ogg Vorbis encoding through libvorbisenc, with a fixed stream serial number so the same samples
// give the same bytes on every run.
#include "music.h"

#include <cstdio>
#include <memory>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace showgen {

// Encodes interleaved floats into a complete Ogg Vorbis stream in memory, and writes such a stream
// to disk. Samples pass from the analysis buffer into blocks, from blocks through the bitrate
// stage into packets, and from packets into Ogg pages appended to the output. The three header
// packets must go in before any audio. An empty result means that the channel count or the encoder
// settings were refused.
std::vector<uint8_t> encodeOggVorbis(const std::vector<float>& samples, int channels, int rate,
                                     float quality) {
    std::vector<uint8_t> out;
    if (channels < 1) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "glider");
    vorbis_comment_add_tag(&vc, "ENCODER", "glider-showgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x676c6472); // fixed serial: deterministic output

    auto appendPage = [&](const ogg_page& og) {
        // The page points into libogg's own buffers, which later calls reuse, so its bytes are
        // copied at once.
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };

    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    // Flushing forces the headers out even on a part-filled page, since Vorbis requires audio to
    // begin on a fresh page.
    while (ogg_stream_flush(&os, &og))
        appendPage(og);

    const size_t ch = static_cast<size_t>(channels);
    // Floats left over after the last whole frame are dropped: 7 floats in stereo make 3 frames.
    const size_t frames = samples.size() / ch;
    const size_t chunk = 4096;
    for (size_t pos = 0;; pos += chunk) {
        // One extra pass with n = 0 always follows the data: 10000 frames go in as 4096, 4096,
        // 1808, then 0.
        size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
        if (n == 0) {
            // Writing zero samples marks the end of the stream, which lets the encoder release its
            // last blocks and flag the final packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (size_t c = 0; c < ch; ++c)
                    buf[c][i] = samples[ch * (pos + i) + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because the bitrate stage hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og))
                    appendPage(og);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og))
        appendPage(og);

    // Torn down in reverse, with vi last because the analysis state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool writeOggVorbis(const std::string& path, const std::vector<float>& stereo, int rate, float quality,
                    std::string* why) {
    // Encoding comes before the file is opened, so refused settings leave an existing file
    // untouched.
    const std::vector<uint8_t> bytes = encodeOggVorbis(stereo, 2, rate, quality);
    if (bytes.empty()) {
        *why = "the Vorbis encoder refused the settings";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "wb"), fclose);
    if (!f) {
        *why = "cannot create " + path;
        return false;
    }
    // The flush brings buffered write errors, such as a full disk, to light here; the result of
    // fclose in the deleter is not seen.
    if (fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || fflush(f.get()) != 0) {
        *why = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace showgen
