/*
 * Walks the process's own open descriptors under /proc/self/fd, as Linux lists them, and shuts
 * down the first socket whose two ports match. The descriptor is left open, since its owner still
 * uses and closes it.
 */
#include "tools/karn-sim/ConnectionDrop.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace karnsim {

namespace {

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    // Matches no connection, because dropConnection turns away ports of 0 and below.
    return -1;
}

bool isConnection(int fd, int localPort, int peerPort)
{
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localLength = sizeof(local);
    socklen_t peerLength = sizeof(peer);
    // Files and pipes fail getsockname, and a listening socket has no peer, so neither is taken
    // for a connection.
    return getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
           getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 && portOf(local) == localPort &&
           portOf(peer) == peerPort;
}

}  // namespace

bool dropConnection(int localPort, int peerPort)
{
    if (localPort <= 0 || peerPort <= 0) {
        return false;
    }
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) {
        return false;
    }
    bool dropped = false;
    while (dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Passes over "." and "..", which are no numbers, and the descriptor of this listing
        // itself.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(fds)) {
            continue;
        }
        if (isConnection(static_cast<int>(fd), localPort, peerPort)) {
            shutdown(static_cast<int>(fd), SHUT_RDWR);
            dropped = true;
            break;
        }
    }
    closedir(fds);
    return dropped;
}

}  // namespace karnsim
