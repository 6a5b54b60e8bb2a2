#pragma once
#include <string>

// Stream sockets in the Linux abstract namespace: machine-wide names without a file, released
// when the last descriptor closes. Descriptors are close-on-exec and non-blocking.
namespace ziduvo {

// Binds `name` and listens. Returns the descriptor, or -1 with errno set (EADDRINUSE: another
// process holds the name).
int ListenAbstract(const std::string& name);

// Connects to `name`, trying until `timeoutMs` has passed while the listener's queue is full.
// Returns the descriptor, or -1 with errno set (ECONNREFUSED: nobody listens).
int ConnectAbstract(const std::string& name, int timeoutMs);

}  // namespace ziduvo
