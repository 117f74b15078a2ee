// Reading a directory's entries through one fixed buffer, without the C library's allocations.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace dos {

// One buffer for every directory read: a read always runs to its end within one call.
inline char* directoryReadBuffer() {
  alignas(8) static char buffer[32 * 1024];
  return buffer;
}
constexpr std::size_t DirectoryReadBufferSize = 32 * 1024;

// Calls visit(name, type) for every entry of the open directory `fd` from its start; `type` is
// the entry's DT_ value (DT_UNKNOWN when the file system does not tell). A byte 0 follows the
// name, so name.data() may go to Linux calls as it is. Returns 0 or the Linux
// error that stopped the read.
template <typename Visit>
int forEachEntry(int fd, Visit&& visit) {
  if (lseek(fd, 0, SEEK_SET) < 0) return errno;
  char* buffer = directoryReadBuffer();
  for (;;) {
    ssize_t got = getdents64(fd, buffer, DirectoryReadBufferSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    for (ssize_t at = 0; at < got;) {
      auto* entry = reinterpret_cast<dirent64*>(buffer + at);
      at += entry->d_reclen;
      visit(std::string_view(entry->d_name, std::strlen(entry->d_name)), entry->d_type);
    }
  }
}

}  // namespace dos
