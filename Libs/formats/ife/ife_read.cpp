// Reading interface files: a line reader that skips comments and trims, a field reader, and the
// parser that checks every count against the lines really there before it reserves anything.
#include "ife/ife_format.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "glider/float_text.h"

namespace {

// Characters of code 32 and below count as blanks, as the format has always trimmed them.
std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

// Walks the text line by line, skipping comments; remembers the physical line number.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {
        for (char c : text)
            total_ += c == '\n';
        if (!text.empty() && text.back() != '\n') ++total_;
    }

    // The next item line, trimmed and cut to 255 characters; false at the end of the text.
    bool next(std::string_view* out) {
        while (pos_ < text_.size()) {
            size_t end = text_.find('\n', pos_);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view raw = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            ++line_;
            if (raw.size() > IFE_MAX_LINE) raw = raw.substr(0, IFE_MAX_LINE);
            if (!raw.empty() && raw.front() == '#') continue;
            *out = trim(raw);
            return true;
        }
        return false;
    }

    // Line number of the last line returned (or, at the end, of the line after the last one).
    int line() const { return line_; }
    int atEnd() const { return line_ + 1; }

    // Item lines still ahead (an upper bound for any count read from the file).
    size_t linesLeft() const { return total_ - static_cast<size_t>(line_); }

  private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 0;
    size_t total_ = 0;
};

// A whole decimal number with an optional sign, within 32 bits.
bool parseInt(std::string_view s, int32_t* out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    *out = v;
    return true;
}

// A decimal number with a point as separator; anything else (and infinities, NaN) reads as 0.
float parseFloat(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return 0.0f;
    float v = 0.0f;
    if (!glider::ReadFloat(s, &v) || !std::isfinite(v)) return 0.0f;
    return v;
}

// The n-th field (from 1) of a line whose fields are separated by single spaces; two spaces in a
// row make an empty field. Empty when the line has fewer fields.
std::string_view field(std::string_view line, int n) {
    for (int i = 1; i < n; ++i) {
        size_t sp = line.find(' ');
        if (sp == std::string_view::npos) return {};
        line.remove_prefix(sp + 1);
    }
    size_t sp = line.find(' ');
    return trim(sp == std::string_view::npos ? line : line.substr(0, sp));
}

// Rounds to the nearest integer, halves to the even neighbour, held inside [lo, hi].
int64_t roundEven(float v, int64_t lo, int64_t hi) {
    double r = std::nearbyint(static_cast<double>(v)); // default rounding mode: to nearest even
    if (r < static_cast<double>(lo)) return lo;
    if (r > static_cast<double>(hi)) return hi;
    return static_cast<int64_t>(r);
}

bool fail(IfeError* err, int code, int line, std::string what) {
    if (err) *err = IfeError{code, line, std::move(what)};
    return false;
}

bool readText(LineReader& in, std::string* out, const char* item, IfeError* err) {
    std::string_view line;
    if (!in.next(&line))
        return fail(err, IFE_ERR_EOF, in.atEnd(),
                    std::string("file ends where the ") + item + " was expected");
    out->assign(line);
    return true;
}

// A count line: a whole number not below `min` and, when `perItem` lines follow each counted
// item, not above what the rest of the file can hold.
bool count(LineReader& in, int32_t* out, const char* item, int32_t min, size_t perItem, IfeError* err) {
    std::string_view line;
    if (!in.next(&line))
        return fail(err, IFE_ERR_EOF, in.atEnd(),
                    std::string("file ends where the ") + item + " was expected");
    if (!parseInt(line, out))
        return fail(err, IFE_ERR_NUMBER, in.line(),
                    std::string(item) + " \"" + std::string(line) + "\" is not a whole number");
    if (*out < min)
        return fail(err, IFE_ERR_NUMBER, in.line(),
                    std::string(item) + " " + std::to_string(*out) + " is negative");
    if (perItem > 0 && static_cast<uint64_t>(*out) * perItem > in.linesLeft())
        return fail(err, IFE_ERR_EOF, in.line(),
                    std::string(item) + " " + std::to_string(*out) +
                        " is more than the rest of the file holds");
    return true;
}

} // namespace

ife_keys IfeParseKey(std::string_view line) {
    ife_keys k{};
    k.time = static_cast<int32_t>(roundEven(parseFloat(field(line, 1)), std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max()));
    k.x = parseFloat(field(line, 2));
    k.y = parseFloat(field(line, 3));
    int64_t interp = roundEven(parseFloat(field(line, 4)), -1, 256);
    k.interp = static_cast<uint8_t>(interp < 0 || interp > 255 ? 255 : interp);
    k.angle = parseFloat(field(line, 5));
    k.width = parseFloat(field(line, 6));
    k.height = parseFloat(field(line, 7));
    k.r = parseFloat(field(line, 8));
    k.g = parseFloat(field(line, 9));
    k.b = parseFloat(field(line, 10));
    k.a = parseFloat(field(line, 11));
    return k;
}

bool IfeParse(std::string_view text, IfeDocument* doc, IfeError* err) {
    *doc = IfeDocument{};
    LineReader in(text);
    int32_t layercount = 0;
    // Every layer takes at least its header lines: the count is checked before anything is reserved.
    if (!count(in, &layercount, "layer count", 0, IFE_LAYER_HEADER_LINES, err)) return false;
    if (!count(in, &doc->headernumber, "header number", std::numeric_limits<int32_t>::min(), 0, err))
        return false;
    doc->layers.reserve(static_cast<size_t>(layercount));
    for (int32_t l = 0; l < layercount; ++l) {
        IfeLayer& layer = doc->layers.emplace_back();
        int32_t keycount = 0;
        if (!readText(in, &layer.texture, "texture name", err)) return false;
        if (!readText(in, &layer.info1, "first info line", err)) return false;
        if (!readText(in, &layer.info2, "second info line", err)) return false;
        if (!count(in, &keycount, "key count", 0, 1, err)) return false;
        if (!count(in, &layer.blend, "blend mode", std::numeric_limits<int32_t>::min(), 0, err)) return false;
        layer.keys.reserve(static_cast<size_t>(keycount));
        for (int32_t k = 0; k < keycount; ++k) {
            std::string_view line;
            if (!in.next(&line))
                return fail(err, IFE_ERR_EOF, in.atEnd(),
                            "file ends where key " + std::to_string(k + 1) + " was expected");
            layer.keys.push_back(IfeParseKey(line));
        }
    }
    return true;
}

uint8_t IfeBlendByte(int32_t blend) {
    return static_cast<uint8_t>(blend < 0 || blend > 255 ? 255 : blend);
}

IfeTexture IfeTextureKindOf(std::string_view name, int* buffer) {
    if (name == "RT") return IfeTexture::Framebuffer;
    if (name == "GLOW") return IfeTexture::Glow;
    if (name.substr(0, 3) == "BUF") {
        // Only the exact names BUF0.JPG ... BUF7.JPG are buffer textures; BUF8.JPG, BUF.JPG and
        // the like have none.
        if (name.size() == 8 && name[3] >= '0' && name[3] < '0' + IFE_BUFFERS && name.substr(4) == ".JPG") {
            if (buffer) *buffer = name[3] - '0';
            return IfeTexture::Buffer;
        }
        return IfeTexture::NoBuffer;
    }
    if (name == "white.tga") return IfeTexture::White;
    return IfeTexture::File;
}
