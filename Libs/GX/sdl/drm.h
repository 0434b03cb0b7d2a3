// The graphics adapters as the Linux kernel's DRM information describes them (/sys/class/drm):
// GX's source for the adapter description and the video memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DrmAdapter {
    int card = 0;            // N of cardN
    std::string driver;      // kernel driver name, "" when not given
    unsigned vendor = 0;     // PCI vendor id, 0 when not given
    unsigned device = 0;     // PCI device id, 0 when not given
    int64_t vramTotal = -1;  // bytes, -1 when the driver does not report it
    int64_t vramUsed = -1;   // bytes, -1 when the driver does not report it
    std::string description; // vendor, driver and ids in one line
};

// The adapters under `root` (normally "/sys/class/drm"): every cardN entry, in card order.
// An unreadable or missing root gives an empty list; damaged files leave their fields unset.
std::vector<DrmAdapter> drmAdapters(const std::string& root);
