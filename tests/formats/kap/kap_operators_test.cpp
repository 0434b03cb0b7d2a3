// The operator table of the project format: every type the player knows stands in it with the
// parameter bytes the show's files use (pinned here byte by byte, independently of the table), the
// reader takes 16-bit fields little-endian, and the writer helpers put each value where the player
// reads it and nowhere else.
#include "kap/kap_write.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Pins the operator table from both sides: the first test walks the table and looks each field up
// in kPinned, then compares counts so that neither list can hold a field the other lacks. The
// later tests trust those offsets. They set raw bytes and read them back through KapParam, or call
// the writer helpers and compare the non-zero parameter bytes with strings worked out by hand.
struct PinnedField {
    int32_t optype;
    const char* name;
    int offset, bits;
};

// The byte positions the stored project files rely on.
const PinnedField kPinned[] = {
    {1, "x", 0, 16},        {1, "y", 2, 16},         {1, "w", 4, 16},           {1, "h", 6, 16},
    {6, "object", 0, 16},   {6, "component", 2, 8},  {6, "all", 3, 8},          {1000, "r", 0, 8},
    {1000, "g", 1, 8},      {1000, "b", 2, 8},       {1000, "colour", 3, 8},    {1000, "depth", 4, 8},
    {1000, "accum", 5, 8},  {1000, "stencil", 6, 8}, {1001, "particles", 1, 8}, {1001, "shadowed", 2, 8},
    {1005, "r", 0, 8},      {1005, "g", 1, 8},       {1005, "b", 2, 8},         {1005, "buffer", 3, 8},
    {1005, "blend", 4, 8},  {2001, "buffer", 0, 8},  {2002, "buffer", 0, 8},    {2003, "variant", 0, 8},
    {3000, "x", 0, 16},     {3000, "y", 2, 16},      {3000, "w", 4, 16},        {3000, "h", 6, 16},
    {3000, "buffer", 8, 8},
};

TEST(KapOperators, EveryTypeWithItsPinnedFields) {
    // Types without parameter fields, such as 7 or 1002, have no row in kPinned, so this list is
    // what notices one of them going missing from the table.
    const std::set<int32_t> types = {1,    6,    7,    1000, 1001, 1002, 1004, 1005, 2001,
                                     2002, 2003, 3000, 4001, 4002, 4003, 4004, 4005, 4006};
    std::set<int32_t> inTable;
    size_t fieldCount = 0;
    for (const KapOperatorType& t : KAP_OPERATOR_TYPES) {
        inTable.insert(t.optype);
        fieldCount += t.params.size();
        for (const KapParamField& f : t.params) {
            bool pinned = false;
            // A field is matched by type and name together, since names repeat across types:
            // "buffer" is byte 3 in type 1005 but byte 8 in type 3000.
            for (const PinnedField& p : kPinned)
                if (p.optype == t.optype && std::string(p.name) == f.name) {
                    pinned = true;
                    EXPECT_EQ(f.offset, p.offset) << t.name << " " << f.name;
                    EXPECT_EQ(f.bits, p.bits) << t.name << " " << f.name;
                }
            EXPECT_TRUE(pinned) << t.name << " " << f.name << " is not a field of the stored files";
        }
    }
    EXPECT_EQ(inTable, types);
    // The loop only goes from the table to the pins. Equal counts also catch a pinned field that
    // the table has lost.
    EXPECT_EQ(fieldCount, std::size(kPinned));
    EXPECT_EQ(KapOperatorTypeOf(12345), nullptr);
    EXPECT_STREQ(KapOperatorName(12345), "unknown (does nothing)");
    EXPECT_STREQ(KapOperatorName(4004), "lightning and tunnel");
}

TEST(KapOperators, SixteenBitFieldsAreLittleEndian) {
    KAP_Operator op{};
    op.params[4] = 0x34;
    op.params[5] = 0x12;
    // A value above 127 shows that the byte is read as unsigned: 0xFE must give 254, not -2.
    op.params[8] = 0xFE;
    EXPECT_EQ(KapParam(op, KAP_P_GRAB_W), 0x1234);
    EXPECT_EQ(KapParam(op, KAP_P_GRAB_BUFFER), 0xFE);
    // An 8-bit field ignores the byte after it.
    op.params[3] = 7;
    // Byte 4 would add 9 * 256 if the overlay's buffer were read as 16 bits.
    op.params[4] = 9;
    EXPECT_EQ(KapParam(op, KAP_P_OVERLAY_BUFFER), 7);
}

// Bytes of `op` that differ from zero, as "index=value" words.
std::string nonZero(const KapOperatorSpec& op) {
    std::string s;
    // Zero bytes are skipped over the whole parameter block, so a stray write at any index changes
    // the string. 1024 in bytes 4 and 5 shows only as "5=4 ".
    for (size_t i = 0; i < KAP_PARAM_BYTES; ++i)
        if (op.params[i]) s += std::to_string(i) + "=" + std::to_string(op.params[i]) + " ";
    return s;
}

TEST(KapOperators, WriterHelpersFillTheirFieldsOnly) {
    const struct {
        KapOperatorSpec op;
        int32_t optype, target;
        // Expected nonZero text, low byte first: 258 is 2 + 1 * 256, hence "2=2 3=1 ", and 300 is
        // 44 + 1 * 256, hence "0=44 1=1 ".
        const char* bytes;
    } cases[] = {
        {KapViewport(1, 258, 1024, 768), 1, 0, "0=1 2=2 3=1 5=4 7=3 "},
        {KapObjectRotation(2, 300, 1, false), 6, 2, "0=44 1=1 2=1 "},
        {KapObjectRotation(0, 0, 2, true), 6, 0, "2=2 3=1 "},
        {KapCameraFov(3), 7, 3, ""},
        {KapClear(1, 2, 3, true, false, false, true), 1000, 0, "0=1 1=2 2=3 3=1 6=1 "},
        {KapScene(4, true, false), 1001, 4, "1=1 "},
        {KapScene(0, false, true), 1001, 0, "2=1 "},
        {KapInterface(5), 1002, 5, ""},
        {KapNoise(), 1004, 0, ""},
        {KapBufferOverlay(9, 8, 7, 6, 2), 1005, 0, "0=9 1=8 2=7 3=6 4=2 "},
        {KapShaderPass(KAP_OP_SHADER_B, 3), 2002, 0, "0=3 "},
        {KapBlur(1), 2003, 0, "0=1 "},
        {KapGrab(0, 0, 512, 384, 5), 3000, 0, "5=2 6=128 7=1 8=5 "},
        {KapEffect(KAP_OP_POINT_CLOUD), 4005, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.op.optype, c.optype);
        EXPECT_EQ(c.op.target, c.target) << c.optype;
        EXPECT_EQ(nonZero(c.op), c.bytes) << c.optype;
        EXPECT_EQ(c.op.opname, KapOperatorName(c.optype));
    }
}

TEST(KapOperators, SetParamKeepsTheLowBitsOfItsWidth) {
    KapOperatorSpec op;
    // 0x12345 loses its top digit and leaves 0x2345: 0x45 = 69 in byte 4 and 0x23 = 35 in byte 5.
    // 0x1FF leaves 255 in byte 3, and its ninth bit must not disturb byte 4.
    KapSetParam(&op, KAP_P_VIEWPORT_W, 0x12345);
    KapSetParam(&op, KAP_P_OVERLAY_BUFFER, 0x1FF);
    EXPECT_EQ(nonZero(op), "3=255 4=69 5=35 ");
}

} // namespace
