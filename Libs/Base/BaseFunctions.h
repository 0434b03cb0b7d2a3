// The names and signatures of Base's exported functions, as X-macro lists, so that Base, the
// module stub and the player's binding unit declare them from one place.
//   X(return type, name, (parameters))
#pragma once

#include "glider/binding.h"

// The function list handed to modules, in its fixed order (75 entries).
#define BASE_LISTED_FUNCTIONS(X)                                                                             \
    X(void, SYS_DbgPrintf, (const char* format, ...))                                                        \
    X(void, SYS_DbgLog, (const char* str))                                                                   \
    X(int, SYS_DetectSystem, (void))                                                                         \
    X(void, errClear, (void))                                                                                \
    X(void, errSetLastError, (int code))                                                                     \
    X(int, errGetLastError, (void))                                                                          \
    X(dlLib, SYS_DlOpen, (const char* name))                                                                 \
    X(void*, SYS_DlGetProc, (dlLib handle, const char* name))                                                \
    X(int, SYS_DlClose, (dlLib handle))                                                                      \
    X(SYS_dl_Module_t*, SYS_DlGetList, (void))                                                               \
    X(int, SYS_TimerGet, (void))                                                                             \
    X(void, SYS_TimerSetAdjust, (int ms))                                                                    \
    X(void, SYS_TimerReset, (void))                                                                          \
    X(void, SYS_TimerPause, (void))                                                                          \
    X(void, SYS_Sleep, (int ms))                                                                             \
    X(void, SYS_MemInfo, (const char* filename))                                                             \
    X(void, SYS_MemFree, (void* p))                                                                          \
    X(void, SYS_MemDump, (void* p))                                                                          \
    X(void*, SYS_MemGet, (int size, const char* info))                                                       \
    X(void*, SYS_MemRealloc, (void* p, int size, const char* info))                                          \
    X(int, SYS_MemSize, (void* p))                                                                           \
    X(char*, SYS_StrDup, (const char* str))                                                                  \
    X(int, SYS_MemTotal, (void))                                                                             \
    X(int, SYS_MemAvail, (void))                                                                             \
    X(SYS_CPU_t*, SYS_GetCPU, (void))                                                                        \
    X(intptr_t, SYS_CfgGet, (const char* name, int type))                                                    \
    X(void, SYS_CfgAdd, (const char* word))                                                                  \
    X(int, SYS_CfgLoad, (const char* filename, SYS_CFG_t* table))                                            \
    X(int, SYS_CfgSave, (const char* filename, SYS_CFG_t* table))                                            \
    X(SYS_File_t*, SYS_FileOpen, (const char* name, int type))                                               \
    X(int, SYS_FileSeek, (SYS_File_t * f, int offset))                                                       \
    X(int, SYS_FileRead, (SYS_File_t * f, void* buffer, int len))                                            \
    X(int, SYS_FileWrite, (SYS_File_t * f, const void* data, int len))                                       \
    X(char*, SYS_FileGetStr, (SYS_File_t * f, char* buffer, int size))                                       \
    X(int, SYS_FilePutStr, (SYS_File_t * f, const char* format, ...))                                        \
    X(void, SYS_FileClose, (SYS_File_t * f))                                                                 \
    X(int, SYS_FileExist, (const char* name))                                                                \
    X(int, SYS_FileSize, (const char* name))                                                                 \
    X(void, SYS_PathSetHomeBase, (const char* name))                                                         \
    X(char*, SYS_PathGet, (int kind, const char* name))                                                      \
    X(int, SYS_MkDir, (const char* path))                                                                    \
    X(int, SYS_Glob, (const char* pattern, SYS_Glob_t** out))                                                \
    X(int, SYS_GlobFree, (SYS_Glob_t * *g))                                                                  \
    X(void, SYS_ZSetCompLevel, (int level))                                                                  \
    X(int, SYS_ZCompress, (const void* src, int src_size, void** dst, int* dst_size))                        \
    /* SYS_ZUncompress trusts the block's header for the length of the stored bytes: a caller                \
       handing it file data checks the header's dst_size (+ 12) against the bytes really there               \
       first. Sizes no stream can have fail with SYS_ERR_NO_MEMORY (SYS_ERR_Z_DATA for a negative            \
       dst_size), never a crash. */                                                                          \
    X(int, SYS_ZUncompress, (const void* src, void** dst, int* dst_size))                                    \
    X(unsigned int, SYS_ZCrc32, (const void* data, int len))                                                 \
    X(char*, SYS_TrimLeft, (char* str))                                                                      \
    X(char*, SYS_StrSwap, (char* str, char what, char with))                                                 \
    X(char*, SYS_StrRep, (const char* str, const char* what, const char* with))                              \
    X(char*, SYS_StrLwr, (char* str))                                                                        \
    X(char*, SYS_StrUpr, (char* str))                                                                        \
    X(char*, SYS_Trim, (char* str))                                                                          \
    X(int, SYS_Items, (const char* str, char sep))                                                           \
    X(char*, SYS_Cut, (const char* str, char* out, char sep, int n))                                         \
    X(int, SYS_Cuti, (const char* str, char sep, int n))                                                     \
    X(float, SYS_Cutf, (const char* str, char sep, int n))                                                   \
    X(char*, SYS_Str2Uri, (const char* str, char* out))                                                      \
    X(char*, SYS_Uri2Str, (const char* str, char* out))                                                      \
    X(char*, SYS_GetString, (int type))                                                                      \
    X(SYS_Thread_t*, SYS_ThreadCreate, (SYS_Thread_proc proc, void* arg, int priority, const char* name))    \
    X(int, SYS_ThreadKill, (SYS_Thread_t * *thread))                                                         \
    X(int, SYS_ThreadExit, (SYS_Thread_t * thread))                                                          \
    X(SYS_Thread_t*, SYS_ThreadSelf, (void))                                                                 \
    X(SYS_Mutex_t, SYS_MutexCreate, (void))                                                                  \
    X(void, SYS_MutexDestroy, (SYS_Mutex_t m))                                                               \
    X(int, SYS_MutexLock, (SYS_Mutex_t m))                                                                   \
    X(int, SYS_MutexUnlock, (SYS_Mutex_t m))                                                                 \
    X(SYS_List_t*, SYS_LangSetFile, (const char* name))                                                      \
    X(const char*, SYS_LangGetPhrase, (SYS_List_t * list, const char* name))                                 \
    X(int, SYS_LangDestroy, (SYS_List_t * list))                                                             \
    X(SYS_List_t*, SYS_ListAddFirst, (SYS_List_t * list, void* data))                                        \
    X(SYS_List_t*, SYS_ListAddLast, (SYS_List_t * list, void* data))                                         \
    X(SYS_List_t*, SYS_ListDelItem, (SYS_List_t * list, void* data))                                         \
    X(int, SYS_ListRemove, (SYS_List_t * list))

// Exported by Base but not in the function list: reachable only by resolving Base's exports.
#define BASE_UNLISTED_FUNCTIONS(X)                                                                           \
    X(int, SYS_BaseInit, (dlLib base, int argc, char** argv, SYS_CPU_t** cpu))                               \
    X(int, SYS_BaseDone, (void))                                                                             \
    X(char*, SYS_CurrentTime, (void))                                                                        \
    X(int, SYS_DlAddLib, (dlLib handle, const char* name))                                                   \
    X(void, SYS_RemoveDatas, (void))                                                                         \
    X(void, SYS_DbgInit, (void))                                                                             \
    X(void, SYS_DbgDone, (void))                                                                             \
    X(void, SYS_MemInit, (void))                                                                             \
    X(void, SYS_MemDone, (void))                                                                             \
    X(void, SYS_CfgInit, (int argc, char** argv))                                                            \
    X(void, SYS_CfgDone, (void))                                                                             \
    X(void, SYS_FileDone, (void))                                                                            \
    X(int, SYS_ThreadInit, (void))                                                                           \
    X(void, SYS_ThreadDone, (void))                                                                          \
    X(int, SYS_SocketInit, (void))                                                                           \
    X(void, SYS_SocketDone, (void))                                                                          \
    X(int, SYS_SocketNew, (SYS_Socket_t * s, const char* host, int port))                                    \
    X(void, SYS_SocketSetConnectCB, (SYS_Socket_t * s, SYS_SocketCB_t cb))                                   \
    X(void, SYS_SocketSetConnectingCB, (SYS_Socket_t * s, SYS_SocketCB_t cb))                                \
    X(void, SYS_SocketErrorCB, (SYS_Socket_t * s, SYS_SocketErrorCB_t cb))                                   \
    X(void, SYS_SocketDisconnectCB, (SYS_Socket_t * s, SYS_SocketCB_t cb))                                   \
    X(void, SYS_SocketSetReadCB, (SYS_Socket_t * s, SYS_SocketReadCB_t cb))                                  \
    X(int, SYS_SocketConnect, (SYS_Socket_t * s))                                                            \
    X(int, SYS_SocketSend, (SYS_Socket_t * s, const void* data, int len))                                    \
    X(int, SYS_SocketRead, (SYS_Socket_t * s, void* buffer, int size))                                       \
    X(void, SYS_SocketClose, (SYS_Socket_t * s))                                                             \
    X(int, SYS_SocketGetError, (void))

// The names a module's stub asks for, in the order its dllInit asks: the function list without
// SYS_FilePutStr, plus SYS_DbgLogName, which Base does not offer and so stays empty.
#define BASE_STUB_EXTRA_FUNCTIONS(X) X(const char*, SYS_DbgLogName, (void))

// Every exported function, and the record a client binds them into (glider/binding.h).
#define BASE_FUNCTIONS(X) BASE_LISTED_FUNCTIONS(X) BASE_UNLISTED_FUNCTIONS(X)
// BASE_FUNCTIONS is passed by name, without arguments, so the preprocessor hands over the list
// itself for the binding macro to apply. It joins the listed and unlisted functions, so
// SYS_SocketNew or SYS_DlAddLib is covered here although the module stub, which expands only the
// listed ones, has no variable for it. SYS_DbgLogName is in neither list and so is not part of
// this set. The signatures use types such as dlLib, SYS_CPU_t and SYS_Socket_t, which this header
// does not declare: Base.h has to declare them before it includes this header, so a type used by a
// new entry belongs above that include.
GLIDER_BINDING(SYS_Api_t, BASE_FUNCTIONS)
