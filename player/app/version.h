// The player's name and version, shown by --help and in the capture's messages.
#pragma once

extern const char* const glider_version;
