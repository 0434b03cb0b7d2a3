// The interface text format as the player reads it: comment lines, trimming, key fields, rounding,
// and damaged files (counts that are not whole numbers, files that end early).
#include "ife/ife_format.h"
#include "ife/ife_print.h"
#include "ife/ife_write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// EXPECT is used because ASSERT cannot return from a function with a result. After a failed parse
// the callers still get a document, so they check the number of layers with ASSERT before indexing
// where they go on to use several fields.
IfeDocument parseOk(const std::string& text) {
    IfeDocument doc;
    IfeError err;
    EXPECT_TRUE(IfeParse(text, &doc, &err)) << err.what << " (line " << err.line << ")";
    return doc;
}

TEST(IfeFormat, CommentLinesAreSkippedWherever) {
    // The order is layer count, header number, then for each layer the texture, two info lines,
    // key count, blend mode and the keys. In the first layer the two lines "2" are therefore the
    // key count and the blend mode.
    std::string text = "# made by hand\n2\n0\n"
                       "# first layer\nBUF0.JPG\ninfo a\n#between\ninfo b\n2\n2\n"
                       "0 1 2 0 0 10 20 255 255 255 255\n# between keys\n"
                       "100 3 4 1 0 10 20 255 255 255 255\n"
                       "white.tga\n\n\n0\n0\n";
    IfeDocument doc = parseOk(text);
    ASSERT_EQ(doc.layers.size(), 2u);
    EXPECT_EQ(doc.headernumber, 0);
    EXPECT_EQ(doc.layers[0].texture, "BUF0.JPG");
    EXPECT_EQ(doc.layers[0].info1, "info a");
    EXPECT_EQ(doc.layers[0].info2, "info b");
    EXPECT_EQ(doc.layers[0].blend, 2);
    ASSERT_EQ(doc.layers[0].keys.size(), 2u);
    EXPECT_EQ(doc.layers[0].keys[1].time, 100);
    EXPECT_EQ(doc.layers[0].keys[1].interp, 1);
    EXPECT_EQ(doc.layers[1].texture, "white.tga");
    // An empty line is content, unlike a comment line: the two blank lines after white.tga are its
    // info lines, and skipping them would make the following zeros the info text.
    EXPECT_EQ(doc.layers[1].info1, "");
    EXPECT_TRUE(doc.layers[1].keys.empty());
}

TEST(IfeFormat, KeyLineFields) {
    // The eleven fields are time, x, y, interpolation, angle, width, height, then red, green, blue
    // and alpha.
    ife_keys k = IfeParseKey("500 512 384 0 0 1024 768 255 255 255 128");
    EXPECT_EQ(k.time, 500);
    EXPECT_FLOAT_EQ(k.x, 512);
    EXPECT_FLOAT_EQ(k.y, 384);
    EXPECT_EQ(k.interp, 0);
    EXPECT_FLOAT_EQ(k.angle, 0);
    EXPECT_FLOAT_EQ(k.width, 1024);
    EXPECT_FLOAT_EQ(k.height, 768);
    EXPECT_FLOAT_EQ(k.r, 255);
    EXPECT_FLOAT_EQ(k.g, 255);
    EXPECT_FLOAT_EQ(k.b, 255);
    EXPECT_FLOAT_EQ(k.a, 128);
}

// A tie goes to the even neighbour: 100.5 becomes 100 but 101.5 becomes 102, and -2.5 becomes -2.
// Times beyond 32 bits stop at the nearest limit, so 1e10 gives INT32_MAX.
TEST(IfeFormat, TimeAndInterpRoundHalvesToEven) {
    struct Case {
        const char* time;
        int32_t expected;
    } cases[] = {{"99.6", 100}, {"100.5", 100},      {"101.5", 102},      {"-2.5", -2},
                 {"7", 7},      {"1e10", INT32_MAX}, {"-1e10", INT32_MIN}};
    for (const Case& c : cases) {
        ife_keys k = IfeParseKey(std::string(c.time) + " 0 0 0 0 0 0 0 0 0 0");
        EXPECT_EQ(k.time, c.expected) << c.time;
    }
    // The interpolation mode follows the same rule: 1.5 goes up to 2 and 0.5 down to 0.
    EXPECT_EQ(IfeParseKey("0 0 0 1.5 0 0 0 0 0 0 0").interp, 2);
    EXPECT_EQ(IfeParseKey("0 0 0 0.5 0 0 0 0 0 0 0").interp, 0);
    // Values a byte cannot hold are kept as 255, an undefined mode that draws linearly.
    EXPECT_EQ(IfeParseKey("0 0 0 -1 0 0 0 0 0 0 0").interp, 255);
    EXPECT_EQ(IfeParseKey("0 0 0 300 0 0 0 0 0 0 0").interp, 255);
}

TEST(IfeFormat, FieldsThatAreNotNumbersReadAsZero) {
    // Nine fields stand here for eleven: abc is x, "3,5" is y, nan the angle, 1x the width, inf
    // the height, and the two 255 are red and green. A bad field becomes 0 without shifting those
    // after it, and 1x is refused whole rather than read as 1.
    ife_keys k = IfeParseKey("10 abc 3,5 1 nan 1x inf 255 255");
    EXPECT_EQ(k.time, 10);
    EXPECT_FLOAT_EQ(k.x, 0); // not a number
    EXPECT_FLOAT_EQ(k.y, 0); // comma is no decimal separator
    EXPECT_EQ(k.interp, 1);
    EXPECT_FLOAT_EQ(k.angle, 0);
    EXPECT_FLOAT_EQ(k.width, 0);
    EXPECT_FLOAT_EQ(k.height, 0);
    EXPECT_FLOAT_EQ(k.r, 255);
    EXPECT_FLOAT_EQ(k.b, 0); // missing fields
    EXPECT_FLOAT_EQ(k.a, 0);
    // Two spaces make an empty field: the values shift by one.
    ife_keys s = IfeParseKey("1  2 3");
    EXPECT_FLOAT_EQ(s.x, 0);
    EXPECT_FLOAT_EQ(s.y, 2);
    EXPECT_EQ(s.interp, 3);
}

TEST(IfeFormat, LinesAreTrimmedAndCut) {
    std::string longName(300, 'n');
    // The lines end in \r\n, and the \r has to be trimmed with the blanks, or counts such as "1"
    // would no longer be whole numbers. The line holding only \r\n is the empty second info line.
    std::string text = " \t1\r\n0\r\n  " + longName +
                       "  \r\n\tinfo\t\r\n\r\n1\r\n 4 \r\n"
                       "5 6 7 2 8 9 10 11 12 13 14 \r\n";
    IfeDocument doc = parseOk(text);
    ASSERT_EQ(doc.layers.size(), 1u);
    // The line is cut to 255 characters before it is trimmed: two leading blanks go, 253 stay.
    EXPECT_EQ(doc.layers[0].texture, std::string(253, 'n'));
    EXPECT_EQ(doc.layers[0].info1, "info");
    EXPECT_EQ(doc.layers[0].blend, 4);
    ASSERT_EQ(doc.layers[0].keys.size(), 1u);
    EXPECT_FLOAT_EQ(doc.layers[0].keys[0].a, 14);
    // A '#' that is not the first character is no comment.
    EXPECT_EQ(parseOk("1\n0\n #x\n\n\n0\n0\n").layers[0].texture, "#x");
}

TEST(IfeFormat, WriterOutputReadsBack) {
    IfeInterfaceSpec desc;
    desc.headernumber = 7;
    // The line break inside the comment is the point: the writer must mark both lines as comments,
    // or the reader would take the second one for the layer count.
    desc.comment = "two layers\nsecond comment line";
    IfeLayerSpec a;
    a.texture = "BUF4.JPG";
    a.info1 = "left";
    a.blend = 1;
    // The fractions 1.5, 2.25 and 127.5 are exact in binary, so the trip through text has no
    // rounding to hide a lost digit.
    a.keys = {IfeKeySpec{0, 1.5f, 2.25f, 1, 45, 100, 50, 10, 20, 30, 127.5f},
              IfeKeySpec{250, 3, 4, 2, -90, -100, 50, 0, 0, 0, 0}};
    IfeLayerSpec b;
    b.texture = "white.tga";
    desc.layers = {a, b};
    IfeDocument doc = parseOk(IfeWrite(desc));
    EXPECT_EQ(doc.headernumber, 7);
    ASSERT_EQ(doc.layers.size(), 2u);
    EXPECT_EQ(doc.layers[0].texture, "BUF4.JPG");
    EXPECT_EQ(doc.layers[0].blend, 1);
    ASSERT_EQ(doc.layers[0].keys.size(), 2u);
    const ife_keys& k = doc.layers[0].keys[0];
    EXPECT_FLOAT_EQ(k.x, 1.5f);
    EXPECT_FLOAT_EQ(k.y, 2.25f);
    EXPECT_FLOAT_EQ(k.angle, 45);
    EXPECT_FLOAT_EQ(k.a, 127.5f);
    // A negative width must keep its sign; the reader neither refuses it nor clamps it to 0.
    EXPECT_FLOAT_EQ(doc.layers[0].keys[1].width, -100);
    EXPECT_EQ(doc.layers[0].keys[1].interp, 2);
    EXPECT_TRUE(doc.layers[1].keys.empty());
}

TEST(IfeFormat, DamagedFilesNameTheLine) {
    struct Case {
        const char* name;
        std::string text;
        int code;
        int line;
        // Only a part of the message, searched for with find, so the wording around it may change
        // without breaking the case.
        const char* what;
    } cases[] = {
        {"layer count not a number", "two\n0\n", IFE_ERR_NUMBER, 1, "layer count \"two\""},
        {"empty layer count", "\n0\n", IFE_ERR_NUMBER, 1, "layer count \"\""},
        {"header with a point", "# c\n0\n1.5\n", IFE_ERR_NUMBER, 3, "header number \"1.5\""},
        {"key count not a number", "1\n0\nt.tga\na\nb\n3x\n0\n", IFE_ERR_NUMBER, 6, "key count \"3x\""},
        {"blend not a number", "1\n0\nt.tga\na\nb\n0\nalpha\n", IFE_ERR_NUMBER, 7, "blend mode \"alpha\""},
        {"negative key count", "1\n0\nt.tga\na\nb\n-1\n0\n", IFE_ERR_NUMBER, 6, "is negative"},
        {"count beyond 32 bits", "4294967297\n0\n", IFE_ERR_NUMBER, 1, "layer count"},
        {"empty file", "", IFE_ERR_EOF, 1, "layer count was expected"},
        {"ends before the header", "0", IFE_ERR_EOF, 2, "header number was expected"},
        {"ends inside a layer", "1\n0\n#c\n#c\n#c\nt.tga\na\n", IFE_ERR_EOF, 8, "second info line"},
        {"ends before the blend", "1\n0\nt.tga\na\nb\n0\n", IFE_ERR_EOF, 7, "blend mode was expected"},
        {"fewer keys than counted", "1\n0\nt.tga\na\nb\n3\n0\n1 1\n2 2\n#c\n", IFE_ERR_EOF, 11,
         "key 3 was expected"},
        {"more layers than lines", "1000000000\n0\nt\n", IFE_ERR_EOF, 1,
         "more than the rest of the file holds"},
        {"second layer missing", "2\n0\nt.tga\na\nb\n0\n0\n", IFE_ERR_EOF, 1, "more than the rest"},
    };
    for (const Case& c : cases) {
        IfeDocument doc;
        IfeError err;
        EXPECT_FALSE(IfeParse(c.text, &doc, &err)) << c.name;
        EXPECT_EQ(err.code, c.code) << c.name;
        EXPECT_EQ(err.line, c.line) << c.name;
        EXPECT_NE(err.what.find(c.what), std::string::npos) << c.name << ": " << err.what;
    }
}

TEST(IfeFormat, PrinterListsLayersAndErrors) {
    IfeInterfaceSpec desc;
    IfeLayerSpec layer;
    layer.texture = "BUF1.JPG";
    layer.blend = 2;
    // A key with the default values, which the printed line below shows: time 0, centre (512,
    // 384), linear.
    layer.keys = {IfeKeySpec{}};
    desc.layers = {layer};
    std::string out;
    EXPECT_TRUE(IfePrint(IfeWrite(desc), "data\\x.ife", &out));
    EXPECT_NE(out.find("interface data\\x.ife: 1 layer(s)"), std::string::npos) << out;
    EXPECT_NE(out.find("\"BUF1.JPG\" (buffer texture), blend 2 alpha"), std::string::npos) << out;
    EXPECT_NE(out.find("key 0: time 0, centre (512, 384), linear"), std::string::npos) << out;

    desc.layers[0].keycountOverride = 2;
    EXPECT_FALSE(IfePrint(IfeWrite(desc), "bad.ife", &out));
    EXPECT_NE(out.find("error 100 at line 9: file ends where key 2 was expected"), std::string::npos) << out;
}

} // namespace

namespace {

TEST(IfeFormat, ReservedTextureNames) {
    // Capitals count: "buf0.jpg", "rt" and "WHITE.TGA" are ordinary files. An upper-case BUF name
    // that does not fit exactly, such as BUF8.JPG with its number past 7 or BUF1.JPGX with a
    // letter too many, is NoBuffer and not a file.
    const struct {
        const char* name;
        IfeTexture kind;
        int buffer;
    } cases[] = {
        {"BUF0.JPG", IfeTexture::Buffer, 0},
        {"BUF7.JPG", IfeTexture::Buffer, 7},
        {"BUF8.JPG", IfeTexture::NoBuffer, -1},
        {"BUF.JPG", IfeTexture::NoBuffer, -1},
        {"BUF1.JPGX", IfeTexture::NoBuffer, -1},
        {"buf0.jpg", IfeTexture::File, -1},
        {"RT", IfeTexture::Framebuffer, -1},
        {"GLOW", IfeTexture::Glow, -1},
        {"rt", IfeTexture::File, -1},
        {"white.tga", IfeTexture::White, -1},
        {"WHITE.TGA", IfeTexture::File, -1},
        {"", IfeTexture::File, -1},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so the number of an earlier buffer cannot carry over. For the
        // other kinds the check passes whether the call writes -1 or leaves the variable alone.
        int buffer = -1;
        EXPECT_EQ(IfeTextureKindOf(c.name, &buffer), c.kind) << c.name;
        EXPECT_EQ(buffer, c.buffer) << c.name;
    }
}

} // namespace
