#include "platform/descriptor_writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace linux_io {

int writeEveryByte(int descriptor, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = write(descriptor, next, count);
    if (n > 0) {
      next += n;
      count -= static_cast<std::size_t>(n);
    } else if (n == 0) {
      return EIO;  // nothing taken, and nothing to wait for
    } else if (errno == EAGAIN) {
      pollfd ready{descriptor, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace linux_io
