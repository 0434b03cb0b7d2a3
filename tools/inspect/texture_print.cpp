// Header and level printers of the five texture formats, every field read through the one byte
// reader, every declared length compared with the bytes that remain.
#include "texture_print.h"

#include "glider/bytes.h"
#include "glider/file_read.h"
#include "glider/text.h"
#include "image/dds_layout.h"
#include "image/ddz_layout.h"
#include "image/tga_layout.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using glider::ByteReader;

using glider::appendFormat;

// Recognises a texture by its first bytes, or for TGA by its name, and describes its header and
// levels as text. texturePrintFile loads the file, textureKindOf picks the format and texturePrint
// hands a byte reader to the printer for it. Each printer takes the reader by value and moves its
// own copy forward, so fields must be read in file order. Lines are appended to the caller's
// string as they are found; when data runs out, shortData adds the reason and gives the false that
// the printer returns, so the text before the damage stays visible.
bool endsWithTga(const std::string& name) {
    // Without this check, size() - 4 would wrap around for a shorter name and substr would throw.
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".tga";
}

// Always returns false, so a printer can report the damage and leave in one statement.
bool shortData(std::string* out, const char* where) {
    appendFormat(out, "damaged: the data ends inside %s\n", where);
    return false;
}

// The name of a DXT code, or the four characters of any other code as they are stored.
std::string fourccLabel(uint32_t fourcc) {
    return DdsIsDxt(fourcc) ? DdsFourccName(fourcc) : DdsFourccSpelled(fourcc).text;
}

// ---- TGA -----------------------------------------------------------------------------------
const char* tgaTypeName(uint8_t t) {
    switch (t) {
    case TGA_TYPE_NONE:
        return "no image";
    case TGA_TYPE_COLOUR_MAPPED:
        return "colour-mapped";
    case TGA_TYPE_TRUE_COLOUR:
        return "true colour";
    case TGA_TYPE_GREY:
        return "grey";
    case TGA_TYPE_PACKED_COLOUR_MAPPED:
        return "colour-mapped, run-length packed";
    case TGA_TYPE_PACKED_TRUE_COLOUR:
        return "true colour, run-length packed";
    case TGA_TYPE_PACKED_GREY:
        return "grey, run-length packed";
    default:
        return "unknown";
    }
}

// The order of the steps is the order of the file: header, identification text, colour map,
// pixels. Leaving out a skip would shift everything after it.
bool printTga(ByteReader r, std::string* out) {
    TgaHeader head;
    if (!TgaReadHeader(r, &head)) return shortData(out, "the 18-byte TGA header");
    const uint8_t idLength = head.idLength, mapType = head.colourMapType, imageType = head.imageType;
    const uint8_t mapEntryBits = head.mapEntryBits, depth = head.depth;
    const uint16_t mapLength = head.mapLength;
    const int16_t width = head.width, height = head.height;
    appendFormat(out, "TGA image\n  type: %u (%s)\n  size: %dx%d, %u bits per pixel\n", imageType,
                 tgaTypeName(imageType), width, height, depth);
    appendFormat(out, "  rows: %s first\n", (head.descriptor & TGA_DESCRIPTOR_TOP_FIRST) ? "top" : "bottom");
    appendFormat(out, "  colour map: %s", mapType ? "yes" : "none");
    if (mapType)
        appendFormat(out, ", %u entries of %u bits from %u", mapLength, mapEntryBits, head.mapOrigin);
    *out += "\n";
    // idLength is one byte, so at most 255 characters are read and the zero at the end of the
    // array stays in place for %s.
    char id[256] = {};
    if (!r.readBytes(id, idLength)) return shortData(out, "the identification text");
    for (uint8_t i = 0; i < idLength; ++i)
        if (!std::isprint(static_cast<unsigned char>(id[i]))) id[i] = '?';
    if (idLength) appendFormat(out, "  identification: \"%s\"\n", id);
    // Entry sizes round up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
    // Without a map the size is 0, even if the header gives a map length.
    const uint64_t mapBytes = mapType ? static_cast<uint64_t>(mapLength) * ((mapEntryBits + 7u) / 8u) : 0;
    if (!r.skip(mapBytes)) return shortData(out, "the colour map");
    // Width and height are signed in the header, and a negative one counts as 0 here instead of
    // turning into a huge unsigned size. The product is 64-bit because it can pass 32 bits. A 640
    // x 480 image of 24 bits gives 921600 bytes.
    const uint64_t pixels = static_cast<uint64_t>(width > 0 ? width : 0) *
                            static_cast<uint64_t>(height > 0 ? height : 0) * ((depth + 7u) / 8u);
    appendFormat(out, "  levels: 1\n  level 0: %dx%d, %llu bytes", width, height,
                 static_cast<unsigned long long>(pixels));
    // The unpacked size says nothing about how long run-length data is, so packed types return
    // before the length check below.
    if (imageType >= TGA_TYPE_FIRST_PACKED) {
        appendFormat(out, " unpacked (%zu bytes packed in the file)\n", r.remaining());
        return true;
    }
    if (r.remaining() < pixels) {
        appendFormat(out, "\n");
        return shortData(out, "level 0");
    }
    *out += "\n";
    return true;
}

// ---- PNG -----------------------------------------------------------------------------------
const char* pngColourName(uint8_t t) {
    switch (t) {
    case 0:
        return "grey";
    case 2:
        return "RGB";
    case 3:
        return "palette";
    case 4:
        return "grey + alpha";
    case 6:
        return "RGBA";
    default:
        return "unknown";
    }
}

// PNG numbers have the high byte first: 00 00 01 00 is 256. On short data *ok becomes false and is
// never set back to true, so a caller can make several reads and test the flag once.
uint32_t readU32BE(ByteReader& r, bool* ok) {
    uint8_t b[4];
    if (!r.readBytes(b, 4)) {
        *ok = false;
        return 0;
    }
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

bool printPng(ByteReader r, std::string* out) {
    if (!r.skip(8)) return shortData(out, "the PNG signature");
    *out += "PNG image\n";
    int chunks = 0;
    uint64_t idat = 0;
    bool header = false, end = false, transparency = false;
    uint32_t width = 0, height = 0;
    while (r.remaining() > 0 && !end) {
        bool ok = true;
        const uint32_t length = readU32BE(r, &ok);
        char type[5] = {};
        if (!ok || !r.readBytes(type, 4)) return shortData(out, "a chunk header");
        ByteReader body;
        // The length is checked before body is built on it, so body never reaches past the data.
        if (length > r.remaining()) return shortData(out, (std::string("chunk ") + type).c_str());
        // body covers only this chunk's data, so a short IHDR fails its own reads instead of
        // taking the CRC or the next chunk for fields. Meanwhile r moves on to the next chunk,
        // whatever the branches below read.
        body = ByteReader(r.pos, length);
        r.skip(length);
        if (!r.skip(4)) return shortData(out, (std::string("the CRC of chunk ") + type).c_str());
        ++chunks;
        const std::string t = type;
        if (t == "IHDR") {
            width = readU32BE(body, &ok);
            height = readU32BE(body, &ok);
            uint8_t depth = 0, colour = 0, compression = 0, filter = 0, interlace = 0;
            if (!ok || !body.readU8(&depth) || !body.readU8(&colour) || !body.readU8(&compression) ||
                !body.readU8(&filter) || !body.readU8(&interlace))
                return shortData(out, "the IHDR chunk");
            header = true;
            appendFormat(out, "  size: %ux%u\n  colour: %u (%s), %u bits per channel\n  interlace: %s\n",
                         width, height, colour, pngColourName(colour), depth, interlace ? "Adam7" : "none");
        } else if (t == "PLTE") {
            // A palette entry is three bytes, so a chunk of 768 bytes holds 256 entries.
            appendFormat(out, "  palette: %u entries\n", length / 3);
        } else if (t == "tRNS") {
            transparency = true;
        } else if (t == "IDAT") {
            // Image data may be split over several IDAT chunks, so their lengths are added up.
            idat += length;
        } else if (t == "IEND") {
            end = true;
        }
    }
    if (!header) {
        *out += "damaged: no IHDR chunk\n";
        return false;
    }
    if (transparency) *out += "  transparency: tRNS chunk\n";
    appendFormat(out, "  chunks: %d, image data %llu bytes packed\n  levels: 1\n  level 0: %ux%u\n", chunks,
                 static_cast<unsigned long long>(idat), width, height);
    // Data that stops exactly between two chunks ends the loop without an error, so a missing IEND
    // is noticed only here, after the summary is written.
    if (!end) return shortData(out, "the chunk list (no IEND)");
    return true;
}

// ---- JPEG ----------------------------------------------------------------------------------
bool printJpeg(ByteReader r, std::string* out) {
    if (!r.skip(2)) return shortData(out, "the start-of-image marker");
    *out += "JPEG image\n";
    while (r.remaining() > 0) {
        uint8_t ff = 0, marker = 0;
        if (!r.readU8(&ff) || !r.readU8(&marker)) break;
        if (ff != 0xff) return shortData(out, "a marker (no 0xFF where a marker belongs)");
        // A marker may be preceded by extra 0xFF bytes: FF FF FF C0 is read on until marker is C0.
        while (marker == 0xff && r.readU8(&marker)) { // fill bytes before a marker
        }
        if (marker == 0xd9 || marker == 0xda) break; // end of image, start of scan
        // Restart markers stand alone; reading a length after one would take the next marker for
        // it.
        if (marker >= 0xd0 && marker <= 0xd7) continue;
        uint8_t hi = 0, lo = 0;
        if (!r.readU8(&hi) || !r.readU8(&lo)) return shortData(out, "a segment length");
        const size_t length = (size_t{hi} << 8) | lo;
        // The length counts its own two bytes, so 2 is an empty segment and a smaller value would
        // wrap around in length - 2. A length of 16 leaves 14 bytes of content.
        if (length < 2 || length - 2 > r.remaining()) return shortData(out, "a segment");
        ByteReader seg(r.pos, length - 2);
        r.skip(length - 2);
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (marker == 0xe0 && length >= 7) {
            char tag[5] = {};
            seg.readBytes(tag, 4);
            if (std::string(tag) == "JFIF") *out += "  format: JFIF\n";
        } else if (frame) {
            // The frame header stores the height before the width, each with its high byte first.
            uint8_t precision = 0, components = 0, h1 = 0, h0 = 0, w1 = 0, w0 = 0;
            if (!seg.readU8(&precision) || !seg.readU8(&h1) || !seg.readU8(&h0) || !seg.readU8(&w1) ||
                !seg.readU8(&w0) || !seg.readU8(&components))
                return shortData(out, "the frame header");
            const unsigned w = (unsigned{w1} << 8) | w0, h = (unsigned{h1} << 8) | h0;
            appendFormat(
                out,
                "  coding: %s\n  size: %ux%u\n  components: %u (%s), %u bits\n  levels: 1\n  level 0: "
                "%ux%u\n",
                marker == 0xc2                     ? "progressive"
                : marker == 0xc0 || marker == 0xc1 ? "baseline"
                                                   : "other",
                w, h, components,
                components == 1   ? "grey"
                : components == 3 ? "colour"
                                  : "other",
                precision, w, h);
            // The frame header holds all that is printed, so the segments after it and the scan
            // are not read.
            return true;
        }
    }
    *out += "damaged: no frame header before the image data\n";
    return false;
}

// ---- DDS -----------------------------------------------------------------------------------
bool printDds(ByteReader r, std::string* out) {
    DdsHeader head;
    if (!DdsReadHeader(r, &head)) return shortData(out, "the 128-byte DDS header");
    const uint32_t height = head.height, width = head.width, mipmaps = head.mipmapCount, fourcc = head.fourcc;
    appendFormat(out, "DDS image\n  size: %ux%u\n  fourcc: %s%s\n  flags: 0x%08x\n  mipmap count: %u\n",
                 width, height, fourccLabel(fourcc).c_str(),
                 DdsIsDxt(fourcc) ? "" : " (not DXT1, DXT3 or DXT5: not read by the player)", head.flags,
                 mipmaps);
    // A mipmap count of 0 still means one level, the image itself.
    const uint32_t levels = mipmaps ? mipmaps : 1;
    appendFormat(out, "  levels: %u\n", levels);
    uint32_t w = width, hgt = height;
    for (uint32_t i = 0; i < levels; ++i) {
        const uint64_t bytes = DdsLevelBytes(w, hgt, fourcc);
        appendFormat(out, "  level %u: %ux%u, %llu bytes\n", i, w, hgt,
                     static_cast<unsigned long long>(bytes));
        if (!r.skip(bytes)) return shortData(out, ("level " + std::to_string(i)).c_str());
        // The chain ends at 1x1 even if the header declares more levels, which also bounds the
        // loop for a huge count. A 256x64 image goes 128x32, 64x16 and so on to 4x1, 2x1, 1x1:
        // nine levels.
        if (w == 1 && hgt == 1) break;
        w = w > 1 ? w / 2 : 1;
        hgt = hgt > 1 ? hgt / 2 : 1;
    }
    if (r.remaining()) appendFormat(out, "  %zu bytes after the last level\n", r.remaining());
    return true;
}

// ---- DDZ -----------------------------------------------------------------------------------
bool printDdz(ByteReader r, std::string* out) {
    DdzHeader head;
    if (!DdzReadHeader(r, &head)) return shortData(out, "the 14-byte DDZ header");
    const int16_t width = head.width, height = head.height, mipmaps = head.levels;
    const uint32_t fourcc = head.fourcc;
    appendFormat(out, "DDZ image\n  magic: \"%.4s\"\n  size: %dx%d\n  fourcc: %s%s\n  levels: %d\n",
                 head.magic, width, height, fourccLabel(fourcc).c_str(),
                 DdsIsDxt(fourcc) ? "" : " (not DXT1, DXT3 or DXT5)", mipmaps);
    // The sizes are signed in the header; zero or less is printed as stored above but counts as 1
    // for the level sizes.
    uint32_t w = width > 0 ? static_cast<uint32_t>(width) : 1,
             h = height > 0 ? static_cast<uint32_t>(height) : 1;
    for (int i = 0; i < mipmaps; ++i) {
        int32_t n = 0;
        const std::string label = "level " + std::to_string(i);
        if (!r.readI32LE(&n)) return shortData(out, label.c_str());
        const uint64_t expected = DdsLevelBytes(w, h, fourcc);
        appendFormat(out, "  level %d: %ux%u, %llu bytes", i, w, h,
                     static_cast<unsigned long long>(expected));
        // The sign of n tells how the level is stored: -2048 means 2048 plain bytes, 2048 a packed
        // record of that length. Widening to 64 bits before negating matters for the lowest
        // int32_t, whose positive value does not fit in 32 bits.
        if (n <= 0) {
            const uint64_t stored = static_cast<uint64_t>(-static_cast<int64_t>(n));
            appendFormat(out, " stored unpacked (%llu bytes)\n", static_cast<unsigned long long>(stored));
            if (!r.skip(stored)) return shortData(out, label.c_str());
        } else {
            // block has to be made before r skips the record, because it starts at the packed
            // head. Reading that head moves block.pos to the packed bytes, where the CRC starts.
            ByteReader block(r.pos, r.remaining());
            DdzPackedHead packed;
            if (!r.skip(static_cast<size_t>(n)) || !DdzReadPackedHead(block, &packed)) {
                *out += "\n";
                return shortData(out, label.c_str());
            }
            // The sign is tested first: a negative length cast to uint64_t is huge, and adding the
            // head size could wrap it to a small number that passes.
            const bool fits =
                packed.packed >= 0 &&
                static_cast<uint64_t>(packed.packed) + DDZ_PACKED_HEAD_SIZE <= static_cast<uint64_t>(n);
            // The CRC covers the packed bytes, not the unpacked image. It is computed only if fits
            // holds: the record was skipped successfully, so bytes that fit in it are present in
            // the data.
            const bool crcOk = fits && crc32(0, block.pos, static_cast<uInt>(packed.packed)) == packed.crc;
            appendFormat(out, " packed in %d (unpacked %d, CRC %s)\n", n, packed.unpacked,
                         !fits   ? "block longer than its record"
                         : crcOk ? "ok"
                                 : "wrong");
        }
        // Each side stops at 1, and the loop goes on for as many levels as the header declares,
        // since each one carries its own length.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    if (r.remaining()) appendFormat(out, "  %zu bytes after the last level\n", r.remaining());
    return true;
}

} // namespace

// Signatures are tried before the name because TGA is known only by its ending: a PNG saved as
// wood.tga is still printed as PNG. Each test checks the size first, so a short or empty head is
// not read past its end.
TextureKind textureKindOf(const uint8_t* b, size_t size, const std::string& name) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= DDS_MAGIC_SIZE && std::equal(b, b + DDS_MAGIC_SIZE, DDS_MAGIC)) return TextureKind::Dds;
    if (size >= DDZ_MAGIC_SIZE && DdzHasMagic(b)) return TextureKind::Ddz;
    if (size >= 8 && std::equal(kPng, kPng + 8, b)) return TextureKind::Png;
    if (size >= 2 && b[0] == 0xff && b[1] == 0xd8) return TextureKind::Jpeg;
    if (endsWithTga(name)) return TextureKind::Tga;
    return TextureKind::None;
}

bool texturePrint(TextureKind kind, const uint8_t* bytes, size_t size, std::string* out) {
    // The printer appends to *out, so text the caller already has there stays in front.
    ByteReader r(bytes, size);
    switch (kind) {
    case TextureKind::Tga:
        return printTga(r, out);
    case TextureKind::Png:
        return printPng(r, out);
    case TextureKind::Jpeg:
        return printJpeg(r, out);
    case TextureKind::Dds:
        return printDds(r, out);
    case TextureKind::Ddz:
        return printDdz(r, out);
    case TextureKind::None:
        break;
    }
    *out += "not a texture file\n";
    return false;
}

bool texturePrintFile(const std::string& osPath, std::string* out) {
    std::vector<uint8_t> bytes;
    std::string why;
    // On a read failure *out is replaced, not extended, and no format is guessed from the name.
    if (glider::readFile(osPath, &bytes, &why) != 0) {
        *out = "cannot read " + osPath + ": " + why + "\n";
        return false;
    }
    return texturePrint(textureKindOf(bytes.data(), bytes.size(), osPath), bytes.data(), bytes.size(), out);
}
