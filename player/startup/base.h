// The binding of Base: the player loads Modules/Base-w32.so from its own folder by file name,
// resolves every Base function into its record (SYS_MemGet, SYS_DbgLog, errGetLastError, ...), starts Base
// with the program's words, registers Base's release in exit slot kSlotBase and makes the program's folder
// the current directory.
#pragma once

#include <string>
#include <vector>

#include "Base.h"

// Every Base function, bound by BindBase (glider/binding.h). The player calls them through the
// names below, each the record's pointer of the same name: SYS_MemGet(...) calls
// baseApi.SYS_MemGet; a name Base does not export stays empty.
// They live in a namespace the global scope uses, so that their names never meet Base's own
// functions where Base is linked into the program (the web build).
extern SYS_Api_t baseApi;
namespace glider_base {
#define X(ret, name, params) inline auto& name = baseApi.name;
BASE_FUNCTIONS(X)
#undef X
} // namespace glider_base
using namespace glider_base;

// Platform handle of Base (empty until bound).
extern void* baseLib;
// The processor description Base filled in.
extern SYS_CPU_t* baseCPU;
// Base's home and system directories (short strings; initially "/tmp" and "./").
extern std::string homeDir;
extern std::string systemDir;

// The message shown when Base cannot be loaded, and its caption.
extern const char* const kBaseMissingMessage;
extern const char* const kBaseMissingCaption;

// Exit codes of the binding: Base missing, and the run time's input/output error numbers for a
// program folder that does not exist or cannot be entered.
enum { kExitBaseMissing = 1, kExitFolderNotFound = 3, kExitFolderDenied = 5 };

// Loads and starts Base with `words` (words[0] is the program path as the system writes it, the
// rest are Base's option words), registers exit slot kSlotBase, reads homeDir and systemDir and changes
// to the program folder. `moduleFile` is the Linux path of the Base module. When it cannot be
// loaded: the message on standard error (and in a message box when a display exists) and
// kExitBaseMissing. When the folder cannot be entered: a message and kExitFolderNotFound (or
// kExitFolderDenied for any other reason). `besideStart`, when given, is called once the module is
// open and before Base starts: work that can run beside Base's start (which waits a quarter of a
// second while it measures the processor) starts there, on threads of its own.
void BindBase(const std::string& moduleFile, const std::vector<std::string>& words,
              void (*besideStart)() = nullptr);

// Shows an error box with `text` and `caption`: always on standard error, and in an SDL message
// box when a display can be opened.
void ShowErrorBox(const char* text, const char* caption);
