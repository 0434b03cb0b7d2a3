// Ogg pages are read the way vorbisfile finds them: a page counts only when it is whole and its
// checksum holds, and bytes that are no page are skipped, so a damaged stretch costs its own
// pages and nothing after it.
#include "ogg_probe.h"

#include <array>
#include <cstring>

#include "Audio.h"

namespace aud {
namespace {

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, initial value 0, no final xor.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}();

constexpr size_t kHeaderSize = 27;
constexpr uint8_t kContinuedPacket = 0x01;
constexpr uint8_t kFirstPageOfStream = 0x02;
// vorbisfile looks this far into the data for the first page.
constexpr size_t kFirstPageReach = 65536;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t le64(const uint8_t* p) {
    return static_cast<int64_t>(uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32);
}

struct Page {
    size_t size = 0; // header and body
    uint8_t flags = 0;
    const uint8_t* lacing = nullptr; // the segment table
    size_t segments = 0;
    int64_t granule = -1; // -1: no packet ends on this page
    uint32_t serial = 0;
    const uint8_t* body = nullptr;
    size_t firstPacket = 0; // bytes of the first packet held by this page
};

// The whole page with a valid checksum at data[0 ..], or false.
bool readPage(const uint8_t* data, size_t size, Page* page) {
    if (size < kHeaderSize || std::memcmp(data, "OggS", 4) != 0 || data[4] != 0) return false;
    const size_t segments = data[26];
    const size_t header = kHeaderSize + segments;
    if (size < header) return false;
    size_t body = 0, firstPacket = 0;
    bool firstEnded = false;
    for (size_t i = 0; i < segments; ++i) {
        const uint8_t lacing = data[kHeaderSize + i];
        body += lacing;
        if (!firstEnded) firstPacket += lacing;
        if (lacing < 255) firstEnded = true;
    }
    if (size - header < body) return false;
    uint32_t crc = 0;
    for (size_t i = 0; i < header + body; ++i) {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : data[i]; // the checksum field counts as zero
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ byte) & 0xff];
    }
    if (crc != le32(data + 22)) return false;
    page->size = header + body;
    page->flags = data[5];
    page->granule = le64(data + 6);
    page->serial = le32(data + 14);
    page->lacing = data + kHeaderSize;
    page->segments = segments;
    page->body = data + header;
    page->firstPacket = firstPacket;
    return true;
}

// A page that starts a Vorbis stream: its first packet is the identification header.
bool readIdentification(const Page& page, int* rate, int* channels) {
    if (!(page.flags & kFirstPageOfStream) || page.firstPacket < 30) return false;
    const uint8_t* p = page.body;
    if (p[0] != 1 || std::memcmp(p + 1, "vorbis", 6) != 0 || le32(p + 7) != 0) return false;
    const uint32_t r = le32(p + 12);
    if (p[11] == 0 || r == 0 || r > INT32_MAX) return false;
    *rate = static_cast<int>(r);
    *channels = p[11];
    return true;
}

// The next page at or after pos, skipping bytes that are none; false at the end of the data.
bool nextPage(const uint8_t* data, size_t size, size_t* pos, size_t limit, Page* page) {
    for (; *pos < limit && *pos < size; ++*pos) {
        const void* found = std::memchr(data + *pos, 'O', std::min(size, limit) - *pos);
        if (!found) break;
        *pos = static_cast<size_t>(static_cast<const uint8_t*>(found) - data);
        if (readPage(data + *pos, size - *pos, page)) return true;
    }
    *pos = size;
    return false;
}

// Follows the packets of the stream's header pages: the Vorbis headers are its first three
// packets, of types 1, 3 and 5.
struct HeaderPackets {
    int done = 0;          // packets completed
    bool inPacket = false; // the last segment read left a packet open
    bool valid = true;

    void read(const Page& page) {
        const uint8_t* body = page.body;
        if (inPacket != ((page.flags & kContinuedPacket) != 0)) valid = false; // a page is missing
        for (size_t i = 0; i < page.segments && done < 3 && valid; ++i) {
            const uint8_t lacing = page.lacing[i];
            if (!inPacket && lacing > 0 && body[0] != 1 + 2 * done) valid = false;
            if (!inPacket && lacing == 0) valid = false; // an empty header packet
            body += lacing;
            inPacket = lacing == 255;
            if (!inPacket) ++done;
        }
    }
    bool complete() const { return valid && done == 3; }
};

int64_t saturatedAdd(int64_t a, int64_t b) {
    return a > INT64_MAX - b ? INT64_MAX : a + b;
}

} // namespace

int oggVorbisProbe(const uint8_t* data, size_t size, OggVorbisInfo* info) {
    if (!data) return AUD_ERROR_FILEFORM;
    size_t pos = 0;
    Page page;
    OggVorbisInfo found;
    if (!nextPage(data, size, &pos, kFirstPageReach, &page) ||
        !readIdentification(page, &found.rate, &found.channels))
        return AUD_ERROR_FILEFORM;
    found.start = pos;
    const uint32_t firstSerial = page.serial;
    uint32_t serial = page.serial;
    HeaderPackets headers;
    headers.read(page);
    int64_t linkFrames = 0; // the current link's last granule position
    for (pos += page.size; nextPage(data, size, &pos, size, &page); pos += page.size) {
        if (!headers.complete() && headers.valid && page.serial == firstSerial) headers.read(page);
        int rate = 0, channels = 0;
        if (readIdentification(page, &rate, &channels)) {
            found.frames = saturatedAdd(found.frames, linkFrames);
            linkFrames = 0;
            serial = page.serial;
        } else if (page.serial == serial && page.granule >= 0) {
            linkFrames = page.granule;
        }
    }
    if (!headers.complete()) return AUD_ERROR_FILEFORM;
    found.frames = saturatedAdd(found.frames, linkFrames);
    *info = found;
    return AUD_OK;
}

int64_t outputFramesOf(int64_t frames, int rate) {
    if (frames <= 0 || rate <= 0) return 0;
    const int64_t whole = frames / rate, part = frames % rate;
    if (whole > (INT64_MAX - AUD_RATE) / AUD_RATE) return INT64_MAX;
    return whole * AUD_RATE + part * AUD_RATE / rate;
}

} // namespace aud
