// Processor detection. (Being completed.)
#include "internal.h"

SYS_CPU_t* SYS_GetCPU(void) {
    static SYS_CPU_t cpu;
    errClear();
    return &cpu;
}
