// Where Base comes from: the module file loaded by name on the desktop (base_open.cpp), or Base
// linked into the program in the web build (base_open_web.cpp).
#pragma once

#include <string>

#include "Base.h"

// Opens Base and binds every name it exports into `api` (a name Base lacks stays empty, without
// a message); returns the handle Base is started with, or empty when Base cannot be had.
void* OpenBaseModule(const std::string& moduleFile, SYS_Api_t* api);
