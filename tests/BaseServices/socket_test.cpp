// Sockets against servers on 127.0.0.1 that the tests start themselves.
#include "services_fixture.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A loopback socket bound to a free port; listening when asked.
struct Loopback {
    int fd = -1;
    // Stays 0 when a setup step fails; tests assert that it is above 0 before they use the socket.
    int port = 0;
    explicit Loopback(bool listening) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still 0, which asks the system to pick a free one;
        // getsockname then writes the chosen port back.
        socklen_t len = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || (listening && listen(fd, 4) != 0))
            return;
        port = ntohs(a.sin_port);
    }
    ~Loopback() {
        if (fd >= 0) close(fd);
    }
};

// What the callbacks saw.
struct Seen {
    int connecting = 0, connected = 0, disconnected = 0, errors = 0;
    std::string message;
    bool hostWhileClosing = false;
};
// The callbacks get no pointer of the test's own, so they report through this global; a test that
// checks it resets it before connecting.
Seen seen;

void onConnecting(SYS_Socket_t* s) {
    // Adds 1 only while the record is still unconnected, so a call at the wrong moment leaves the
    // count at 0 and fails the test.
    seen.connecting += s->connected == 0;
}
void onConnect(SYS_Socket_t* s) {
    seen.connected += s->connected == 1;
}
void onDisconnect(SYS_Socket_t* s) {
    seen.disconnected++;
    seen.hostWhileClosing = s->host != nullptr;
}
void onError(SYS_Socket_t*, const char* message) {
    seen.errors++;
    seen.message = message;
}
// Does nothing, but gives SYS_SocketSetReadCB a pointer other than null, which the argument test
// shows it would refuse.
void onRead(SYS_Socket_t*, void*, int) {}

void setAllCallbacks(BaseApi& A, SYS_Socket_t* s) {
    A.SYS_SocketSetConnectingCB(s, onConnecting);
    A.SYS_SocketSetConnectCB(s, onConnect);
    A.SYS_SocketDisconnectCB(s, onDisconnect);
    A.SYS_SocketErrorCB(s, onError);
    A.SYS_SocketSetReadCB(s, onRead);
}

TEST_F(BaseServices, SocketExchangesBytesWithALoopbackServer) {
    Loopback server(true);
    ASSERT_GT(server.port, 0);
    // The server answers every byte it receives with the byte plus one, until the client closes.
    std::thread peer([&] {
        int c = accept(server.fd, nullptr, nullptr);
        unsigned char buf[256];
        ssize_t n;
        // recv gives 0 once the client closes, which ends the loop; a negative result ends it as
        // well.
        while ((n = recv(c, buf, sizeof buf, 0)) > 0) {
            for (ssize_t i = 0; i < n; i++)
                buf[i]++;
            send(c, buf, static_cast<size_t>(n), MSG_NOSIGNAL);
        }
        close(c);
    });

    seen = {};
    SYS_Socket_t s{};
    ASSERT_EQ(A.SYS_SocketNew(&s, "127.0.0.1", server.port), 0);
    EXPECT_EQ(s.connected, 0);
    EXPECT_STREQ(s.host, "127.0.0.1");
    sockaddr_in addr;
    memcpy(&addr, s.addr, sizeof addr);
    EXPECT_EQ(addr.sin_family, AF_INET);
    EXPECT_EQ(ntohs(addr.sin_port), server.port);
    EXPECT_EQ(ntohl(addr.sin_addr.s_addr), INADDR_LOOPBACK);
    setAllCallbacks(A, &s);

    ASSERT_EQ(A.SYS_SocketConnect(&s), 0);
    EXPECT_EQ(s.connected, 1);
    EXPECT_EQ(seen.connecting, 1);
    EXPECT_EQ(seen.connected, 1);
    const char message[] = "glider";
    EXPECT_EQ(A.SYS_SocketSend(&s, message, 6), 0);
    std::string answer;
    char buf[16];
    // TCP keeps no message borders, so the six bytes may come in pieces; a result of 0 or less
    // ends the test instead of looping forever.
    while (answer.size() < 6) {
        int n = A.SYS_SocketRead(&s, buf, sizeof buf);
        ASSERT_GT(n, 0);
        answer.append(buf, static_cast<size_t>(n));
    }
    // Each letter moves up by one: g to h, l to m, i to j, d to e, e to f, r to s.
    EXPECT_EQ(answer, "hmjefs");

    A.SYS_SocketClose(&s);
    EXPECT_EQ(A.errGetLastError(), 0);
    EXPECT_EQ(s.connected, 0);
    EXPECT_EQ(s.host, nullptr);
    EXPECT_EQ(seen.disconnected, 1);
    EXPECT_TRUE(seen.hostWhileClosing) << "the disconnect callback runs before the host is released";
    EXPECT_EQ(seen.errors, 0);
    // Must follow the close, because the server thread keeps receiving until then.
    peer.join();

    std::string log = logText();
    std::string port = std::to_string(server.port);
    // The port sets this line apart, so it is counted exactly; the two below name just the host,
    // which other tests log too, so at least one is enough.
    EXPECT_EQ(countOf(log, "[netzwerk] new socket: 127.0.0.1:" + port + "\n"), 1u);
    EXPECT_GE(countOf(log, "[netzwerk] connect: 127.0.0.1\n"), 1u);
    EXPECT_GE(countOf(log, "[netzwerk] close: 127.0.0.1\n"), 1u);
}

TEST_F(BaseServices, RefusedConnectionGivesError2002) {
    int port;
    {
        Loopback closed(false); // bound, never listening, then released: nobody answers there
        port = closed.port;
    }
    ASSERT_GT(port, 0);
    seen = {};
    SYS_Socket_t s{};
    ASSERT_EQ(A.SYS_SocketNew(&s, "127.0.0.1", port), 0);
    setAllCallbacks(A, &s);
    EXPECT_EQ(A.SYS_SocketConnect(&s), -1);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_SOCKET_CONNECT);
    EXPECT_EQ(A.SYS_SocketGetError(), ECONNREFUSED);
    EXPECT_EQ(s.connected, 0);
    EXPECT_EQ(seen.errors, 1);
    // Built with strerror so that it follows the system's own wording, such as "connect error:
    // Connection refused".
    std::string expected = std::string("connect error: ") + strerror(ECONNREFUSED);
    EXPECT_EQ(seen.message, expected);
    EXPECT_GE(countOf(logText(), "[netzwerk] " + expected + " (" + std::to_string(ECONNREFUSED) + ")\n"), 1u);

    // Never connected: closing is refused and the host copy stays with the record.
    A.SYS_SocketClose(&s);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT);
    EXPECT_STREQ(s.host, "127.0.0.1");
    EXPECT_EQ(seen.disconnected, 0);
    // Closing did not release the copy, so the test does, through Base's own function and with the
    // address of the pointer.
    A.SYS_MemFree(&s.host);
}

TEST_F(BaseServices, UnknownHostGivesError2004) {
    SYS_Socket_t s{};
    // The .invalid ending is reserved and never resolves, so the test does not depend on which
    // names exist.
    EXPECT_EQ(A.SYS_SocketNew(&s, "no-such-host.invalid", 80), -1);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_SOCKET_UNKNOWN_HOST);
    EXPECT_EQ(s.host, nullptr) << "a failed record keeps no host copy";
}

TEST_F(BaseServices, SocketCallsCheckTheirArguments) {
    SYS_Socket_t s{};
    char buf[4] = {};
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    // Port 65536 is one above the largest 16-bit port. The record is zeroed and never set up, and
    // the send and read rows must still report the bad argument.
    const Case cases[] = {
        {"new without record", [&] { return A.SYS_SocketNew(nullptr, "127.0.0.1", 1); }},
        {"new without host", [&] { return A.SYS_SocketNew(&s, nullptr, 1); }},
        {"new with a port too large", [&] { return A.SYS_SocketNew(&s, "127.0.0.1", 65536); }},
        {"connect without record", [&] { return A.SYS_SocketConnect(nullptr); }},
        {"send of 0 bytes", [&] { return A.SYS_SocketSend(&s, buf, 0); }},
        {"send without data", [&] { return A.SYS_SocketSend(&s, nullptr, 4); }},
        {"read of 0 bytes", [&] { return A.SYS_SocketRead(&s, buf, 0); }},
        {"read without buffer", [&] { return A.SYS_SocketRead(&s, nullptr, 4); }},
        {"close without record",
         [&] {
             // The lambda itself supplies the -1, so for this row and the callback rows below the
             // check rests on the error code alone.
             A.SYS_SocketClose(nullptr);
             return -1;
         }},
        {"callback without record",
         [&] {
             A.SYS_SocketSetConnectCB(nullptr, onConnect);
             return -1;
         }},
        {"empty connect callback",
         [&] {
             A.SYS_SocketSetConnectCB(&s, nullptr);
             return -1;
         }},
        {"empty connecting callback",
         [&] {
             A.SYS_SocketSetConnectingCB(&s, nullptr);
             return -1;
         }},
        {"empty error callback",
         [&] {
             A.SYS_SocketErrorCB(&s, nullptr);
             return -1;
         }},
        {"empty disconnect callback",
         [&] {
             A.SYS_SocketDisconnectCB(&s, nullptr);
             return -1;
         }},
        {"empty read callback",
         [&] {
             A.SYS_SocketSetReadCB(&s, nullptr);
             return -1;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT) << c.what;
    }
    EXPECT_EQ(s.SYS_SocketConnect, nullptr);
}

TEST_F(BaseServices, SendToAPeerThatHasGoneAwayReports2000) {
    Loopback server(true);
    ASSERT_GT(server.port, 0);
    SYS_Socket_t s{};
    ASSERT_EQ(A.SYS_SocketNew(&s, "127.0.0.1", server.port), 0);
    ASSERT_EQ(A.SYS_SocketConnect(&s), 0);
    // The connect above could already succeed because the system completes it for the listen
    // queue, so accept can follow in the same thread.
    int c = accept(server.fd, nullptr, nullptr);
    close(c); // the peer is gone; writing to it must not kill the program with SIGPIPE
    std::vector<char> block(64 * 1024, 'x');
    int result = 0;
    // The first sends may succeed into system buffers before the peer's reset arrives, so the loop
    // repeats, at most 100 times 64 KiB.
    for (int i = 0; i < 100 && result == 0; i++)
        result = A.SYS_SocketSend(&s, block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(result, SYS_ERR_SOCKET_SEND);
    EXPECT_EQ(A.errGetLastError(), 0) << "a failed send reports through its result only";
    char b;
    // After the peer is gone a read may report the end of the stream or an error; both are
    // accepted.
    EXPECT_LE(A.SYS_SocketRead(&s, &b, 1), 0);
    A.SYS_SocketClose(&s);
}

} // namespace
