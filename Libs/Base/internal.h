// What Base's own units share: the exported declarations and a few internal helpers.
#pragma once

#define GLIDER_BASE_INTERNAL 1
#include "Base.h"
#include "fail.h"

#include <cstdint>

// The multimedia-timer stand-in: monotonic milliseconds as an unsigned 32-bit value that wraps.
uint32_t base_timeGetTime(void);

// ---- Shared by the frame, log, memory, option, file and string units ----------------------------

// The function-list lookup handed to every module's dllInit (module.cpp): the proc of the first
// entry named exactly `name`, or empty. Reads only the constant table; touches no error state.
void* GetProc(const char* name);

// Forgets the module list after SYS_MemDone released its records (dl.cpp), so that Base can be
// started again in the same process; the libraries themselves stay loaded.
void base_DlForget(void);
// Releases the module record of `handle` without closing the library (Base's own record at its
// stop: Base cannot close itself, and the leak report should name only modules left open).
void base_DlReleaseRecord(dlLib handle);

// The platform's loader (dl_loader.cpp: dlopen; dl_linked.cpp: modules linked into the program).
// Opens a library by the system's name; on failure *err holds the platform's error number (ENOENT
// exactly when there is no such library).
dlLib base_LoaderOpen(const char* name, int* err);
// The address of `name` in an open library; empty when it has none.
void* base_LoaderSymbol(dlLib handle, const char* name);
// Releases an open library; false when the platform refuses.
bool base_LoaderClose(dlLib handle);

// The machine's memory in bytes, all of it and what is free (mem.cpp); false when the system
// does not say.
bool base_SystemMemory(unsigned long long* totalBytes, unsigned long long* freeBytes);

// Leading digits of a text, optionally signed, as an int (saturated); 0 when there are none.
int base_atoi(const char* s);

// ASCII case-insensitive comparison of the first n characters (independent of the locale).
bool base_strnieq(const char* a, const char* b, size_t n);
