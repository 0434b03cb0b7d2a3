// Internals shared by Base's service units (threads, mutexes, processor detection) and the seams
// through which their tests reach them. Nothing here is exported from the module.
#pragma once

#include "internal.h"

#include <cstddef>
#include <cstdint>

// ---- Threads and mutexes (thread.cpp, mutex.cpp) ------------------------------------------------

// 1 once thread support found that the platform offers try-lockable critical sections; decides
// which kind of block SYS_MutexCreate describes (both kinds are recursive POSIX mutexes here).
extern int SYS_HaveCS;

// ---- Processor (cpu.cpp) ------------------------------------------------------------------------

// The processor instructions detection uses, as a record of function pointers so that tests can
// stand in a processor of their own. The default record runs CPUID and RDTSC.
struct cpu_probe_t {
    bool (*hasCpuid)(void);                         // does the CPUID instruction exist?
    void (*cpuid)(uint32_t leaf, uint32_t regs[4]); // EAX, EBX, ECX, EDX of one leaf
    uint64_t (*timeStamp)(void);                    // the time-stamp counter
};

// The processor's signature fields as CPUID function 1 reports them in EAX.
struct cpu_signature_t {
    int stepping;  // bits 0-3
    int model;     // bits 4-7
    int family;    // bits 8-11
    int type;      // bits 12-13
    int extModel;  // bits 16-19
    int extFamily; // bits 20-27
};

cpu_signature_t cpu_DecodeSignature(uint32_t eax);

// Short vendor name for the 12-character CPUID vendor text; empty when the vendor is not tabled.
const char* cpu_VendorShortName(const char* vendorText);

// Builds the readable processor name into out (always terminated): "<vendor> <chip><speed>" for a
// tabled chip, "unknown <vendor> <family>. Generation CPU<speed>" otherwise, and an empty text
// for a vendor that is not tabled. A chip is tabled only when its extended family and extended
// model are 0, so that today's processors do not borrow the name of an old one whose low model
// bits they share. Returns 1 for a tabled chip, 0 otherwise. Touches no state.
int cpu_BuildName(char* out, size_t outSize, const char* vendorText, const cpu_signature_t& sig,
                  const char* speedText);

// Test seams: use another processor record (nullptr restores the real one) and forget the
// detected description so that the next SYS_GetCPU detects again.
void cpu_SetProbe(const cpu_probe_t* probe);
void cpu_Forget(void);
