#include "tools/karn-sim/StalledPeers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace karnsim {

namespace {

// A socket listening on 127.0.0.1 on a free port, with the receive buffer given (0: the
// system's); -1 on failure. The port goes to `port`.
int listenOnLoopback(int backlog, int receiveBuffer, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (receiveBuffer > 0) {
        // Set before listening, so that accepted connections start with it.
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Starts a connect to the port without waiting for it; -1 on failure.
int startConnect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    return fd;
}

}  // namespace

NeverAcceptingListener::NeverAcceptingListener()
{
    int port = -1;
    fListener = listenOnLoopback(0, 0, port);
    if (fListener < 0) {
        return;
    }
    // The smallest backlog still queues a connection or two; once the queue is full the system
    // drops further connection requests without a word, and nothing here ever accepts.
    for (int i = 0; i < 4; ++i) {
        const int filler = startConnect(port);
        if (filler >= 0) {
            fFillers.push_back(filler);
        }
    }
    // Give the queue time to fill before a client is pointed at it.
    ::usleep(100 * 1000);
    fPort = port;
}

NeverAcceptingListener::~NeverAcceptingListener()
{
    for (int fd : fFillers) {
        ::close(fd);
    }
    if (fListener >= 0) {
        ::close(fListener);
    }
}

LoopbackAcceptor::LoopbackAcceptor(int receiveBuffer, std::function<void(int fd)> accepted)
    : fAccepted(std::move(accepted))
{
    int port = -1;
    fListener = listenOnLoopback(16, receiveBuffer, port);
    if (fListener < 0) {
        return;
    }
    fPort = port;
    fThread = std::thread([this] { acceptLoop(); });
}

LoopbackAcceptor::~LoopbackAcceptor()
{
    stop();
}

void LoopbackAcceptor::stop()
{
    fStopping = true;
    if (fThread.joinable()) {
        fThread.join();
    }
    if (fListener >= 0) {
        ::close(fListener);
        fListener = -1;
    }
}

void LoopbackAcceptor::acceptLoop()
{
    while (!fStopping) {
        pollfd waiting{fListener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        const int fd = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            fAccepted(fd);
        }
    }
}

NonReadingPeer::NonReadingPeer() : fAcceptor(1, [this](int fd) { fConnections.push_back(fd); }) {}

NonReadingPeer::~NonReadingPeer()
{
    fAcceptor.stop();
    for (int fd : fConnections) {
        ::close(fd);
    }
}

OneWritePeer::OneWritePeer()
    : fAcceptor(0, [this](int fd) {
          serve(fd);
          ::close(fd);
      })
{
}

OneWritePeer::~OneWritePeer()
{
    fAcceptor.stop();
}

void OneWritePeer::answerWith(std::string bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fAnswer = std::move(bytes);
}

void OneWritePeer::serve(int fd)
{
    // The request whole: its header, then the body by its length or its last chunk.
    std::string request;
    for (;;) {
        const std::size_t headerEnd = request.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
            std::string header = request.substr(0, headerEnd);
            std::transform(header.begin(), header.end(), header.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const std::size_t length = header.find("\ncontent-length:");
            if (length != std::string::npos) {
                const std::size_t bodyLength = std::strtoul(header.c_str() + length + 16, nullptr, 10);
                if (request.size() >= headerEnd + 4 + bodyLength) {
                    break;
                }
            } else if (request.find("\r\n0\r\n\r\n", headerEnd) != std::string::npos) {
                break;
            }
        }
        pollfd waiting{fd, POLLIN, 0};
        if (fAcceptor.stopping()) {
            return;
        }
        if (::poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        char buffer[16 * 1024];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(count));
    }
    std::string answer;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        answer = fAnswer;
    }
    // One write; the system splits only what its buffers cannot take at once.
    for (std::size_t sent = 0; sent < answer.size() && !fAcceptor.stopping();) {
        const ssize_t count = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
    ::shutdown(fd, SHUT_WR);
}

}  // namespace karnsim
