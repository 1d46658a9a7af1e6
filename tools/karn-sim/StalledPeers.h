#pragma once

// Peers that stall a client at the socket level, below HTTP, where the server's per-request
// faults cannot reach: a listener whose connections are never accepted, and one that accepts
// connections but never reads what is sent. Each listens on 127.0.0.1 on a free port of its
// own; the client is pointed at port() instead of the server.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace karnsim {

// A listening socket whose accept queue is full and never emptied: a connect to it gets no
// answer at all, as with a server host that is gone or a firewall that drops the packets.
class NeverAcceptingListener {
public:
    NeverAcceptingListener();
    ~NeverAcceptingListener();
    NeverAcceptingListener(const NeverAcceptingListener&) = delete;
    NeverAcceptingListener& operator=(const NeverAcceptingListener&) = delete;

    // The port; -1 when the listener could not be set up.
    int port() const { return fPort; }

private:
    int fListener = -1;
    int fPort = -1;
    std::vector<int> fFillers;  // the connections that fill the accept queue
};

// A socket listening on 127.0.0.1 on a free port and a thread that accepts its connections,
// handing each to the peer that owns it until stop(), which the owner calls before it lets go
// of what the thread touches.
class LoopbackAcceptor {
public:
    // receiveBuffer: the receive buffer of accepted connections (0: the system's).
    LoopbackAcceptor(int receiveBuffer, std::function<void(int fd)> accepted);
    ~LoopbackAcceptor();
    LoopbackAcceptor(const LoopbackAcceptor&) = delete;
    LoopbackAcceptor& operator=(const LoopbackAcceptor&) = delete;

    // The port; -1 when the listener could not be set up.
    int port() const { return fPort; }
    bool stopping() const { return fStopping; }
    // Joins the thread and closes the listener; again, nothing.
    void stop();

private:
    void acceptLoop();

    int fListener = -1;
    int fPort = -1;
    std::atomic<bool> fStopping{false};
    std::function<void(int fd)> fAccepted;
    std::thread fThread;
};

// Accepts every connection and never reads from it, with receive buffers as small as the
// system allows: a client that sends more than the buffers hold stalls in its send.
class NonReadingPeer {
public:
    NonReadingPeer();
    ~NonReadingPeer();
    NonReadingPeer(const NonReadingPeer&) = delete;
    NonReadingPeer& operator=(const NonReadingPeer&) = delete;

    int port() const { return fAcceptor.port(); }

private:
    std::vector<int> fConnections;  // touched only by the accepting thread until it is stopped
    LoopbackAcceptor fAcceptor;
};

// Reads each request whole and answers it with the bytes given, HTTP header and body written
// at once, then closes the connection: the client receives the header and the start of the
// body in one block, which a server that writes them apart rarely lets it do.
class OneWritePeer {
public:
    OneWritePeer();
    ~OneWritePeer();
    OneWritePeer(const OneWritePeer&) = delete;
    OneWritePeer& operator=(const OneWritePeer&) = delete;

    int port() const { return fAcceptor.port(); }
    // The answer to the requests from now on.
    void answerWith(std::string bytes);

private:
    void serve(int fd);

    std::mutex fMutex;
    std::string fAnswer;
    LoopbackAcceptor fAcceptor;
};

}  // namespace karnsim
