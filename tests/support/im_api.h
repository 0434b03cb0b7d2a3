// Test, benchmark and fuzz helper: the image module loaded as the player loads it. Base is started
// first (base_api.h), then IM is opened through Base's module loader, every IM function and
// exported variable is bound into IM's records, and IM is started with its own file access.
#pragma once

#include "IM.h"
#include "base_api.h"

#include <string>
#include <vector>

struct ImApi : tx_api_t, tx_data_t {
    BaseApi base;
    dlLib im = nullptr;
};

// Starts Base with `options` and opens IM from Modules\IM-w32.so below the current directory.
// False with the reason in *why when Base, IM or one of IM's names is missing.
bool imStart(ImApi* api, const std::vector<std::string>& options, std::string* why);

// A fresh temporary folder, made the current directory, holding a link to the runtime folder's
// Modules: the place where Base's loader finds IM and where files written by a test land.
std::string enterModulesFolder(const char* tag);
