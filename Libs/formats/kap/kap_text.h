// The text form of a project file (*.kap): TOML that a person can read, diff, merge and write from
// scratch, read and written with toml++. Every file KapParse accepts has a text form, and the text
// gives the same bytes back: KapWrite(KapFromText(KapToText(KapParse(bytes)))) == bytes. A text
// the writer wrote reads back to the same text.
//
//   name = 'glider part 3'             the project's name
//   start_ms = 100000                  its window on the show clock (end exclusive)
//   end_ms = 125000
//   reserved1 = 7                      the two reserved integers, only when not zero
//   scenes = ['data\space.scx']        the scene paths, then the interface paths, in file order
//   interfaces = []
//
//   [[operator]]                       every operator in file order, which is the drawing order
//   type = 'scene'                     a name of KAP_OPERATOR_TYPES, or the number of another type
//   target = 0                         the index into the scene or interface list
//   opname = 'shadowed scene'          only when not empty
//   params = { particles = 1, shadowed = 1 }   every parameter field of the type, by name
//   keys = [
//     { from_ms = 100000, until_ms = 124000, curve = 'linear', values = [400, 700, 1000] },
//     { start = 0, end = 959, curve = 'sharp peak', values = ['flicker', 0, 0] },
//   ]
//
// A key's times are either `from_ms` / `until_ms`, the show-clock milliseconds where its first unit
// begins and where its last unit ends (start + unit x (end - start) / 1000 of the window), or
// `start` / `end`, its first and last project-time units as the file stores them (1000 across the
// window, end inclusive). The writer writes milliseconds where they are whole. (The player times
// its first project from show time 0, not from its start: for a part 1 whose window does not start
// at 0, the units are what counts.) A curve is 'linear', 'rounded peak', 'sharp peak' or a number;
// the first value may be 'flicker' (KAP_FLICKER_VALUE). Comments (#) are ignored.
//
// What the writer always writes must be there; what it writes only when not zero may be left out.
// Bytes that no record names appear only when they are not zero, as hex strings:
//   name_after_text, opname_after_text, after_text (in a path's { path = ..., after_text = ... }):
//       the 256-byte field after the text, up to its last non-zero byte;
//   name_bytes, opname_bytes, path_bytes: the text itself, where it is not UTF-8;
//   other_param_bytes: the 32 parameter bytes with those of the type's fields as 00 (all 32 for a
//       type without fields), up to the last non-zero byte;
//   key_pointer_bytes: the 4 meaningless key-pointer bytes of an operator record;
//   padding_bytes (in a key): its 3 padding bytes;
//   bytes_after_keys: whatever follows the last key, all of it.
#pragma once

#include "kap/kap_format.h"

#include <cstdint>
#include <string>
#include <string_view>

// What a text that is not a project returns (the data-error number of sysexits).
constexpr int KAP_TEXT_INVALID = 65;
// The text twin of a project file is the file's name with this after it (part1.kap.toml).
constexpr std::string_view KAP_TEXT_SUFFIX = ".toml";

// The text form of a parsed project file.
std::string KapToText(const KapFile& file);

// Reads the text form `text` into *out as KapParse would have read the file it describes.
// `fileName` names the text in messages. Refused, with nothing to take from *out: what is not TOML,
// an unknown field, operator type, parameter or curve, a value of the wrong type or out of what
// the file can hold (a parameter wider than its 8 or 16 bits, a negative parameter, a text longer
// than 255 bytes), a key time in milliseconds that falls inside a unit, a missing field. Returns 0,
// or KAP_TEXT_INVALID with "FILE:LINE:COLUMN: found ..., expected ..." in *why.
int KapFromText(std::string_view text, std::string_view fileName, KapFile* out, std::string* why);

// Reads the text file at `path` (a system or Linux path, through glider::readFile) as above.
// Returns 0, KAP_TEXT_INVALID, or the number of glider::readFile (2, 5, 100) with "PATH: reason".
int KapReadTextFile(std::string_view path, KapFile* out, std::string* why);

// The show-clock millisecond where project-time unit `unit` begins in the window [start, end):
// false when that is not a whole millisecond, or the window is empty.
bool KapUnitToMs(int32_t start, int32_t end, int64_t unit, int64_t* ms);
// The project-time unit that begins at show-clock millisecond `ms`: false when `ms` falls inside a
// unit, or the window is empty.
bool KapMsToUnit(int32_t start, int32_t end, int64_t ms, int64_t* unit);
