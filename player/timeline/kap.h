// Project records and the project loader. A project is one part of the show: a window on the show
// clock, the scenes and interfaces it uses, and its operators with their keys (see timeline.h for
// how they are evaluated). Projects are loaded once at start-up from data\part1.kap ...
// data\part3.kap and live until the process ends.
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

// Colour layout of the first parameter bytes of the colour-taking operators.
struct KAP_RGBA {
    uint8_t r, g, b, a;
};

// One key (24 bytes in the file).
struct KAP_Key {
    int32_t keystart; // first project-time unit in which the key is active
    int32_t keyend;   // last project-time unit in which the key is active (inclusive)
    uint8_t curve;    // envelope shape 0, 1 or 2
    uint8_t padding[3];
    int32_t value1; // value at keystart
    int32_t value2; // value at the middle of the key
    int32_t value3; // value at keyend
};

// One operator (304 bytes in the file, where `keys` is 4 meaningless bytes).
struct KAP_Operator {
    int32_t optype;
    int32_t target; // index into the project's scene or interface list
    uint8_t params[32];
    KAP_Key* keys; // keycount keys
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

constexpr size_t KAP_HEADER_SIZE = 284;
constexpr size_t KAP_PATH_SIZE = 256;
constexpr size_t KAP_OPERATOR_SIZE = 304;
constexpr size_t KAP_KEY_SIZE = 24;

// I/O error numbers the loader ends the process with.
constexpr int KAP_IO_NOT_FOUND = 2;      // the file does not exist
constexpr int KAP_IO_ACCESS_DENIED = 5;  // the file exists but cannot be opened
constexpr int KAP_IO_READ_PAST_END = 100; // the data runs short of what its counts say

// A project file as it lies on disk, checked but not yet loaded: what the loader and the file
// printer share. Operators carry no key pointer here; their keys are in `keys`, one list each.
struct KapFile {
    std::string name;
    int32_t starttime = 0, endtime = 0, reserved1 = 0, reserved2 = 0;
    std::vector<std::string> scenePaths;
    std::vector<std::string> interfacePaths;
    std::vector<KAP_Operator> operators;
    std::vector<std::vector<KAP_Key>> keys;
};

// Reads a whole file (a system path; the backslash separates folders). Returns 0, or the I/O error
// number (KAP_IO_NOT_FOUND, KAP_IO_ACCESS_DENIED, KAP_IO_READ_PAST_END for a read error) with a
// description in *why.
int KapReadFile(std::string_view systemPath, std::vector<uint8_t>* bytes, std::string* why);

// Decodes and checks a project file. Every count is checked against the bytes really there before
// anything is taken: a negative count, or a count that the rest of the file cannot hold, fails.
// Returns 0, or KAP_IO_READ_PAST_END with a description in *why (*out is then unspecified).
int KapParse(const uint8_t* data, size_t size, KapFile* out, std::string* why);

// The characters after the last folder separator of `path` ('\', or '/', which the system's file
// functions take as '\' too); the whole path when it has none.
std::string FileNamePart(std::string_view path);

// Fills `project` from the project file `fileName` (a system path): its scenes (each distinct
// file name loaded once, below data\, with its textures and a pool of 5000 particles; a name
// already in the scene cache is copied from there and logged as "[CACHE] cached load <name>"), its
// interfaces and its operators with their keys, with loading ticks in between. A file that is
// missing, unreadable or shorter than its counts ends the process: a message naming the file and
// the fault on standard error and in the log, exit code 2, 5 or 100; so does a scene file that
// cannot be read.
void LoadProject(KAP_Project* project, const char* fileName);

// The process-wide scene cache: one loaded scene per distinct scene file name, shared by every
// project that names it. It holds at most SCENE_CACHE_SIZE names.
constexpr int SCENE_CACHE_SIZE = 256;
// Empties the cache (all names empty, count 0).
void SceneCacheReset();
// The scene cached under exactly `name` (first equal entry, compared case-sensitively), or nullptr.
_SCX_SCENE* SceneCacheFind(std::string_view name);
// Stores `scene` under `name` in the next free entry. When all entries are taken it logs
// "[CACHE] cache full, scene refused: <name>" and returns false.
bool SceneCacheAdd(std::string_view name, _SCX_SCENE* scene);
// Number of entries in use.
int SceneCacheCount();
