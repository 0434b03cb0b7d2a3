// The tracked allocator: every block carries a header (marker, size, list links, an 80-character
// description) in front of the caller's bytes, all live blocks form one list (newest first), and
// a leak report names whatever is still alive at shutdown.
//
// Releasing a block that is not live (released twice, or never tracked) must not crash and must
// not release anything. Reading the header of such a pointer is unsafe in itself, so the tracker
// first looks the header address up in a set of live headers and reads a header only when it is
// there. The set is an open-addressing hash table, so allocation and release stay constant time.
//
// The list and the set are shared by every thread (the player's frame writer allocates while the
// main thread runs), so one lock guards them. It is recursive: resizing releases and allocates
// through the public calls.
#include "internal.h"

#include "glider/ospath.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#else
#include <sys/sysinfo.h>
#endif

namespace {

constexpr uint32_t kLiveMarker = 0x214D454Du; // "MEM!"

// alignas(16): the caller's bytes start right behind the header and keep malloc's alignment.
struct alignas(16) mem_list_t {
    uint32_t id;
    int size;
    mem_list_t* prev;
    mem_list_t* next;
    char info[80];
};

std::recursive_mutex memLock; // guards mem_list, live and the blocks' headers
mem_list_t* mem_list = nullptr;
int32_t mem_log_alloc = 0, mem_log_leak = 0, mem_assert_dfree = 0;
char* mem_leak_file = nullptr;

// The set of live header addresses: linear probing, tombstones, grown at half load. Its storage
// is plain heap memory (never tracked, never throwing).
struct LiveSet {
    static constexpr uintptr_t kEmpty = 0, kGone = 1;
    uintptr_t* slots = nullptr;
    size_t cap = 0;   // a power of two, or 0
    size_t used = 0;  // live entries and tombstones
    size_t count = 0; // live entries

    size_t home(uintptr_t p) const {
        return static_cast<size_t>(((p >> 4) * 0x9E3779B97F4A7C15ull) >> 20) & (cap - 1);
    }

    bool contains(uintptr_t p) const {
        if (!cap || p <= kGone) return false;
        for (size_t i = home(p);; i = (i + 1) & (cap - 1)) {
            if (slots[i] == p) return true;
            if (slots[i] == kEmpty) return false;
        }
    }
    // Makes room for one more entry; false when memory runs out.
    bool reserveOne() {
        if ((used + 1) * 2 <= cap) return true;
        size_t ncap = 64;
        while (ncap < (count + 1) * 4)
            ncap *= 2;
        auto* ns = static_cast<uintptr_t*>(calloc(ncap, sizeof(uintptr_t)));
        if (!ns) return false;
        uintptr_t* old = slots;
        size_t ocap = cap;
        slots = ns;
        cap = ncap;
        used = count = 0;
        for (size_t i = 0; i < ocap; ++i)
            if (old[i] > kGone) place(old[i]);
        free(old);
        return true;
    }
    void place(uintptr_t p) {
        size_t i = home(p);
        while (slots[i] > kGone)
            i = (i + 1) & (cap - 1);
        if (slots[i] == kEmpty) ++used;
        slots[i] = p;
        ++count;
    }
    bool insert(uintptr_t p) {
        if (!reserveOne()) return false;
        place(p);
        return true;
    }
    void erase(uintptr_t p) {
        if (!cap) return;
        for (size_t i = home(p);; i = (i + 1) & (cap - 1)) {
            if (slots[i] == p) {
                slots[i] = kGone;
                --count;
                return;
            }
            if (slots[i] == kEmpty) return;
        }
    }
    void clear() {
        free(slots);
        slots = nullptr;
        cap = used = count = 0;
    }
};

LiveSet live;

uintptr_t headerAddress(const void* p) {
    return reinterpret_cast<uintptr_t>(p) - sizeof(mem_list_t);
}

// The header of a live block, or empty when `p` is not the start of one.
mem_list_t* liveHeader(const void* p) {
    if (!p) return nullptr;
    uintptr_t h = headerAddress(p);
    if (!live.contains(h)) return nullptr;
    auto* m = reinterpret_cast<mem_list_t*>(h);
    return m->id == kLiveMarker ? m : nullptr;
}

void setInfo(mem_list_t* m, const char* info) {
    if (!info) info = "";
    size_t n = strnlen(info, sizeof m->info - 1);
    memcpy(m->info, info, n);
    m->info[n] = '\0';
}

void unlink(mem_list_t* m) {
    if (m->prev)
        m->prev->next = m->next;
    else
        mem_list = m->next;
    if (m->next) m->next->prev = m->prev;
}

// A release of something that is not a live block: report it and release nothing. The header of
// such a block cannot be read safely, so its description is not shown.
void reportNotLive(uintptr_t header) {
    fputs("\n\n!!! Memory handler already released, or corrupted.\n\n", stderr);
    SYS_DbgPrintf("\n!!! memory handler already released or corrupted: 0x%lx !!!\n!!!  - info: '%s'\n\n",
                  static_cast<unsigned long>(header), "");
    if (mem_assert_dfree) {
        // The message box of a desktop program: here the same text goes to standard error.
        fputs("error...: Memory handler already released, or corrupted.\n", stderr);
        exit(1);
    }
}

} // namespace

void* SYS_MemGet(int size, const char* info) {
    std::lock_guard<std::recursive_mutex> guard(memLock);
    errClear();
    if (size == 0) return nullptr;
    if (size < 0) return fail(SYS_ERR_NO_MEMORY, nullptr);
    auto* m = static_cast<mem_list_t*>(malloc(sizeof(mem_list_t) + static_cast<size_t>(size)));
    if (!m || !live.insert(reinterpret_cast<uintptr_t>(m))) {
        free(m);
        return fail(SYS_ERR_NO_MEMORY, nullptr);
    }
    m->id = kLiveMarker;
    m->size = size;
    m->prev = nullptr;
    setInfo(m, info);
    if (mem_log_alloc)
        SYS_DbgPrintf("[mem]  - allocated: 0x%lx '%s'\n",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m)), m->info);
    m->next = mem_list;
    if (mem_list) mem_list->prev = m;
    mem_list = m;
    return m + 1;
}

void SYS_MemFree(void* p) {
    std::lock_guard<std::recursive_mutex> guard(memLock);
    errClear();
    auto** pp = static_cast<void**>(p);
    if (!pp || !*pp) return;
    mem_list_t* m = liveHeader(*pp);
    if (!m) {
        reportNotLive(headerAddress(*pp));
        return;
    }
    unlink(m);
    m->id = 0;
    live.erase(reinterpret_cast<uintptr_t>(m));
    free(m);
    *pp = nullptr;
}

void* SYS_MemRealloc(void* p, int size, const char* info) {
    std::lock_guard<std::recursive_mutex> guard(memLock);
    errClear();
    auto** pp = static_cast<void**>(p);
    if (!pp) return fail(SYS_ERR_ARGUMENT, nullptr);
    if (size == 0) {
        SYS_MemFree(p);
        return nullptr;
    }
    if (!*pp) {
        *pp = SYS_MemGet(size, info); // the error code stays as SYS_MemGet left it
        return nullptr;
    }
    mem_list_t* m = liveHeader(*pp);
    if (!m) return fail(SYS_ERR_ARGUMENT, nullptr);
    if (size < 0 || !live.reserveOne()) return fail(SYS_ERR_NO_MEMORY, nullptr);
    const uintptr_t old = reinterpret_cast<uintptr_t>(m);
    auto* n = static_cast<mem_list_t*>(realloc(m, sizeof(mem_list_t) + static_cast<size_t>(size)));
    if (!n) return fail(SYS_ERR_NO_MEMORY, nullptr);
    if (reinterpret_cast<uintptr_t>(n) != old) {
        live.erase(old);
        live.place(reinterpret_cast<uintptr_t>(n)); // room was reserved above
        if (n->prev)
            n->prev->next = n;
        else
            mem_list = n;
        if (n->next) n->next->prev = n;
    }
    n->size = size;
    // The caller's variable follows the block, so it never points at released memory.
    *pp = n + 1;
    return n + 1;
}

int SYS_MemSize(void* p) {
    std::lock_guard<std::recursive_mutex> guard(memLock);
    errClear();
    mem_list_t* m = liveHeader(p);
    if (!m) return fail(SYS_ERR_ARGUMENT, -1);
    return m->size;
}

void SYS_MemInfo(const char* filename) {
    std::lock_guard<std::recursive_mutex> guard(memLock);
    errClear();
    if (!filename || !*filename) filename = "debug.mem";
    SYS_DbgPrintf("[mem] dump allocation list to '%s'.\n", filename);
    FILE* f = fopen(glider::toOsPath(filename).c_str(), "w");
    if (!f) return fail(SYS_ERR_REPORT_FILE);
    fprintf(f, "\n--- zelin!quarvex memory manager\n");
    fprintf(f, "--- started : %s\n\n", SYS_CurrentTime());
    if (mem_list) {
        fprintf(f, "Unreleased memory:\n\n");
        for (mem_list_t* m = mem_list; m; m = m->next)
            fprintf(f, "%s -> %d bytes\n", m->info, m->size);
    } else {
        fprintf(f, "No memory allocated.\n");
    }
    fprintf(f, "\n--- stoped : %s\n\n", SYS_CurrentTime());
    fclose(f);
}

void SYS_MemDump(void* p) {
    std::lock_guard<std::recursive_mutex> guard(memLock);
    errClear();
    mem_list_t* m = liveHeader(p);
    if (!m) return fail(SYS_ERR_ARGUMENT);
    char name[256];
    snprintf(name, sizeof name, "%s.memdump", m->info);
    // The description may hold a file name taken from data: the dump always lands in the current
    // folder, whatever separators or line ends the description contains.
    for (char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || static_cast<unsigned char>(*c) < 0x20) *c = '_';
    FILE* f = fopen(name, "wb");
    if (!f) return fail(SYS_ERR_REPORT_FILE);
    fwrite(m + 1, 1, static_cast<size_t>(m->size), f);
    fclose(f);
}

void SYS_MemInit(void) {
    mem_log_alloc = SYS_CfgGet("debug-memalloc", SYS_CFG_FLAG) > 0;
    mem_log_leak = SYS_CfgGet("debug-memleak", SYS_CFG_FLAG) > 0;
    mem_assert_dfree = SYS_CfgGet("debug-dfree", SYS_CFG_FLAG) > 0;
    SYS_MemFree(&mem_leak_file);
    const char* mf = reinterpret_cast<const char*>(SYS_CfgGet("mf", SYS_CFG_TEXT));
    if (mf) mem_leak_file = SYS_StrDup(mf);
    errClear();
}

void SYS_MemDone(void) {
    std::lock_guard<std::recursive_mutex> guard(memLock);
    // The report's own file name is released before the report is written, so that a clean run
    // reports "No memory allocated." also with -mf.
    std::string file = mem_leak_file ? mem_leak_file : "debug.mem";
    SYS_MemFree(&mem_leak_file);
    if (mem_log_leak) SYS_MemInfo(file.c_str());
    errClear();
    while (mem_list) {
        mem_list_t* m = mem_list;
        mem_list = m->next;
        m->id = 0;
        free(m);
    }
    live.clear();
    mem_log_alloc = mem_log_leak = mem_assert_dfree = 0;
}

bool base_SystemMemory(unsigned long long* totalBytes, unsigned long long* freeBytes) {
#ifdef __EMSCRIPTEN__
    // In a page the program's memory is its whole machine: what it may grow to, and what of that
    // it has not taken yet.
    const unsigned long long max = emscripten_get_heap_max(), used = emscripten_get_heap_size();
    *totalBytes = max;
    *freeBytes = max > used ? max - used : 0;
    return true;
#else
    struct sysinfo si;
    if (sysinfo(&si) != 0) return false;
    const unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    *totalBytes = static_cast<unsigned long long>(si.totalram) * unit;
    *freeBytes = static_cast<unsigned long long>(si.freeram) * unit;
    return true;
#endif
}

int SYS_MemTotal(void) {
    errClear();
    unsigned long long total = 0, free = 0;
    if (!base_SystemMemory(&total, &free)) return 0;
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

int SYS_MemAvail(void) {
    errClear();
    unsigned long long total = 0, free = 0;
    if (!base_SystemMemory(&total, &free)) return 0;
    return free > INT_MAX ? INT_MAX : static_cast<int>(free);
}
