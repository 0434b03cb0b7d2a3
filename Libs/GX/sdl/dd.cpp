// GX's video-memory part: the adapter description and the total video memory. The Windows
// libraries it asks for first (d3d8.dll, ddraw.dll) do not exist on Linux; the kernel's DRM
// information (/sys/class/drm) answers instead where it has the figures, else "Unknown" and 0.
// The log names the source that answered.
#include "internal.h"
#include "drm.h"

#include <vector>

namespace {

dlLib d3dLib = nullptr;
dlLib ddLib = nullptr;
std::vector<DrmAdapter> adapters;
char unknownName[] = "Unknown";

constexpr const char* drmRoot = "/sys/class/drm";

} // namespace

int ddInit() {
    SYS_DbgPrintf("[gx][ddraw] lib: d3d8.dll ...\n");
    d3dLib = SYS_DlOpen("d3d8.dll");
    SYS_DbgPrintf(d3dLib ? "[gx][ddraw] ...loaded.\n" : "[gx][ddraw] ...failed.\n");
    SYS_DbgPrintf("[gx][ddraw] lib: DDraw.dll ...\n");
    ddLib = SYS_DlOpen("ddraw.dll");
    SYS_DbgPrintf(ddLib ? "[gx][ddraw] ...loaded.\n" : "[gx][ddraw] ...failed\n");
    // Whatever those names gave, their functions are never called here: the figures come from
    // the kernel.
    adapters = drmAdapters(drmRoot);
    if (adapters.empty())
        SYS_DbgPrintf("[gx][ddraw] source: none (no adapter in %s), reporting Unknown and 0 MB\n", drmRoot);
    else
        SYS_DbgPrintf("[gx][ddraw] source: kernel DRM information (%s)\n", drmRoot);
    return 0;
}

int ddDone() {
    if (d3dLib) SYS_DlClose(d3dLib);
    if (ddLib) SYS_DlClose(ddLib);
    d3dLib = ddLib = nullptr;
    adapters.clear();
    adapters.shrink_to_fit();
    return 0;
}

int ddCheckVideoMemory() {
    for (const DrmAdapter& a : adapters) {
        if (a.vramTotal < 0) continue;
        int total = static_cast<int>(a.vramTotal >> 20);
        SYS_DbgPrintf("[gx][ddraw] Total video memory: %d MB\n", total);
        if (a.vramUsed >= 0 && a.vramUsed <= a.vramTotal)
            SYS_DbgPrintf("[gx][ddraw] Free video memory: %d MB\n",
                          static_cast<int>((a.vramTotal - a.vramUsed) >> 20));
        return total;
    }
    SYS_DbgPrintf("[gx][ddraw] video memory not reported by the kernel: 0 MB\n");
    return 0;
}

char* ddGetDriverName() {
    if (adapters.empty()) return unknownName;
    SYS_DbgPrintf("[gx][ddraw] Direct3D adapters: %d\n", static_cast<int>(adapters.size()));
    for (size_t i = 0; i < adapters.size(); i++)
        SYS_DbgPrintf("[gx][ddraw]  - %d: %s (%s)\n", static_cast<int>(i), adapters[i].description.c_str(),
                      adapters[i].driver.empty() ? "unknown driver" : adapters[i].driver.c_str());
    char* name = SYS_StrDup(adapters[0].description.c_str());
    return name ? name : unknownName;
}

bool ddNameIsTracked(const char* name) {
    return name && name != unknownName;
}
