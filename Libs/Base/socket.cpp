// Sockets: a minimal blocking TCP client over IPv4 BSD sockets. The caller owns the connection
// record; Base fills it from a host name and port, connects it, writes, reads and closes it, and
// calls the record's callbacks around connecting, errors and closing. Every call blocks until the
// system returns. Log tag "[netzwerk]".
#include "internal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

static_assert(sizeof(sockaddr_in) == sizeof(SYS_Socket_t::addr), "addr holds one IPv4 socket address");

namespace {

int lastConnectError = 0; // the last connection error number, shared by all records

// The resolver's answers that mean "no such host" rather than "could not ask".
bool isUnknownHost(int rc) {
    switch (rc) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return true;
    default:
        return false;
    }
}

} // namespace

int SYS_SocketInit(void) {
    errClear();
    return 0; // BSD sockets need no start-up
}

void SYS_SocketDone(void) {
    errClear();
}

int SYS_SocketNew(SYS_Socket_t* s, const char* host, int port) {
    errClear();
    if (!s || !host) return fail(SYS_ERR_ARGUMENT, -1);
    if (port < 0 || port > 65535) return fail(SYS_ERR_ARGUMENT, -1); // would not fit the address
    char* copy = SYS_StrDup(host);
    if (!copy) return fail(SYS_ERR_NO_MEMORY, -1);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0 || !found) {
        if (found) freeaddrinfo(found);
        // The record is left as it was; the copy is not kept for a host that does not resolve.
        SYS_MemFree(&copy);
        return fail(isUnknownHost(rc) ? SYS_ERR_SOCKET_UNKNOWN_HOST : SYS_ERR_SOCKET_RESOLVE, -1);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);

    s->id = -1;
    s->host = copy;
    s->port = port;
    s->connected = 0;
    s->SYS_SocketConnect = nullptr;
    s->SYS_SocketConnecting = nullptr;
    s->SYS_SocketError = nullptr;
    s->SYS_SocketDisconnect = nullptr;
    s->SYS_SocketRead = nullptr;
    SYS_DbgPrintf("[netzwerk] new socket: %s:%d\n", s->host, s->port);
    memcpy(s->addr, &addr, sizeof addr);
    return 0;
}

void SYS_SocketSetConnectCB(SYS_Socket_t* s, SYS_SocketCB_t cb) {
    errClear();
    if (!s || !cb) return fail(SYS_ERR_ARGUMENT);
    s->SYS_SocketConnect = cb;
}

void SYS_SocketSetConnectingCB(SYS_Socket_t* s, SYS_SocketCB_t cb) {
    errClear();
    if (!s || !cb) return fail(SYS_ERR_ARGUMENT);
    s->SYS_SocketConnecting = cb;
}

void SYS_SocketErrorCB(SYS_Socket_t* s, SYS_SocketErrorCB_t cb) {
    errClear();
    if (!s || !cb) return fail(SYS_ERR_ARGUMENT);
    s->SYS_SocketError = cb;
}

void SYS_SocketDisconnectCB(SYS_Socket_t* s, SYS_SocketCB_t cb) {
    errClear();
    if (!s || !cb) return fail(SYS_ERR_ARGUMENT);
    s->SYS_SocketDisconnect = cb;
}

void SYS_SocketSetReadCB(SYS_Socket_t* s, SYS_SocketReadCB_t cb) {
    errClear();
    if (!s || !cb) return fail(SYS_ERR_ARGUMENT);
    s->SYS_SocketRead = cb;
}

int SYS_SocketConnect(SYS_Socket_t* s) {
    errClear();
    if (!s || !s->host) return fail(SYS_ERR_ARGUMENT, -1); // no record, or one never set up
    lastConnectError = 0;
    SYS_DbgPrintf("[netzwerk] connect: %s\n", s->host);
    if (s->SYS_SocketConnecting) s->SYS_SocketConnecting(s);

    s->id = socket(AF_INET, SOCK_STREAM, 0);
    if (s->id < 0) {
        int e = errno;
        SYS_DbgPrintf("[netzwerk] !!! socket creation error ( %d -> %s ).\n", e, strerror(e));
        if (s->SYS_SocketError) {
            char msg[512];
            snprintf(msg, sizeof msg, "socket: %s", strerror(e));
            SYS_DbgPrintf("[netzwerk] [netzwerk] %s\n", msg);
            s->SYS_SocketError(s, msg);
        }
        return fail(SYS_ERR_SOCKET_CREATE, -1);
    }

    sockaddr_in addr;
    memcpy(&addr, s->addr, sizeof addr);
    if (connect(s->id, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        s->connected = 1;
        if (s->SYS_SocketConnect) s->SYS_SocketConnect(s);
        return 0;
    }
    int e = errno;
    lastConnectError = e;
    // The socket of a failed attempt is closed, so that retries do not pile up descriptors.
    close(s->id);
    s->id = -1;
    char msg[512];
    snprintf(msg, sizeof msg, "connect error: %s", strerror(e));
    SYS_DbgPrintf("[netzwerk] %s (%d)\n", msg, e);
    if (s->SYS_SocketError) s->SYS_SocketError(s, msg);
    return fail(SYS_ERR_SOCKET_CONNECT, -1);
}

int SYS_SocketSend(SYS_Socket_t* s, const void* data, int len) {
    errClear();
    if (!s || !data || len <= 0) return fail(SYS_ERR_ARGUMENT, -1);
    const auto* p = static_cast<const char*>(data);
    size_t left = static_cast<size_t>(len);
    while (left > 0) {
        // MSG_NOSIGNAL: a peer that has gone away is a failed send, not a SIGPIPE.
        ssize_t n = send(s->id, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return SYS_ERR_SOCKET_SEND; // reported by the result alone
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

int SYS_SocketRead(SYS_Socket_t* s, void* buffer, int size) {
    errClear();
    if (!s || !buffer || size <= 0) return fail(SYS_ERR_ARGUMENT, -1);
    return static_cast<int>(recv(s->id, buffer, static_cast<size_t>(size), 0));
}

void SYS_SocketClose(SYS_Socket_t* s) {
    errClear();
    if (!s || !s->connected) return fail(SYS_ERR_ARGUMENT);
    if (s->SYS_SocketDisconnect) s->SYS_SocketDisconnect(s);
    SYS_DbgPrintf("[netzwerk] close: %s\n", s->host);
    SYS_MemFree(&s->host);
    shutdown(s->id, SHUT_WR);
    close(s->id);
    s->id = -1;
    s->connected = 0;
}

int SYS_SocketGetError(void) {
    errClear();
    return lastConnectError;
}
