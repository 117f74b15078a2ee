#include "platform/descriptor_writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace linux_io {

namespace {

// How long a descriptor that is asked to stop may take to make room again: a reader that is
// only slow (a busy machine) takes bytes within it, one that waits for its user does not.
constexpr int RoomWaitMilliseconds = 500;

// Whether a write would take bytes, or fail at once (its reader gone), within that time.
bool takesBytesSoon(int descriptor) {
  pollfd ready{descriptor, POLLOUT, 0};
  return poll(&ready, 1, RoomWaitMilliseconds) > 0 &&
         (ready.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
}

}  // namespace

int writeEveryByte(int descriptor, const void* bytes, std::size_t count, bool (*stop)()) {
  const char* next = static_cast<const char*>(bytes);
  // After a signal: nobody asks to stop, or the descriptor goes on taking bytes.
  auto goOn = [&] { return stop == nullptr || !stop() || takesBytesSoon(descriptor); };
  while (count > 0) {
    const ssize_t n = write(descriptor, next, count);
    if (n > 0) {
      next += n;
      count -= static_cast<std::size_t>(n);
      // A write cut short may have been cut by a signal.
      if (count > 0 && !goOn()) return EINTR;
    } else if (n == 0) {
      return EIO;  // nothing taken, and nothing to wait for
    } else if (errno == EAGAIN) {
      pollfd ready{descriptor, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) return errno;
        if (!goOn()) return EINTR;
      }
    } else if (errno != EINTR) {
      return errno;
    } else if (!goOn()) {
      return EINTR;
    }
  }
  return 0;
}

}  // namespace linux_io
