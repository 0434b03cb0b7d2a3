// Stand-ins for the parts of Base that processor detection calls (log, error code, options,
// clock and sleep), so that cpu.cpp can be tested on a simulated processor without the module.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace fake {
std::string& log();             // every line SYS_DbgPrintf wrote
std::set<std::string>& flags(); // option keys SYS_CfgGet reports as present
uint32_t& clock();              // the millisecond clock; SYS_Sleep advances it
int errorCode();                // the last-error code (not cleared by reading)
void reset();
} // namespace fake
