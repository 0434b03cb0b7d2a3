// A readable listing of an interface file (*.ife) for glider-inspect: the header, then per layer
// its texture and what the name stands for, its blend mode and its keys. Reads through the same
// parser as the player's loader, so it shows exactly what the player will load.
#pragma once

#include <string>
#include <string_view>

// Lists interface file text `text` (`name` heads it). A damaged file lists what was read and ends
// with the error and its line. Returns false for a damaged file.
bool IfePrint(std::string_view text, std::string_view name, std::string* out);
// The same for a file (Linux path); false also when it cannot be read.
bool IfePrintFile(const std::string& osPath, std::string* out);
