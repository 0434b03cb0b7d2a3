// Reads the kernel's DRM class folder: cardN/device/{vendor,device,mem_info_vram_total,
// mem_info_vram_used} and the name of the driver link. Connector entries (card0-HDMI-A-1) and
// render nodes are skipped. Every file is read with a small fixed limit and parsed strictly.
#include "drm.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace {

// The first line of a small sysfs file, without the line feed; false when it cannot be read.
bool readLine(const std::string& path, std::string* out) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    char buf[128];
    size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    std::string s(buf, n);
    size_t end = s.find_first_of("\r\n");
    if (end != std::string::npos) s.resize(end);
    *out = s;
    return !s.empty();
}

// A whole unsigned number in the given base ("0x1002" with base 16); false for anything else.
bool parseNumber(const std::string& s, int base, uint64_t* out) {
    if (s.empty() || s[0] == '-' || s[0] == '+' || s[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, base);
    if (errno != 0 || end == s.c_str() || *end != '\0') return false;
    *out = v;
    return true;
}

bool readHexId(const std::string& path, unsigned* out) {
    std::string s;
    uint64_t v = 0;
    if (!readLine(path, &s) || !parseNumber(s, 16, &v) || v > 0xFFFF) return false;
    *out = static_cast<unsigned>(v);
    return true;
}

bool readBytes(const std::string& path, int64_t* out) {
    std::string s;
    uint64_t v = 0;
    if (!readLine(path, &s) || !parseNumber(s, 10, &v) || v > static_cast<uint64_t>(INT64_MAX)) return false;
    *out = static_cast<int64_t>(v);
    return true;
}

// "cardN" with N a decimal number; false for connectors, render nodes and the rest.
bool cardNumber(const char* name, int* out) {
    std::string s(name);
    if (s.size() < 5 || s.compare(0, 4, "card") != 0) return false;
    uint64_t v = 0;
    std::string digits = s.substr(4);
    if (digits.find_first_not_of("0123456789") != std::string::npos || !parseNumber(digits, 10, &v) ||
        v > INT_MAX)
        return false;
    *out = static_cast<int>(v);
    return true;
}

std::string driverName(const std::string& deviceDir) {
    char buf[PATH_MAX];
    ssize_t n = readlink((deviceDir + "/driver").c_str(), buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    std::string target(buf, static_cast<size_t>(n));
    size_t slash = target.find_last_of('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

const char* vendorName(unsigned vendor) {
    switch (vendor) {
    case 0x1002:
        return "AMD";
    case 0x10DE:
        return "NVIDIA";
    case 0x8086:
        return "Intel";
    case 0x1AF4:
        return "Virtio";
    case 0x15AD:
        return "VMware";
    case 0x1234:
        return "QEMU";
    case 0x1B36:
        return "Red Hat";
    case 0x102B:
        return "Matrox";
    case 0x1A03:
        return "ASPEED";
    default:
        return nullptr;
    }
}

std::string describe(const DrmAdapter& a) {
    std::string d;
    const char* v = vendorName(a.vendor);
    if (v) d = v;
    if (!a.driver.empty()) d += (d.empty() ? "" : " ") + a.driver;
    if (a.vendor || a.device) {
        char ids[32];
        std::snprintf(ids, sizeof(ids), "%04x:%04x", a.vendor, a.device);
        d += (d.empty() ? "" : " ") + std::string("(") + ids + ")";
    }
    if (d.empty()) {
        char card[32];
        std::snprintf(card, sizeof(card), "card%d", a.card);
        d = card;
    }
    return d;
}

} // namespace

std::vector<DrmAdapter> drmAdapters(const std::string& root) {
    std::vector<DrmAdapter> list;
    DIR* dir = opendir(root.c_str());
    if (!dir) return list;
    while (dirent* e = readdir(dir)) {
        DrmAdapter a;
        if (!cardNumber(e->d_name, &a.card)) continue;
        std::string dev = root + "/" + e->d_name + "/device";
        readHexId(dev + "/vendor", &a.vendor);
        readHexId(dev + "/device", &a.device);
        readBytes(dev + "/mem_info_vram_total", &a.vramTotal);
        readBytes(dev + "/mem_info_vram_used", &a.vramUsed);
        a.driver = driverName(dev);
        a.description = describe(a);
        list.push_back(a);
    }
    closedir(dir);
    std::sort(list.begin(), list.end(),
              [](const DrmAdapter& x, const DrmAdapter& y) { return x.card < y.card; });
    return list;
}
