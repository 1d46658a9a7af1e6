#pragma once

// A port of this machine's loopback that nobody listens on: bound once to be given a free port,
// then let go, so that a connection to it is refused at once.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testports {

inline int closedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

}  // namespace testports
