// Base: the system services module (Modules/Base-w32.so).
//
// Records and function signatures of Base's exported interface. Every function clears the
// process-wide last-error code on entry and sets a code on failure (the codes are listed at the end of
// this header);
// errGetLastError reads and clears it. Memory handed out is tracked memory, released with
// SYS_MemFree(&pointer) or the family's own release call.
//
// Inside Base this header declares the exported functions. A module that reaches Base through
// its stub includes Stub/Stub.h instead, which declares function-pointer variables of the same
// names; the player binds the same names into variables of its own (BaseFunctions.h has the list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "glider/types.h"

// ---- Module frame (module.cpp, dl.cpp) ----------------------------------------------------------
// SYS_DlOpen loads "Modules\<name>-w32.so" (or a name holding "-w32.so" as it stands), then the
// bare name (system libraries: "OpenGL32.dll", "glu32.dll"); empty on failure with SYS_ERR_ARGUMENT
// (no name), SYS_ERR_DL_NOT_FOUND (no such file) or SYS_ERR_DL_LOAD (another failure),
// SYS_ERR_NO_MEMORY when the record cannot be kept. SYS_DlGetProc: empty for a missing symbol (no
// code), SYS_ERR_DL_HANDLE for no handle, SYS_ERR_ARGUMENT for no name. SYS_DlClose: -1 with
// SYS_ERR_DL_HANDLE or SYS_ERR_DL_RELEASE. SYS_DlAddLib: -1 with SYS_ERR_ARGUMENT or
// SYS_ERR_NO_MEMORY. (The codes are listed at the end of this header.)

typedef void* dlLib;

// One entry of the exported function list.
struct SYS_dl_Func_t {
    const char* name;
    void* proc;
};

// One loaded or registered module; the list runs newest first.
struct SYS_dl_Module_t {
    char* name; // tracked copy of the name the module was opened under ("IM", not the file)
    dlLib hnd;
    SYS_dl_Module_t* next;
};

// The by-name lookup that Base hands to every module's dllInit.
typedef void* (*SYS_GetProc_t)(const char* name);
typedef void (*SYS_dllInit_t)(SYS_GetProc_t getProc);

// A module linked into the program itself, where there is no dynamic loader (the web build): its
// name and its by-name lookup. The program registers it with SYS_DlAddLib((dlLib)&module, name);
// SYS_DlOpen then finds it in the list, and SYS_DlGetProc asks its lookup for each name.
struct SYS_LinkedModule_t {
    const char* name;
    void* (*getProc)(const char* name);
};

// ---- Processor (cpu.cpp) ------------------------------------------------------------------------

struct SYS_CPU_t {
    int Type; // family (extended family + 8 for family 15)
    int Model;
    int Stepping;
    int MMX, MMXext, _3DNow, _3DNowExt, SSE, SSE2, TSC, AltiVec;
    float Speed; // MHz
    char name[255];
};

// ---- Configuration (cfg.cpp) --------------------------------------------------------------------
// SYS_CfgGet: -1 with SYS_ERR_ARGUMENT for no name; otherwise 1/0 (SYS_CFG_FLAG), the next word or
// empty (SYS_CFG_TEXT, owned by Base until SYS_CfgDone), its integer or 0 (SYS_CFG_INT). SYS_CfgLoad and
// SYS_CfgSave return 1 when the file cannot be opened or created, 0 otherwise.

enum { SYS_CFG_FLAG = 0, SYS_CFG_TEXT = 1, SYS_CFG_INT = 2, SYS_CFG_FUNC = 4 };

typedef void (*CFG_Func_t)(const char* value);

struct SYS_CFG_t {
    const char* name;
    void* var; // int* for types 0 and 2, char** for type 1, CFG_Func_t for type 4
    int type;
    int* depend; // when given and *depend is 0, the entry is not saved
};

// ---- Files, paths, globbing (file.cpp, path.cpp, glob.cpp) --------------------------------------
// SYS_FileOpen: empty with SYS_ERR_FILE (logged with the system's reason) or SYS_ERR_NO_MEMORY.
// Read, write and seek on no file: -1 with SYS_ERR_FILE; a short read -1 with SYS_ERR_SHORT_READ;
// a short write returns 4 without a code; a negative length -1 with SYS_ERR_ARGUMENT. SYS_PathGet:
// empty with SYS_ERR_ARGUMENT for an unknown kind (SYS_PATH_NONE: empty, no code),
// SYS_ERR_NO_MEMORY without memory. SYS_MkDir: 0 when it made the directory, 1 otherwise (no
// code). SYS_Glob: -1 with SYS_ERR_ARGUMENT for a missing argument, SYS_ERR_NO_MEMORY when nothing
// matches.

enum {
    SYS_FILE_READ = 0,     // "rb": an existing file, read only
    SYS_FILE_WRITE = 0x10, // "w...+" instead of "r..."
    SYS_FILE_TEXT = 8,     // "t"
    SYS_FILE_APPEND = 0x20 // "a" when not text
};

// SYS_PathGet kinds: the folder a name is joined to.
enum {
    SYS_PATH_NONE = 0,        // no result, no code
    SYS_PATH_SYSTEM = 1,      // the program's folder\<name>
    SYS_PATH_HOME = 2,        // home\<home base>\<name> (".zelin" unless SYS_PathSetHomeBase said otherwise)
    SYS_PATH_HOME_CONFIG = 3, // home\<home base>\config\<name>
};

struct SYS_File_t {
    char* name; // tracked copy of the path, '/' turned into '\'
    int type;
    FILE* hnd;
    SYS_File_t* next;
    SYS_File_t* prev;
};

struct SYS_Glob_t {
    int nr;
    char** list;
};

// ---- Strings, lists, compression (str.cpp, list.cpp, z.cpp) -------------------------------------
// The text helpers work in place and set no code, except SYS_StrDup (SYS_ERR_NO_MEMORY) and
// SYS_StrRep (SYS_ERR_ARGUMENT for a missing or empty argument, SYS_ERR_NO_MEMORY). List calls:
// empty (or -1) with SYS_ERR_ARGUMENT for a missing item or list, SYS_ERR_NO_MEMORY without
// memory; the caller's list is then unchanged. Compression: -1 with SYS_ERR_ARGUMENT,
// SYS_ERR_NO_MEMORY (memory, or sizes no block can have), SYS_ERR_Z_STREAM (level or stream),
// SYS_ERR_Z_DATA (damaged block), SYS_ERR_Z_BUFFER (output too small).

struct SYS_List_t {
    void* data;
    SYS_List_t* prev;
    SYS_List_t* next;
};

// Header of a compressed block, 12 bytes little-endian, followed by dst_size bytes of zlib stream.
struct z_header_t {
    int32_t src_size;
    int32_t dst_size;
    uint32_t crc32;
};
static_assert(sizeof(z_header_t) == 12, "z_header_t is 12 bytes in memory and in files");

// ---- Threads and mutexes (thread.cpp, mutex.cpp) ------------------------------------------------

typedef void (*SYS_Thread_proc)(void* arg);

struct SYS_Thread_t {
    uintptr_t id; // the platform thread (pthread_t)
    int exit;     // stop request: 1 once SYS_ThreadKill asked the thread to end
    SYS_Thread_proc proc;
    void* arg;
    void* mutex;    // not used
    void* cond;     // not used
    int v;          // not used
    char* name;     // tracked copy
    long thread_id; // the kernel's thread id, stored by the thread when it starts
};

typedef void* SYS_Mutex_t;

// ---- Language phrases (lang.cpp) ----------------------------------------------------------------

struct SYS_Lang_t {
    uint32_t crc; // CRC-32 of id
    char* id;
    char* value;
};

// ---- Sockets (socket.cpp) -----------------------------------------------------------------------

struct SYS_Socket_t;
typedef void (*SYS_SocketCB_t)(SYS_Socket_t* s);
typedef void (*SYS_SocketErrorCB_t)(SYS_Socket_t* s, const char* message);
typedef void (*SYS_SocketReadCB_t)(SYS_Socket_t* s, void* data, int len);

struct SYS_Socket_t {
    int id;
    char* host;
    int port;
    unsigned char addr[16]; // IPv4 socket address: family, port (network order), address, padding
    int connected;
    SYS_SocketCB_t SYS_SocketConnect;
    SYS_SocketCB_t SYS_SocketConnecting;
    SYS_SocketErrorCB_t SYS_SocketError;
    SYS_SocketCB_t SYS_SocketDisconnect;
    SYS_SocketReadCB_t SYS_SocketRead;
};

// ---- Error codes --------------------------------------------------------------------------------

enum {
    SYS_ERR_NONE = 0,
    SYS_ERR_FILE = 1, // file not open, or a file operation failed
    SYS_ERR_OPEN = 2, // an existing file could not be opened / output file not created
    SYS_ERR_SHORT_READ = 3,
    SYS_ERR_NO_MEMORY = 5,
    SYS_ERR_Z_STREAM = 6,
    SYS_ERR_Z_DATA = 7,
    SYS_ERR_Z_BUFFER = 8,
    SYS_ERR_REPORT_FILE = 9,
    SYS_ERR_ARGUMENT = 10,
    SYS_ERR_NO_CPUID = 100,
    SYS_ERR_DL_NOT_FOUND = 200,
    SYS_ERR_DL_LOAD = 201,
    SYS_ERR_DL_HANDLE = 202,
    SYS_ERR_DL_RELEASE = 203,
    SYS_ERR_SOCKET_SEND = 2000,
    SYS_ERR_SOCKET_CREATE = 2001,
    SYS_ERR_SOCKET_CONNECT = 2002,
    SYS_ERR_SOCKET_RESOLVE = 2003,
    SYS_ERR_SOCKET_UNKNOWN_HOST = 2004,
};

#include "BaseFunctions.h"

// Inside Base: the exported functions themselves.
#ifdef GLIDER_BASE_INTERNAL
#define X(ret, name, params) GLIDER_API ret name params;
BASE_LISTED_FUNCTIONS(X)
BASE_UNLISTED_FUNCTIONS(X)
#undef X

GLIDER_API SYS_dl_Func_t SYS_BaseFunctionList[76];
GLIDER_API SYS_dllInit_t _dllInit;
GLIDER_API int32_t SYS_dl_UnsupSymbols;
GLIDER_API int32_t SYS_dl_ShowErrors;
GLIDER_API int32_t dFlags;
GLIDER_API int32_t errCode;
GLIDER_API char** cfg_argv;
GLIDER_API int cfg_argc;
#endif

// Where the modules are linked into the program (the web build): Base as such a module, for the
// program to register and bind like a loaded one.
#ifdef GLIDER_LINKED_MODULES
GLIDER_API const SYS_LinkedModule_t BaseLinkedModule;
#endif
