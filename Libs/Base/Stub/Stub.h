// The module stub: what every module loaded through Base's module loader compiles in, so that it
// can call Base without linking against it. It holds one function-pointer variable per Base
// function, under the function's own name and with its signature, filled by dllInit. After that,
// module code calls SYS_MemGet, errSetLastError, SYS_DbgPrintf and the rest as ordinary functions.
//
// The variables are module-private (hidden): a visible data symbol named like one of Base's
// functions could be bound to that function by the dynamic linker.
#pragma once

#include "Base.h"

#ifdef GLIDER_LINKED_MODULES
// Linked into one program with Base (the web build): the module calls Base's functions
// themselves, and there is no dllInit to fill anything.
#define X(ret, name, params) GLIDER_API ret name params;
BASE_LISTED_FUNCTIONS(X)
#undef X
#else
#define X(ret, name, params)                                                                                 \
    typedef ret(*name##_fn) params;                                                                          \
    extern "C" name##_fn name;
BASE_LISTED_FUNCTIONS(X)
BASE_STUB_EXTRA_FUNCTIONS(X)
#undef X

// Called once by Base's SYS_DlOpen with its by-name lookup; fills every variable above. A name
// Base does not offer leaves its variable empty (SYS_DbgLogName always, SYS_FilePutStr because it
// is not asked for).
GLIDER_API void dllInit(SYS_GetProc_t getProc);
#endif

#include "fail.h"
