// The show's beat grid and markers (data/tempo.toml), kept beside the projects for the editor: the
// tempo in beats per minute, the show time of the first beat, and named markers on the show clock.
// A show without the file has 120 beats per minute from 0 and no markers.
//
//   bpm = 120.0
//   first_beat_ms = 0.0
//   [[marker]]
//   name = 'drop'
//   ms = 32000
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TempoMarker {
    std::string name;
    uint32_t ms = 0;
};

struct TempoMap {
    double bpm = 120.0;
    double firstBeatMs = 0.0;
    std::vector<TempoMarker> markers; // in the order of their times
};

// The file's name below the show's data folder.
constexpr std::string_view TEMPO_FILE = "tempo.toml";
// What a text that is not a tempo map returns (the data-error number of sysexits).
constexpr int TEMPO_INVALID = 65;

// Reads `text` into *out. Refused (with "NAME:LINE:COLUMN: found ..., expected ..." in *why and *out
// untouched): what is not TOML, an unknown field, a tempo that is not above 0 and at most 1000, a
// marker without a name or with a time outside 0 .. 2^31 - 1. Returns 0 or TEMPO_INVALID.
int TempoFromText(std::string_view text, std::string_view name, TempoMap* out, std::string* why);
// Reads the file at `path`; a file that does not exist gives the defaults and 0. Returns 0,
// TEMPO_INVALID, or the number of glider::readFile with the reason.
int TempoReadFile(std::string_view path, TempoMap* out, std::string* why);
// The text of a tempo map (markers sorted by time); TempoFromText reads it back the same.
std::string TempoToText(const TempoMap& map);
