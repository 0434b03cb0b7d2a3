// Processor naming and detection on simulated processors: Base's cpu.cpp compiled into this
// program, asked through a processor record of the test's own (CPUID answers, time-stamp
// counter) with a simulated clock, so names, speeds and flags are exact.
#include "fake_base.h"
#include "services.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// ---- The pure name builder ----

TEST(CpuName, BuiltFromVendorFamilyAndModel) {
    struct Case {
        const char* vendor;
        uint32_t signature; // CPUID 1 EAX
        const char* speed;
        const char* name;
        // 1 if the table has an entry for the model, 0 if the name is a general one or empty.
        int known;
    };
    // The speed text is appended as given, with its own leading space, so an empty one adds
    // nothing. In a signature such as 0x683 the digits from the right are stepping 3, model 8 and
    // family 6.
    const Case cases[] = {
        {"GenuineIntel", 0x00000683, " 866.43 MHz",
         "Intel Celeron 2/Pentium III Coppermine,Geyserville 866.43 MHz", 1},
        {"GenuineIntel", 0x00000F24, "", "Intel Pentium 4/Celeron Northwood", 1},                // family 15
        {"AuthenticAMD", 0x00000F48, " 2000.00 MHz", "AMD Athlon 64 Clawhammer 2000.00 MHz", 1}, // family 15
        {"AuthenticAMD", 0x00000585, "", "AMD K6-2", 1},
        {"CentaurHauls", 0x00000698, "", "IDT/Centaur/VIA C3 Nehemiah", 1},
        {"GenuineTMx86", 0x00000543, "", "Transmeta Crusoe TM3x00,TM5x00", 1},
        {"UMC UMC UMC ", 0x00000412, "", "UMC 486DX U5D", 1},
        {"CyrixInstead", 0x00000652, "", "Cyrix/VIA Cyrix III Joshua (M2 core)", 1},
        {"NexGenDriven", 0x00000500, "", "NexGen Nx586/Nx586FPU", 1},
        {"RiseRiseRise", 0x00000590, "", "Rise mP6 iDragon II (new)", 1},
        {"GenuineIntel", 0x00000700, "", "Intel Itanium Merced", 1},
        // Not in the table: a model without an entry, today's processors (extended model or
        // family set, whatever their low model bits), a family-15 model without an entry.
        {"GenuineIntel", 0x00000642, " 500.00 MHz", "unknown Intel 6. Generation CPU 500.00 MHz", 0},
        {"GenuineIntel", 0x000906A3, " 2995.20 MHz", "unknown Intel 6. Generation CPU 2995.20 MHz", 0},
        {"AuthenticAMD", 0x00A20F12, "", "unknown AMD 15. Generation CPU", 0},
        {"AuthenticAMD", 0x00800F44, "", "unknown AMD 15. Generation CPU", 0},
        {"GenuineIntel", 0x00000F61, "", "unknown Intel 15. Generation CPU", 0},
        // A vendor that is not tabled gives no name at all.
        {"HygonGenuine", 0x00900F02, " 1.00 MHz", "", 0},
    };
    for (const auto& c : cases) {
        char name[255];
        // Filled with 'x' so that a missing terminator shows up, and so that the vendor without a
        // table must really store an empty text.
        memset(name, 'x', sizeof name);
        int known = cpu_BuildName(name, sizeof name, c.vendor, cpu_DecodeSignature(c.signature), c.speed);
        EXPECT_STREQ(name, c.name) << c.vendor << " " << std::hex << c.signature;
        EXPECT_EQ(known, c.known) << c.name;
    }
}

TEST(CpuName, CutToTheBufferAndAlwaysTerminated) {
    // Ten bytes hold nine characters and the terminator, which leaves "Intel Cel".
    char name[10];
    cpu_BuildName(name, sizeof name, "GenuineIntel", cpu_DecodeSignature(0x683), " 866.43 MHz");
    EXPECT_STREQ(name, "Intel Cel");
    // A null buffer is refused with 0, although this model is in the table.
    EXPECT_EQ(cpu_BuildName(nullptr, 10, "GenuineIntel", cpu_DecodeSignature(0x683), ""), 0);
}

TEST(CpuName, SignatureFields) {
    // The fields from the low end: bits 0-3 are B, 4-7 are 6, 8-11 are F, 12-13 are 3, 16-19 are 9
    // and 20-27 are FA. Each has its own value here, so swapped fields would be noticed. The
    // extended parts stay separate and are not added to family or model.
    cpu_signature_t s = cpu_DecodeSignature(0x0FA93F6Bu);
    EXPECT_EQ(s.stepping, 0xB);
    EXPECT_EQ(s.model, 0x6);
    EXPECT_EQ(s.family, 0xF);
    EXPECT_EQ(s.type, 0x3);
    EXPECT_EQ(s.extModel, 0x9);
    EXPECT_EQ(s.extFamily, 0xFA);
}

// ---- Detection on a simulated processor ----

struct SimCpu {
    // Must have at least 12 characters, because simCpuid copies three pieces of four bytes without
    // looking for an end.
    const char* vendor;
    uint32_t maxLeaf;
    uint32_t signature;
    uint32_t edx1;     // CPUID 1 EDX
    uint32_t maxExt;   // CPUID 0x80000000 EAX
    uint32_t edxExt1;  // CPUID 0x80000001 EDX
    const char* brand; // 48 characters at most
    // Divided by 1000 this is the speed in MHz: 866430 stands for 866.43 MHz.
    uint64_t cyclesPerMs;
};

// Feature bits in EDX of CPUID 1. MMX has the same bit in CPUID 0x80000001, so it is used for
// edxExt1 too.
constexpr uint32_t TSC = 1u << 4, MMX = 1u << 23, SSE = 1u << 25, SSE2 = 1u << 26;
// These bits belong to EDX of CPUID 0x80000001 and go into edxExt1 only.
constexpr uint32_t MMXEXT = 1u << 22, NOW3D = 1u << 31, NOW3DEXT = 1u << 30;

// The probe functions take no context argument, so the processor they imitate is kept in these
// globals. sim must be set before the first probe call that reads it, which detect() takes care
// of.
const SimCpu* sim = nullptr;
bool simHasCpuid = true;
// Lets a test see whether the processor was asked again.
int cpuidCalls = 0;

bool simHas(void) {
    return simHasCpuid;
}
void simCpuid(uint32_t leaf, uint32_t r[4]) {
    cpuidCalls++;
    // r holds EAX, EBX, ECX and EDX in that order. Clearing it first makes a leaf that is not
    // simulated answer with zeros.
    r[0] = r[1] = r[2] = r[3] = 0;
    if (leaf == 0) {
        r[0] = sim->maxLeaf;
        // CPUID 0 returns the vendor text in EBX, EDX, ECX, hence the indexes 1, 3, 2: "Genu",
        // "ineI", "ntel".
        memcpy(&r[1], sim->vendor, 4);
        memcpy(&r[3], sim->vendor + 4, 4);
        memcpy(&r[2], sim->vendor + 8, 4);
    } else if (leaf == 1) {
        r[0] = sim->signature;
        r[3] = sim->edx1;
    } else if (leaf == 0x80000000u) {
        r[0] = sim->maxExt;
    } else if (leaf == 0x80000001u) {
        r[3] = sim->edxExt1;
    } else if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
        char part[16] = {};
        // The brand text is spread over three leaves of 16 bytes each. A text of 33 characters
        // gives 16, 16 and 1, and the rest of the last part stays zero. The length check keeps the
        // copy from starting behind the end of a short text.
        size_t from = (leaf - 0x80000002u) * 16, len = strlen(sim->brand);
        if (from < len) memcpy(part, sim->brand + from, std::min<size_t>(16, len - from));
        memcpy(r, part, 16);
    }
}
uint64_t simTimeStamp(void) {
    // The counter is computed from the simulated clock, so it moves only when that clock does and
    // a measured speed is exact. Over 50 ms at 866430 cycles per ms it grows by 43321500, which is
    // 866.43 MHz.
    return static_cast<uint64_t>(fake::clock()) * sim->cyclesPerMs;
}

const cpu_probe_t simProbe = {simHas, simCpuid, simTimeStamp};

class CpuDetect : public ::testing::Test {
  protected:
    // Also called by hand inside loops, so it has to bring back the full starting state.
    // cpu_Forget drops the kept result; without it SYS_GetCPU would return the processor of an
    // earlier case.
    void SetUp() override {
        fake::reset();
        cpu_Forget();
        cpu_SetProbe(&simProbe);
        simHasCpuid = true;
        cpuidCalls = 0;
    }
    void TearDown() override {
        // Takes the simulated probe out again and drops the description made with it, so neither
        // reaches a later test.
        cpu_SetProbe(nullptr);
        cpu_Forget();
    }
    // Only the address of c is kept, so the object must live as long as the probe may be asked. It
    // is set before SYS_GetCPU because detection reads it at once.
    SYS_CPU_t* detect(const SimCpu& c) {
        sim = &c;
        return SYS_GetCPU();
    }
};

TEST_F(CpuDetect, SimulatedProcessorsAreDescribed) {
    struct Case {
        SimCpu cpu;
        const char* nameLine;
        const char* features;
        int type, mmx, mmxext, sse, sse2, now, nowext;
    };
    // For family 15 the expected Type is 8 plus the extended family: 0xF24 gives 8 and 0x00A20F12,
    // with extended family 10, gives 18. The model in the log line is the low four bits alone. The
    // Athlon row reports MMX only in the extended leaf, and the feature must still be found there.
    const Case cases[] = {
        {{"GenuineIntel", 2, 0x683, TSC | MMX | SSE, 0x80000000u, 0, "", 866430},
         "[cpu] Intel Celeron 2/Pentium III Coppermine,Geyserville 866.43 MHz (6:8:3)\n",
         "[cpu]  - [mmx] [sse] \n",
         6,
         1,
         0,
         1,
         0,
         0,
         0},
        // family 15 with extended family 0: Type 8, named from the family-15 row
        {{"GenuineIntel", 2, 0xF24, TSC | MMX | SSE | SSE2, 0x80000004u, 0,
          "      Intel(R) Pentium(R) 4 CPU 2.40GHz", 2400000},
         "[cpu] Intel Pentium 4/Celeron Northwood 2400.00 MHz (8:2:4)\n",
         "[cpu]  - [mmx] [sse] [sse2] \n",
         8,
         1,
         0,
         1,
         1,
         0,
         0},
        {{"AuthenticAMD", 1, 0xF48, TSC | SSE | SSE2, 0x80000018u, MMX | MMXEXT | NOW3D | NOW3DEXT,
          "AMD Athlon(tm) 64 Processor 3200+", 2000000},
         "[cpu] AMD Athlon 64 Clawhammer 2000.00 MHz (8:4:8)\n",
         "[cpu]  - [mmx] [mmx2] [sse] [sse2] [3dnow] [3dnowext]\n",
         8,
         1,
         1,
         1,
         1,
         1,
         1},
        // without a time-stamp counter: no speed
        {{"GenuineIntel", 1, 0x543, MMX, 0, 0, "", 0},
         "[cpu] Intel Pentium MMX P55C (5:4:3)\n",
         "[cpu]  - [mmx] \n",
         5,
         1,
         0,
         0,
         0,
         0,
         0},
        {{"GenuineIntel", 1, 0x435, 0, 0, 0, "", 0},
         "[cpu] Intel i486DX2 (4:3:5)\n",
         "[cpu]  - instruction set extensions not found.\n",
         4,
         0,
         0,
         0,
         0,
         0,
         0},
        // a processor of today
        {{"AuthenticAMD", 16, 0x00A20F12, TSC | MMX | SSE | SSE2, 0x80000023u, MMX | MMXEXT,
          "AMD Ryzen 7 5800X 8-Core Processor", 3800000},
         "[cpu] unknown AMD 15. Generation CPU 3800.00 MHz (18:1:2)\n",
         "[cpu]  - [mmx] [mmx2] [sse] [sse2] \n",
         18,
         1,
         1,
         1,
         1,
         0,
         0},
        // a vendor that is not tabled: no name
        {{"HygonGenuine", 13, 0x00900F02, TSC | SSE2, 0x80000001u, 0, "", 1000},
         "[cpu]  (17:0:2)\n",
         "[cpu]  - [sse2] \n",
         17,
         0,
         0,
         0,
         1,
         0,
         0},
    };
    for (const auto& c : cases) {
        // Several processors share one test, so each row gets a fresh state. If an assertion ends
        // the test early, the framework still calls TearDown itself.
        SetUp();
        SYS_CPU_t* cpu = detect(c.cpu);
        ASSERT_NE(cpu, nullptr) << c.nameLine;
        EXPECT_EQ(fake::errorCode(), 0);
        const std::string& log = fake::log();
        // rfind with start 0 can match only at the beginning, so this checks that the log starts
        // with the heading.
        EXPECT_EQ(log.rfind("[cpu] --- CPU\n", 0), 0u) << log;
        EXPECT_NE(log.find(c.nameLine), std::string::npos) << log;
        EXPECT_NE(log.find(c.features), std::string::npos) << log;
        EXPECT_EQ(cpu->Type, c.type) << c.nameLine;
        EXPECT_EQ(cpu->MMX, c.mmx) << c.nameLine;
        EXPECT_EQ(cpu->MMXext, c.mmxext) << c.nameLine;
        EXPECT_EQ(cpu->SSE, c.sse) << c.nameLine;
        EXPECT_EQ(cpu->SSE2, c.sse2) << c.nameLine;
        EXPECT_EQ(cpu->_3DNow, c.now) << c.nameLine;
        EXPECT_EQ(cpu->_3DNowExt, c.nowext) << c.nameLine;
        EXPECT_EQ(cpu->TSC, (c.cpu.edx1 & TSC) ? 1 : 0);
        EXPECT_EQ(cpu->AltiVec, 0);
        // Cycles per ms divided by 1000 give MHz. Without a time-stamp counter nothing can be
        // measured and the speed stays 0.
        EXPECT_FLOAT_EQ(cpu->Speed, (c.cpu.edx1 & TSC) ? c.cpu.cyclesPerMs / 1000.0f : 0.0f);
        size_t brand = log.find("[cpu] Brand: ");
        // The text needs all the leaves up to 0x80000004, so a processor with a lower limit must
        // log no brand line.
        if (c.cpu.maxExt >= 0x80000004u) {
            std::string trimmed = c.cpu.brand;
            // Some processors pad the brand on the left, and the log is expected without that
            // padding. The six spaces before "Intel(R) Pentium(R) 4" are such a case.
            trimmed.erase(0, trimmed.find_first_not_of(' '));
            EXPECT_NE(log.find("[cpu] Brand: " + trimmed + "\n"), std::string::npos) << log;
        } else {
            EXPECT_EQ(brand, std::string::npos) << "no brand string below CPUID 0x80000004\n" << log;
        }
        TearDown();
    }
}

TEST_F(CpuDetect, UnknownChipIsLoggedInDetail) {
    // Signature 0x000906A3 splits into stepping 3, model 10, family 6 and extended model 9. The
    // family and the low model bits alone could look like an older chip, so the extended model has
    // to keep it out of the table.
    const SimCpu alder = {"GenuineIntel",
                          32,
                          0x000906A3,
                          TSC | MMX | SSE | SSE2,
                          0x80000008u,
                          0,
                          "12th Gen Intel(R) Core(TM) i7-12700",
                          2995200};
    SYS_CPU_t* cpu = detect(alder);
    ASSERT_NE(cpu, nullptr);
    EXPECT_STREQ(cpu->name, "unknown Intel 6. Generation CPU 2995.20 MHz");
    EXPECT_EQ(cpu->Model, 10);
    // The pieces join into one text, so the lines must follow each other in exactly this order
    // with nothing between them.
    EXPECT_NE(fake::log().find("[cpu] unknown Intel CPU:\n"
                               "[cpu] Vendor:   GenuineIntel\n"
                               "[cpu] Type:     0\n"
                               "[cpu] Family:   6 (ext: 0)\n"
                               "[cpu] Model:    10 (ext: 9)\n"
                               "[cpu] Stepping: 3\n"
                               "[cpu] unknown Intel 6. Generation CPU 2995.20 MHz (6:10:3)\n"
                               "[cpu] Brand: 12th Gen Intel(R) Core(TM) i7-12700\n"),
              std::string::npos)
        << fake::log();
}

TEST_F(CpuDetect, ProcessorWithoutCpuidGivesError100) {
    // Set after SetUp, which turns it on, and before detect. The next SetUp turns it on again.
    simHasCpuid = false;
    const SimCpu any = {"GenuineIntel", 1, 0x435, 0, 0, 0, "", 0};
    EXPECT_EQ(detect(any), nullptr);
    EXPECT_EQ(fake::errorCode(), SYS_ERR_NO_CPUID);
    EXPECT_EQ(fake::log(), "[cpu] This processor dosent have CPUID instruction.\n");
    // The instruction must not be tried at all where it is missing, not even for the vendor.
    EXPECT_EQ(cpuidCalls, 0);
}

TEST_F(CpuDetect, DisableOptionsClearTheirFeature) {
    // Both feature words are filled, so all six features are on before an option is applied.
    const SimCpu all = {"AuthenticAMD",
                        1,
                        0xF48,
                        TSC | MMX | SSE | SSE2,
                        0x80000001u,
                        MMX | MMXEXT | NOW3D | NOW3DEXT,
                        "",
                        1000};
    struct Case {
        const char* option;
        // A pointer to member lets one loop check a different field for each option.
        int SYS_CPU_t::*flag;
        const char* tag;
    };
    // The last tag has no space behind it because the feature line ends right after it, while the
    // others are followed by one.
    const Case cases[] = {
        {"disable-mmx", &SYS_CPU_t::MMX, "[mmx] "},
        {"disable-mmxext", &SYS_CPU_t::MMXext, "[mmx2] "},
        {"disable-sse", &SYS_CPU_t::SSE, "[sse] "},
        {"disable-sse2", &SYS_CPU_t::SSE2, "[sse2] "},
        {"disable-3dnow", &SYS_CPU_t::_3DNow, "[3dnow] "},
        {"disable-3dnowext", &SYS_CPU_t::_3DNowExt, "[3dnowext]"},
    };
    for (const auto& c : cases) {
        SetUp();
        // Must come after SetUp and before detect: the first detection is kept, so an option added
        // later would not change the result.
        fake::flags().insert(c.option);
        SYS_CPU_t* cpu = detect(all);
        ASSERT_NE(cpu, nullptr);
        EXPECT_EQ(cpu->*c.flag, 0) << c.option;
        int set = cpu->MMX + cpu->MMXext + cpu->SSE + cpu->SSE2 + cpu->_3DNow + cpu->_3DNowExt;
        // Six features less the disabled one. This catches an option that also takes a related
        // feature away, such as SSE2 along with SSE.
        EXPECT_EQ(set, 5) << c.option << ": only its own feature goes";
        size_t at = fake::log().find("[cpu]  - ");
        ASSERT_NE(at, std::string::npos);
        // The search starts at the feature line, so text logged earlier cannot count as a match.
        std::string features = fake::log().substr(at);
        EXPECT_EQ(features.find(c.tag), std::string::npos) << c.option << ": " << features;
        TearDown();
    }
}

TEST_F(CpuDetect, DetectedOnceThenKept) {
    const SimCpu p3 = {"GenuineIntel", 2, 0x683, TSC | MMX | SSE, 0x80000000u, 0, "", 866430};
    SYS_CPU_t* first = detect(p3);
    ASSERT_NE(first, nullptr);
    // Taken after the first detection, to compare with the counts after the second call.
    int calls = cpuidCalls;
    uint32_t clock = fake::clock();
    // The clock starts at 1000 and the measurements move it on by 5 * 50 = 250, to 1250.
    EXPECT_EQ(clock, 1000u + 5 * 50) << "five 50 ms measurements";
    // Emptied so that anything found below must come from the second call.
    fake::log().clear();
    // The same address comes back, with no new CPUID calls, no time spent measuring and no log
    // text.
    EXPECT_EQ(SYS_GetCPU(), first);
    EXPECT_EQ(cpuidCalls, calls);
    EXPECT_EQ(fake::clock(), clock);
    EXPECT_TRUE(fake::log().empty());
}

} // namespace
