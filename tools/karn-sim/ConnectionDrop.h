#pragma once

// Ends a connection the HTTP library is serving without sending it anything. The library does
// not hand out a connection's socket, so the socket is found by its two port numbers.

namespace karnsim {

// Shuts down the TCP socket of this process whose local port is `localPort` and whose peer's
// port is `peerPort`; false when there is none.
bool dropConnection(int localPort, int peerPort);

}  // namespace karnsim
