/*
 * Holds the program's name and version in one read-only string.
 */
#include "app/version.h"

const char* const glider_version = "glider 0.1";
