// Project files: what the checked reader takes from a written file, file names from paths, and
// damaged files (short data, negative or impossible counts).
#include "kap/kap_write.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The other tests rely on this shape: no scenes, two interface paths, and three operators with
// two, one and no keys. Changing it changes the expected size and the offset of the first key
// count.
KapProjectSpec sampleProject() {
    KapProjectSpec p;
    p.name = "part one";
    p.starttime = 1000;
    p.endtime = 41000;
    p.reserved1 = 7;
    p.reserved2 = -7;
    p.interfaces = {"C:\\work\\show\\data\\logo.ife", "plain.ife"};
    KapOperatorSpec clear = KapClear(10, 20, 30, true, true, false, false);
    // The arguments are start, end, three values and the curve, which may be left out. The second
    // key thus starts at 250, ends at 999, holds 5, 6 and 7 and has curve 2.
    clear.keys = {KapKey(0, 499, 0, 1000, 0), KapKey(250, 999, 5, 6, 7, 2)};
    KapOperatorSpec grab = KapGrab(1, 2, 1024, 768, 5);
    grab.keys = {KapKey(10, 20, 1, 2, 3, 1)};
    KapOperatorSpec empty = KapNoise(); // no keys
    p.operators = {clear, grab, empty};
    return p;
}

TEST(KapFile, ReadsWhatWasWrittenInFileOrder) {
    std::vector<uint8_t> bytes = KapWrite(sampleProject());
    // Paths, operators and keys each take a fixed size however short their content is, so the
    // length follows from the counts alone: two paths, three operators and 2 + 1 + 0 keys.
    ASSERT_EQ(bytes.size(), KAP_HEADER_SIZE + 2 * KAP_PATH_SIZE + 3 * KAP_OPERATOR_SIZE + 3 * KAP_KEY_SIZE);
    KapFile f;
    std::string why;
    ASSERT_EQ(KapParse(bytes.data(), bytes.size(), &f, &why), 0) << why;
    EXPECT_EQ(f.name, "part one");
    EXPECT_EQ(f.starttime, 1000);
    EXPECT_EQ(f.endtime, 41000);
    EXPECT_EQ(f.reserved1, 7);
    EXPECT_EQ(f.reserved2, -7);
    EXPECT_TRUE(f.scenePaths.empty());
    ASSERT_EQ(f.interfacePaths.size(), 2u);
    EXPECT_EQ(f.interfacePaths[0], "C:\\work\\show\\data\\logo.ife");
    EXPECT_EQ(f.interfacePaths[1], "plain.ife");
    ASSERT_EQ(f.operators.size(), 3u);
    EXPECT_EQ(f.operators[0].optype, KAP_OP_CLEAR);
    EXPECT_EQ(f.operators[1].optype, KAP_OP_GRAB);
    EXPECT_EQ(f.operators[2].optype, KAP_OP_NOISE);
    EXPECT_EQ(KapParam(f.operators[0], KAP_P_CLEAR_R), 10);
    EXPECT_EQ(KapParam(f.operators[0], KAP_P_CLEAR_COLOUR), 1);
    EXPECT_EQ(KapParam(f.operators[1], KAP_P_GRAB_W), 1024);
    EXPECT_EQ(KapParam(f.operators[1], KAP_P_GRAB_BUFFER), 5);
    EXPECT_STREQ(f.operators[1].opname, "grab");
    EXPECT_EQ(f.operators[0].keycount, 2);
    EXPECT_EQ(f.operators[2].keycount, 0);
    // One list of keys per operator, at the operator's own index. The operator without keys keeps
    // an empty list, so the indexes of the two vectors stay in step.
    ASSERT_EQ(f.keys.size(), 3u);
    ASSERT_EQ(f.keys[0].size(), 2u);
    EXPECT_EQ(f.keys[0][0].keyend, 499);
    EXPECT_EQ(f.keys[0][1].keystart, 250);
    EXPECT_EQ(f.keys[0][1].curve, 2);
    EXPECT_EQ(f.keys[0][1].value3, 7);
    ASSERT_EQ(f.keys[1].size(), 1u);
    EXPECT_EQ(f.keys[1][0].value2, 2);
    EXPECT_TRUE(f.keys[2].empty());
}

TEST(KapFile, EmptyProjectIsTheHeaderAlone) {
    KapProjectSpec p;
    p.name = "nothing";
    std::vector<uint8_t> bytes = KapWrite(p);
    // The project name adds nothing to the length: it lies inside the fixed header.
    ASSERT_EQ(bytes.size(), KAP_HEADER_SIZE);
    KapFile f;
    std::string why;
    EXPECT_EQ(KapParse(bytes.data(), bytes.size(), &f, &why), 0) << why;
    EXPECT_TRUE(f.operators.empty());
}

TEST(KapFile, EveryTruncationIsShortData) {
    std::vector<uint8_t> bytes = KapWrite(sampleProject());
    // Every cut inside the file runs short somewhere; none reads past the end (ASan watches).
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // The part is copied into a vector of its own so that its memory ends at the cut. Passing
        // the full buffer with a smaller size would let a read past the end land in valid bytes
        // and go unnoticed. A cut of 0 also tries an empty input.
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        KapFile f;
        std::string why;
        ASSERT_EQ(KapParse(part.data(), part.size(), &f, &why), KAP_IO_READ_PAST_END) << cut;
        ASSERT_FALSE(why.empty());
    }
}

// Writes the value lowest byte first, so -2 becomes FE FF FF FF. The shift works on the unsigned
// form, which keeps the bit pattern of negative values. There is no range check: off + 3 must lie
// inside the vector.
void putI32(std::vector<uint8_t>* b, size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i)
        (*b)[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

struct DamageCase {
    const char* what;
    size_t offset; // where the damaging value goes
    int32_t value;
    const char* expectedWords; // part of the message
};

TEST(KapFile, DamagedCountsAreShortData) {
    // Valid only for the sample project, which has no scene paths: after the header come its two
    // interface paths, then operator 0 with its key count.
    const size_t firstKeycount = KAP_HEADER_SIZE + 2 * KAP_PATH_SIZE + KAP_OPERATOR_KEYCOUNT_AT;
    // One count is damaged at a time and the rest stays intact. The huge values also catch size
    // sums done in 32 bits: 1 << 30 keys of even four bytes each would wrap to 0 and seem to fit.
    const DamageCase cases[] = {
        {"negative scene count", KAP_SCENECOUNT_AT, -1, "negative scene count"},
        {"negative interface count", KAP_INTERFACECOUNT_AT, -5, "negative interface count"},
        {"negative operator count", KAP_OPERATORCOUNT_AT, INT32_MIN, "negative operator count"},
        {"huge operator count", KAP_OPERATORCOUNT_AT, INT32_MAX, "operator count 2147483647"},
        {"scene count beyond the file", KAP_SCENECOUNT_AT, 100, "scene count 100"},
        {"negative key count", firstKeycount, -2, "negative operator 0 key count"},
        {"huge key count", firstKeycount, 1 << 30, "operator 0 key count"},
    };
    const std::vector<uint8_t> good = KapWrite(sampleProject());
    for (const DamageCase& c : cases) {
        // A fresh copy for each case, so that the damage of one does not reach the next.
        std::vector<uint8_t> bytes = good;
        putI32(&bytes, c.offset, c.value);
        KapFile f;
        std::string why;
        EXPECT_EQ(KapParse(bytes.data(), bytes.size(), &f, &why), KAP_IO_READ_PAST_END) << c.what;
        EXPECT_NE(why.find(c.expectedWords), std::string::npos) << c.what << ": " << why;
    }
}

TEST(KapFile, TrailingBytesAreIgnored) {
    std::vector<uint8_t> bytes = KapWrite(sampleProject());
    // Ten bytes follow the last key; the counts, not the size of the data, decide where reading
    // stops.
    bytes.resize(bytes.size() + 10, 0xAB);
    KapFile f;
    std::string why;
    EXPECT_EQ(KapParse(bytes.data(), bytes.size(), &f, &why), 0) << why;
}

TEST(KapFile, FileNamePart) {
    // The name is what follows the last separator of either kind, so "a\\b/c" gives "c". A path
    // that ends in a separator gives an empty name.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\show\\data\\ring.scx", "ring.scx"},
        {"ring.scx", "ring.scx"},
        {"data\\", ""},
        {"", ""},
        {"\\ring.scx", "ring.scx"},
        // '/' separates folders too: a name can never climb out of the data folder.
        {"../../etc/passwd", "passwd"},
        {"a\\b/c", "c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
}

} // namespace
