// Processor detection: vendor, family, model, stepping, instruction-set extensions, clock speed
// and a readable name, found once per process through CPUID and the time-stamp counter and kept
// in one static record. The options "disable-mmx" and its companions switch features off.
//
// The chip names come from a fixed table of processors up to the Athlon 64; anything newer is
// named "unknown <vendor> <family>. Generation CPU", and the processor's own brand string goes to
// the log on a line of its own.
#include "services.h"

#include <cstring>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace {

// The position of a row in cpu_vendors serves as the vendor number. vendorIndex returns it and
// cpu_name_t::vendor refers to it.
struct cpu_vendor_t {
    const char* text; // the 12-character CPUID vendor text
    const char* name; // short name
};

// The order is fixed by cpu_names, whose first column holds indexes into this array: 0 is Intel, 2
// is AMD, 7 is Transmeta. Add a new vendor at the end, since inserting or moving a row would
// attach chips to the wrong maker.
constexpr cpu_vendor_t cpu_vendors[] = {
    {"GenuineIntel", "Intel"},     {"UMC UMC UMC ", "UMC"},       {"AuthenticAMD", "AMD"},
    {"CyrixInstead", "Cyrix/VIA"}, {"NexGenDriven", "NexGen"},    {"CentaurHauls", "IDT/Centaur/VIA"},
    {"RiseRiseRise", "Rise"},      {"GenuineTMx86", "Transmeta"},
};

// The family and model here are the 4-bit base fields of the signature. cpu_BuildName consults the
// table only when both extended fields are zero, so a row cannot describe a chip that needs them.
struct cpu_name_t {
    int vendor, family, model;
    const char* name;
};

// The non-empty entries of the [vendor][family][model] chip table.
constexpr cpu_name_t cpu_names[] = {
    // Intel
    {0, 4, 0, "i486DX-25/33"},
    {0, 4, 1, "i486DX-50"},
    {0, 4, 2, "i486SX"},
    {0, 4, 3, "i486DX2"},
    {0, 4, 4, "i486SL"},
    {0, 4, 5, "i486SX2"},
    {0, 4, 7, "i486DX2"},
    {0, 4, 8, "i486DX4"},
    {0, 4, 9, "i486DX4"},
    {0, 5, 0, "Pentium P5 A-step"},
    {0, 5, 1, "Pentium P5"},
    {0, 5, 2, "Pentium P54C"},
    {0, 5, 3, "Pentium OverDrive P24T"},
    {0, 5, 4, "Pentium MMX P55C"},
    {0, 5, 7, "Pentium P54C (new)"},
    {0, 5, 8, "Pentium MMX P55C (new)"},
    {0, 6, 0, "PentiumPro A-step"},
    {0, 6, 1, "PentiumPro"},
    {0, 6, 3, "Pentium II Klamath/Pentium II OverDrive"},
    {0, 6, 5, "Celeron Covington/Pentium II Deschutes,Tonga/Pentium II Xeon"},
    {0, 6, 6, "Celeron A Mendocino/Pentium II Dixon"},
    {0, 6, 7, "Pentium III Katmai/Pentium III Xeon Tanner"},
    {0, 6, 8, "Celeron 2/Pentium III Coppermine,Geyserville"},
    {0, 6, 9, "Pentium M Banias"},
    {0, 6, 10, "Pentium III Xeon Cascades"},
    {0, 6, 11, "Celeron 2/Pentium III Tualatin"},
    {0, 7, 0, "Itanium Merced"},
    {0, 15, 1, "Pentium 4 Willamette"},
    {0, 15, 2, "Pentium 4/Celeron Northwood"},
    {0, 15, 3, "Pentium 4 Xeon/Celeron Foster"},
    // UMC
    {1, 4, 1, "486DX U5D"},
    {1, 4, 2, "486SX U5S"},
    // AMD
    {2, 4, 3, "486DX2"},
    {2, 4, 7, "486DX2"},
    {2, 4, 8, "486DX4/5x86"},
    {2, 4, 9, "486DX4"},
    {2, 4, 14, "5x86"},
    {2, 4, 15, "5x86/write-back"},
    {2, 5, 0, "K5 SSA5 (PR75,PR90,PR100)"},
    {2, 5, 1, "K5 5k86 (PR120,PR133)"},
    {2, 5, 2, "K5 5k86 (PR166)"},
    {2, 5, 3, "K5 5k86 (PR200)"},
    {2, 5, 6, "K6"},
    {2, 5, 7, "K6 Little Foot"},
    {2, 5, 8, "K6-2"},
    {2, 5, 9, "K6-III Chomper"},
    {2, 5, 13, "K6-2+/K6-III+ Sharptooth"},
    {2, 6, 1, "Athlon K7"},
    {2, 6, 2, "Athlon K75 Pluto,Orion"},
    {2, 6, 3, "Duron Spitfire"},
    {2, 6, 4, "Athlon Thunderbird"},
    {2, 6, 6, "Athlon MP/XP Palomino"},
    {2, 6, 7, "Duron MG Morgan"},
    {2, 6, 8, "Athlon MP/XP Thoroughbred"},
    {2, 6, 10, "Athlon MP/XP/XP-M Barton"},
    {2, 15, 4, "Athlon 64 Clawhammer"},
    {2, 15, 5, "Opteron Sledgehammer"},
    // Cyrix
    {3, 4, 4, "MediaGX"},
    {3, 4, 9, "5x86"},
    {3, 5, 0, "M1 test-sample"},
    {3, 5, 2, "6x86 M1"},
    {3, 5, 3, "6x86L M1"},
    {3, 5, 4, "GXm"},
    {3, 6, 0, "6x86MX M2/M-II"},
    {3, 6, 5, "Cyrix III Joshua (M2 core)"},
    // NexGen
    {4, 5, 0, "Nx586/Nx586FPU"},
    // Centaur
    {5, 5, 4, "WinChip C6"},
    {5, 5, 6, "Samuel"},
    {5, 5, 8, "WinChip 2 C6+,W2,W2A,W2B"},
    {5, 5, 9, "WinChip 3 W3"},
    {5, 5, 10, "WinChip 4 W4A"},
    {5, 6, 6, "Cyrix III Samuel (WinChip C5A core)"},
    {5, 6, 7, "C3 Samuel 2 (WinChip C5B core)/C3 Ezra"},
    {5, 6, 8, "C3 Ezra-T"},
    {5, 6, 9, "C3 Nehemiah"},
    // Rise
    {6, 5, 0, "mP6 iDragon 6401,6441 Kirin"},
    {6, 5, 1, "mP6 iDragon 6510 Lynx"},
    {6, 5, 8, "mP6 iDragon II"},
    {6, 5, 9, "mP6 iDragon II (new)"},
    // Transmeta
    {7, 5, 4, "Crusoe TM3x00,TM5x00"},
};

// ---- The real processor ----

#if defined(__x86_64__) || defined(__i386__)
// On 32-bit processors this is the test of flags bit 21; on x86-64 CPUID always exists.
bool realHasCpuid(void) {
    return __get_cpuid_max(0, nullptr) != 0;
}
// The registers are stored in the order EAX, EBX, ECX, EDX. A replacement probe must keep that
// order, because SYS_GetCPU reads the feature bits from regs[3].
void realCpuid(uint32_t leaf, uint32_t regs[4]) {
    __cpuid(leaf, regs[0], regs[1], regs[2], regs[3]);
}
uint64_t realTimeStamp(void) {
    return __rdtsc();
}
#else
// With this answer SYS_GetCPU gives up before it calls the other two functions, which exist here
// only to fill realProbe.
bool realHasCpuid(void) {
    return false;
}
void realCpuid(uint32_t, uint32_t regs[4]) {
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
}
uint64_t realTimeStamp(void) {
    return 0;
}
#endif

constexpr cpu_probe_t realProbe = {realHasCpuid, realCpuid, realTimeStamp};
// Never null: cpu_SetProbe puts the real probe back when it is given null, so callers use it
// without a check.
const cpu_probe_t* probe = &realProbe;

// SYS_GetCPU hands out the address of this record, so its callers all share it and see later
// changes.
SYS_CPU_t cpu;
bool detected = false;

// Only an exact match of the whole text counts. A null text is treated as empty, matches no row
// and gives -1.
int vendorIndex(const char* vendorText) {
    std::string_view v(vendorText ? vendorText : "");
    for (size_t i = 0; i < std::size(cpu_vendors); i++)
        if (v == cpu_vendors[i].text) return static_cast<int>(i);
    return -1;
}

// Mean of five 50 ms measurements of the time-stamp counter against the millisecond clock, MHz.
float measureSpeed(void) {
    // Blocks the caller for about a quarter of a second, which is one reason the result is kept.
    float speed = 0.0f;
    for (int i = 0; i < 5; i++) {
        // The counter is read before the clock at both ends, so the two intervals cover nearly the
        // same stretch of time.
        uint64_t c0 = probe->timeStamp();
        uint32_t t0 = base_timeGetTime();
        SYS_Sleep(50);
        uint64_t c1 = probe->timeStamp();
        uint32_t t1 = base_timeGetTime();
        // Unsigned subtraction stays right even when the millisecond clock wraps around between
        // the two readings.
        uint32_t ms = t1 - t0;
        if (ms == 0) ms = 1; // a clock that did not move must not divide by zero
        double cycles = static_cast<double>(c1 - c0);
        // The factors 1000.0 and 0.001 cancel out, leaving cycles per millisecond divided by 1000.
        // For example, 120,000,000 cycles in 50 ms give 2,400,000 per ms, which is 2400 MHz.
        speed += static_cast<float>(cycles / (ms * 1000.0 * 0.001) * 0.001);
    }
    return speed * 0.2f;
}

// The processor's brand string (CPUID 0x80000002 to 0x80000004) without surrounding spaces.
void brandString(char out[49]) {
    // Each of the three leaves yields 16 bytes, 48 in total. The caller must first check that the
    // processor supports leaf 0x80000004.
    uint32_t regs[12];
    for (uint32_t i = 0; i < 3; i++)
        probe->cpuid(0x80000002u + i, regs + 4 * i);
    memcpy(out, regs, 48);
    // The processor may use all 48 bytes, so the end is set here. It also stops the two trimming
    // loops when the text is nothing but spaces.
    out[48] = '\0';
    const char* p = out;
    while (*p == ' ')
        p++;
    size_t len = strlen(p);
    while (len > 0 && p[len - 1] == ' ')
        len--;
    // Source and target overlap when leading spaces are skipped, which memcpy does not allow.
    memmove(out, p, len);
    out[len] = '\0';
}

void logUnknown(const char* vendorText, const cpu_signature_t& sig) {
    SYS_DbgPrintf("[cpu] unknown %s CPU:\n", cpu_VendorShortName(vendorText));
    SYS_DbgPrintf("[cpu] Vendor:   %s\n", vendorText);
    SYS_DbgPrintf("[cpu] Type:     %d\n", sig.type);
    SYS_DbgPrintf("[cpu] Family:   %d (ext: %d)\n", sig.family, sig.extFamily);
    SYS_DbgPrintf("[cpu] Model:    %d (ext: %d)\n", sig.model, sig.extModel);
    SYS_DbgPrintf("[cpu] Stepping: %d\n", sig.stepping);
}

// Options can only clear a flag, never set one. This has to run after both feature leaves are
// read, since the extended leaf could otherwise set MMX again.
void applyDisableOptions(void) {
    struct option_t {
        const char* key;
        // A pointer to member lets one loop clear whichever field the row names.
        int SYS_CPU_t::*flag;
    };
    static constexpr option_t options[] = {
        {"disable-mmx", &SYS_CPU_t::MMX},      {"disable-mmxext", &SYS_CPU_t::MMXext},
        {"disable-sse", &SYS_CPU_t::SSE},      {"disable-sse2", &SYS_CPU_t::SSE2},
        {"disable-3dnow", &SYS_CPU_t::_3DNow}, {"disable-3dnowext", &SYS_CPU_t::_3DNowExt},
    };
    for (const auto& o : options)
        if (SYS_CfgGet(o.key, SYS_CFG_FLAG) > 0) cpu.*o.flag = 0;
}

// Called after the options are applied, so the log shows the features left in use, not everything
// the processor reports.
void logFeatures(void) {
    char line[128] = "[cpu]  - ";
    const struct {
        int value;
        const char* tag;
    } flags[] = {{cpu.MMX, "[mmx] "},   {cpu.MMXext, "[mmx2] "},  {cpu.SSE, "[sse] "},
                 {cpu.SSE2, "[sse2] "}, {cpu._3DNow, "[3dnow] "}, {cpu._3DNowExt, "[3dnowext]"}};
    bool any = false;
    for (const auto& f : flags) {
        if (!f.value) continue;
        // The bound is the room left in the line, less one byte for the terminator that strncat
        // adds.
        strncat(line, f.tag, sizeof line - strlen(line) - 1);
        any = true;
    }
    if (!any) strncat(line, "instruction set extensions not found.", sizeof line - strlen(line) - 1);
    SYS_DbgPrintf("%s\n", line);
}

} // namespace

// For example, 0x000306A9 gives stepping 9, model 10, family 6, type 0, extended model 3 and
// extended family 0. The extended fields are kept apart and not merged into model or family.
cpu_signature_t cpu_DecodeSignature(uint32_t eax) {
    cpu_signature_t s;
    s.stepping = static_cast<int>(eax & 0xF);
    s.model = static_cast<int>((eax >> 4) & 0xF);
    s.family = static_cast<int>((eax >> 8) & 0xF);
    s.type = static_cast<int>((eax >> 12) & 0x3);
    s.extModel = static_cast<int>((eax >> 16) & 0xF);
    s.extFamily = static_cast<int>((eax >> 20) & 0xFF);
    return s;
}

// Returns an empty text rather than null for an unknown vendor, so the result can go straight into
// a %s format.
const char* cpu_VendorShortName(const char* vendorText) {
    int v = vendorIndex(vendorText);
    return v < 0 ? "" : cpu_vendors[v].name;
}

// Returns 1 only for a chip found in the table. A result of 0 can still come with text: a known
// vendor gets the "unknown" wording, while an unknown vendor leaves the buffer empty. Long names
// are cut to outSize.
int cpu_BuildName(char* out, size_t outSize, const char* vendorText, const cpu_signature_t& sig,
                  const char* speedText) {
    if (!out || outSize == 0) return 0;
    out[0] = '\0';
    int v = vendorIndex(vendorText);
    if (v < 0) return 0;
    if (!speedText) speedText = "";
    // Without this test a newer chip would take an old name: Intel family 6, model 10 with
    // extended model 3 would match "Pentium III Xeon Cascades". It becomes "unknown Intel 6.
    // Generation CPU" instead.
    if (sig.extFamily == 0 && sig.extModel == 0) {
        for (const auto& n : cpu_names) {
            if (n.vendor == v && n.family == sig.family && n.model == sig.model) {
                snprintf(out, outSize, "%s %s%s", cpu_vendors[v].name, n.name, speedText);
                return 1;
            }
        }
    }
    snprintf(out, outSize, "unknown %s %d. Generation CPU%s", cpu_vendors[v].name, sig.family, speedText);
    return 0;
}

// Results already detected stay valid after the switch. Call cpu_Forget as well to have SYS_GetCPU
// ask the new probe.
void cpu_SetProbe(const cpu_probe_t* p) {
    probe = p ? p : &realProbe;
}

// Clears the shared record in place, so pointers obtained earlier read zeros until the next
// SYS_GetCPU fills it again.
void cpu_Forget(void) {
    detected = false;
    memset(&cpu, 0, sizeof cpu);
}

SYS_CPU_t* SYS_GetCPU(void) {
    errClear();
    // Disable options added after the first successful call have no effect until cpu_Forget.
    if (detected) return &cpu;
    // This failure is not remembered, so each later call asks the probe again.
    if (!probe->hasCpuid()) {
        SYS_DbgPrintf("[cpu] This processor dosent have CPUID instruction.\n");
        return fail(SYS_ERR_NO_CPUID, nullptr);
    }
    // Fields are filled only when their leaf exists, and MMX and MMXext are later combined with
    // |=, so everything must start at zero.
    memset(&cpu, 0, sizeof cpu);
    SYS_DbgPrintf("[cpu] --- CPU\n");

    uint32_t regs[4];
    probe->cpuid(0, regs);
    uint32_t maxLeaf = regs[0];
    char vendor[13];
    memcpy(vendor, &regs[1], 4); // EBX, EDX, ECX
    memcpy(vendor + 4, &regs[3], 4);
    memcpy(vendor + 8, &regs[2], 4);
    vendor[12] = '\0';

    probe->cpuid(0x80000000u, regs);
    uint32_t maxExtLeaf = regs[0];

    if (maxLeaf >= 1) {
        probe->cpuid(1, regs);
        cpu_signature_t sig = cpu_DecodeSignature(regs[0]);
        uint32_t edx = regs[3];
        // Family 15 is replaced by the extended family plus 8: extended family 0 gives Type 8.
        // Other families are stored unchanged. The name lookup works from sig, not from this
        // value.
        cpu.Type = sig.family == 15 ? sig.extFamily + 8 : sig.family;
        cpu.Model = sig.model;
        cpu.Stepping = sig.stepping;
        cpu.TSC = (edx >> 4) & 1;
        cpu.MMX = (edx >> 23) & 1;
        cpu.SSE = (edx >> 25) & 1;
        cpu.SSE2 = (edx >> 26) & 1;

        char speedText[64] = "";
        // Without a time-stamp counter Speed stays 0 and the name carries no speed.
        if (cpu.TSC) {
            cpu.Speed = measureSpeed();
            snprintf(speedText, sizeof speedText, " %.2f MHz", static_cast<double>(cpu.Speed));
        }
        bool known = cpu_BuildName(cpu.name, sizeof cpu.name, vendor, sig, speedText) != 0;
        // An unknown vendor is not logged in detail here; its name in the record stays empty.
        if (!known && vendorIndex(vendor) >= 0) logUnknown(vendor, sig);
        SYS_DbgPrintf("[cpu] %s (%d:%d:%d)\n", cpu.name, cpu.Type, cpu.Model, cpu.Stepping);
        if (maxExtLeaf >= 0x80000004u && maxExtLeaf < 0x8000ffffu) {
            char brand[49];
            brandString(brand);
            SYS_DbgPrintf("[cpu] Brand: %s\n", brand);
        }
    }

    // The upper limit rejects values that are not extended leaf numbers, which a processor without
    // these leaves may return.
    if (maxExtLeaf > 0x80000000u && maxExtLeaf < 0x8000ffffu) {
        probe->cpuid(0x80000001u, regs);
        uint32_t edx = regs[3];
        // Combined with |= so that MMX reported by leaf 1 is kept when the extended leaf does not
        // repeat it.
        cpu.MMX |= (edx >> 23) & 1;
        cpu.MMXext |= (edx >> 22) & 1;
        cpu._3DNow = (edx >> 31) & 1;
        cpu._3DNowExt = (edx >> 30) & 1;
    }

    applyDisableOptions();
    logFeatures();
    detected = true;
    // The calls made on the way may have set the last error, and success must leave it clear.
    errClear();
    return &cpu;
}
