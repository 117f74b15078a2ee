// Writing a whole buffer to a Linux descriptor, for the callers that may use nothing but the
// system calls: signal handlers, and the background writer, which must not reach the run-time.
#pragma once

#include <cstddef>

namespace linux_io {

// Writes all `count` bytes: short writes and interrupted calls are retried, and a descriptor
// that is not taking bytes (left non-blocking by another program) is waited for. 0, or the
// Linux error. Only write and poll are called. With `stop`: once a signal has interrupted the
// write while `stop` says yes and the descriptor takes no bytes for half a second, the rest is
// given up, EINTR then.
int writeEveryByte(int descriptor, const void* bytes, std::size_t count, bool (*stop)() = nullptr);

}  // namespace linux_io
