// Ogg Vorbis encoding of the rendered piece through libvorbisenc, with a fixed stream serial
// number so the file is the same on every run.
#include "music.h"

#include <cstdio>
#include <memory>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace showgen {

bool writeOggVorbis(const std::string& path, const std::vector<float>& stereo, int rate, float quality,
                    std::string* why) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "wb"), fclose);
    if (!f) {
        *why = "cannot create " + path;
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        *why = "the Vorbis encoder refused the settings";
        return false;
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

    bool ok = true;
    auto writePage = [&](const ogg_page& og) {
        ok = ok && fwrite(og.header, 1, static_cast<size_t>(og.header_len), f.get()) ==
                       static_cast<size_t>(og.header_len);
        ok = ok && fwrite(og.body, 1, static_cast<size_t>(og.body_len), f.get()) ==
                       static_cast<size_t>(og.body_len);
    };

    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og))
        writePage(og);

    const size_t frames = stereo.size() / 2;
    const size_t chunk = 4096;
    for (size_t pos = 0;; pos += chunk) {
        size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = stereo[2 * (pos + i)];
                buf[1][i] = stereo[2 * (pos + i) + 1];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og))
                    writePage(og);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og))
        writePage(og);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) *why = "cannot write " + path;
    return ok;
}

} // namespace showgen
