// Test helper for GX: starts Base from the runtime folder (logging to a file of the test's own),
// loads GX through Base's SYS_DlOpen("GX") with the runtime folder as the current directory, and
// binds GX's exported names with SYS_DlGetProc, as a client program does.
#pragma once

#include "base_api.h"

#include "GX.h"

#include <string>
#include <vector>

struct GxApi : gx_api_t {
    BaseApi base;
    void* lib = nullptr;
    std::string logPath;
};

// Loads Base and GX once per process (later calls return the same record). False with the reason
// in *why when Base, GX or one of GX's names is missing.
bool gxLoad(GxApi** api, std::string* why);

// The log written so far, and the part of it written after `offset` (a length of an earlier
// gxLogText()).
std::string gxLogText();
std::string gxLogSince(size_t offset);

// A callback that records every event it receives, in order.
std::vector<gx_event_t>& gxEvents();
void gxRecordEvent(gx_event_t* event);

// Releases a list of gxGetVideoModes (each record, then the nodes) and returns its records.
std::vector<gx_videomode_t> gxTakeModes(GxApi* api, SYS_List_t* list);
