// Test helper: loads Modules/Base-w32.so from the runtime folder, as a separate program would, and
// binds every exported function into Base's record (SYS_Api_t), plus a few exported variables.
#pragma once

#include "Base.h"

#include <string>
#include <vector>

struct BaseApi : SYS_Api_t {
    void* lib = nullptr;
    SYS_dl_Func_t* SYS_BaseFunctionList = nullptr;
    int32_t* errCode = nullptr;
    int32_t* dFlags = nullptr;
    SYS_CPU_t* cpu = nullptr;
};

// Loads Base (dlopen of GLIDER_SHOW_DIR/Modules/Base-w32.so) and resolves its names. Returns false
// with a message in *why when the module or one of its names is missing.
bool baseLoad(BaseApi* api, std::string* why);

// Loads Base and starts it with the given option words (the program path comes first and is
// GLIDER_SHOW_DIR\glider in the system's backslash form, unless words[0] is given as such).
bool baseStart(BaseApi* api, const std::vector<std::string>& options, std::string* why);

// A fresh empty folder under the test's temporary directory; it becomes the current directory
// when `enter` is set.
std::string makeTempDir(const char* tag, bool enter);

// The whole content of a file ("" when it cannot be read).
std::string readFile(const std::string& path);
