// A readable listing of a project file (*.kap) for glider-inspect: the header, the scene and
// interface lists with the files the player would load for them, and every operator with its
// parameter fields (from the layout table of kap_operators.h), what they mean together, and its
// keys. Reads through the same reader as the player's loader, so a file it refuses is listed as
// refused with the same reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Lists the project file bytes `data` (`name` heads the listing). Returns false for a damaged
// file; the listing then ends with the error.
bool KapPrint(const uint8_t* data, size_t size, std::string_view name, std::string* out);
// The same for a file (Linux path); false also when it cannot be read.
bool KapPrintFile(const std::string& osPath, std::string* out);
