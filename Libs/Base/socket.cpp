// Sockets. (Being completed.)
#include "internal.h"

int SYS_SocketInit(void) { errClear(); return 0; }
void SYS_SocketDone(void) { errClear(); }
int SYS_SocketNew(SYS_Socket_t*, const char*, int) { errClear(); return -1; }
void SYS_SocketSetConnectCB(SYS_Socket_t*, SYS_SocketCB_t) { errClear(); }
void SYS_SocketSetConnectingCB(SYS_Socket_t*, SYS_SocketCB_t) { errClear(); }
void SYS_SocketErrorCB(SYS_Socket_t*, SYS_SocketErrorCB_t) { errClear(); }
void SYS_SocketDisconnectCB(SYS_Socket_t*, SYS_SocketCB_t) { errClear(); }
void SYS_SocketSetReadCB(SYS_Socket_t*, SYS_SocketReadCB_t) { errClear(); }
int SYS_SocketConnect(SYS_Socket_t*) { errClear(); return -1; }
int SYS_SocketSend(SYS_Socket_t*, const void*, int) { errClear(); return -1; }
int SYS_SocketRead(SYS_Socket_t*, void*, int) { errClear(); return -1; }
void SYS_SocketClose(SYS_Socket_t*) { errClear(); }
int SYS_SocketGetError(void) { return 0; }
