// The project file (*.kap): one part of the show, a window on the show clock with the scenes and
// interfaces it uses and its operators with their keys. This header is the format's one home: its
// records, sizes and I/O codes, the reader that checks; the operator types and their parameter
// layout are in kap_operators.h, the writer in kap_write.h, the printer in kap_print.h.
//
// The file is little-endian without padding: a 256-byte short string (name), seven 32-bit integers
// (starttime, endtime, two reserved, scenecount, interfacecount, operatorcount), the scene paths and
// interface paths (256-byte short strings), the 304-byte operator records and then the 24-byte keys
// of every operator in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct _SCX_SCENE;    // scene record, owned by the scene engine
struct ife_interface; // interface record, owned by the interface layers

// Short strings are held as zero-terminated texts of at most 255 characters.
constexpr size_t KAP_SHORTSTRING = 256;
constexpr size_t KAP_PARAM_BYTES = 32;

// Colour layout of the first parameter bytes of the colour-taking operators.
struct KAP_RGBA {
    uint8_t r, g, b, a;
};

// Envelope shapes of a key. Other values are drawn linear.
enum : uint8_t {
    KAP_CURVE_LINEAR = 0,
    KAP_CURVE_ROUNDED_PEAK = 1, // slow around the middle, fast at both ends
    KAP_CURVE_SHARP_PEAK = 2,   // fast around the middle, slow at both ends
};

// One key (KAP_KEY_SIZE bytes in the file).
struct KAP_Key {
    int32_t keystart; // first project-time unit in which the key is active
    int32_t keyend;   // last project-time unit in which the key is active (inclusive)
    uint8_t curve;    // envelope shape, KAP_CURVE_
    uint8_t padding[3];
    int32_t value1; // value at keystart
    int32_t value2; // value at the middle of the key
    int32_t value3; // value at keyend
};

// One operator (KAP_OPERATOR_SIZE bytes in the file, where `keys` is 4 meaningless bytes).
struct KAP_Operator {
    int32_t optype;                  // one of the KAP_OP_ types of kap_operators.h; others do nothing
    int32_t target;                  // index into the project's scene or interface list
    uint8_t params[KAP_PARAM_BYTES]; // laid out per type: see kap_operators.h
    KAP_Key* keys;                   // keycount keys
    int32_t keycount;
    char opname[KAP_SHORTSTRING]; // not used by the player
};

struct KAP_Project {
    char name[KAP_SHORTSTRING];
    int32_t starttime; // first millisecond of the project's window on the show clock
    int32_t endtime;   // end of the window (exclusive)
    int32_t reserved1;
    int32_t reserved2;
    int32_t scenecount;
    int32_t interfacecount;
    int32_t operatorcount;
    KAP_Operator* operators;
    _SCX_SCENE* scenes;
    ife_interface* interfaces;
};

// Sizes of the parts of the file.
constexpr size_t KAP_HEADER_SIZE = KAP_SHORTSTRING + 7 * 4;                             // 284
constexpr size_t KAP_PATH_SIZE = KAP_SHORTSTRING;                                       // 256
constexpr size_t KAP_OPERATOR_SIZE = 4 + 4 + KAP_PARAM_BYTES + 4 + 4 + KAP_SHORTSTRING; // 304
constexpr size_t KAP_KEY_SIZE = 4 + 4 + 1 + 3 + 3 * 4;
// Where the three counts lie in the header (after the name and four integers).
constexpr size_t KAP_SCENECOUNT_AT = KAP_SHORTSTRING + 4 * 4;      // 272
constexpr size_t KAP_INTERFACECOUNT_AT = KAP_SCENECOUNT_AT + 4;    // 276
constexpr size_t KAP_OPERATORCOUNT_AT = KAP_INTERFACECOUNT_AT + 4; // 280
// Where keycount lies in an operator record (after optype, target, params and the key pointer).
constexpr size_t KAP_OPERATOR_KEYCOUNT_AT = 4 + 4 + KAP_PARAM_BYTES + 4; // 24

// The I/O error number the loader ends the process with when the data runs short of what its
// counts say (the same number as a file that cannot be read, glider/file_read.h).
constexpr int KAP_IO_READ_PAST_END = 100;

// A key value1 of exactly this number makes a flicker key: a random value on every evaluation.
constexpr int32_t KAP_FLICKER_VALUE = -303;

// What an operator record holds that KAP_Operator does not: meaningless to the player, kept so
// that a parsed file can be written back byte for byte.
struct KapOperatorBytes {
    std::string opname;               // the whole name (KAP_Operator::opname ends at a zero byte)
    std::vector<uint8_t> opnameAfter; // the name field after the text, up to its last non-zero byte
    uint8_t keyPointer[4] = {};       // the key pointer of the authoring program
};

// A project file as it lies on disk, checked but not yet loaded: what the loader, the file printer
// and the text form share. Operators carry no key pointer here; their keys are in `keys`, one list
// each. The last group holds the bytes no record names (what follows a short string's text in its
// 256-byte field, the operators' own bytes, whatever follows the last key): KapWrite(KapFile) of
// kap_write.h gives the parsed bytes back from them. Where that group is empty or shorter than its
// lists, the missing bytes are zero. The opnames of `operators` are what counts: code that edits
// the operators may leave `operatorBytes` as it is, and an operator's kept bytes then apply only
// while their name is still its own (KapOperatorBytesOf).
struct KapFile {
    std::string name;
    int32_t starttime = 0, endtime = 0, reserved1 = 0, reserved2 = 0;
    std::vector<std::string> scenePaths;
    std::vector<std::string> interfacePaths;
    std::vector<KAP_Operator> operators;
    std::vector<std::vector<KAP_Key>> keys;

    // Each after-text list stops at its field's last non-zero byte (empty for a clean field).
    std::vector<uint8_t> nameAfter;
    std::vector<std::vector<uint8_t>> scenePathsAfter;
    std::vector<std::vector<uint8_t>> interfacePathsAfter;
    std::vector<KapOperatorBytes> operatorBytes; // one per operator
    std::vector<uint8_t> afterKeys;              // the bytes after the last key, all of them
};

// The bytes kept for operator i of `file`: nullptr where there are none, or where they are not its
// own (their name is not the operator's opname, up to its first zero byte).
const KapOperatorBytes* KapOperatorBytesOf(const KapFile& file, size_t i);

// Decodes and checks a project file. Every count is checked against the bytes really there before
// anything is taken: a negative count, or a count that the rest of the file cannot hold, fails.
// Returns 0, or KAP_IO_READ_PAST_END with a description in *why (*out is then unspecified).
int KapParse(const uint8_t* data, size_t size, KapFile* out, std::string* why);

// The characters after the last folder separator of `path` ('\', or '/', which the system's file
// functions take as '\' too); the whole path when it has none. Paths in a project are full paths
// of the authoring machine: only this last part is used.
std::string FileNamePart(std::string_view path);
