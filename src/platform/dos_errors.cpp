#include "platform/dos_errors.h"

#include <cerrno>

namespace dos {

uint8_t openErrorCode(int linuxError) {
  switch (linuxError) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    default:  // EACCES, EPERM, EISDIR, EROFS, EWOULDBLOCK (locked), ETXTBSY, ...
      return 5;
  }
}

uint8_t readErrorCode(int) {
  return 100;
}

uint8_t diskWriteErrorCode(int) {
  return 101;
}

uint8_t deviceWriteErrorCode(int linuxError) {
  switch (linuxError) {
    case EROFS:
      return 150;  // write-protected medium
    case ENODEV:
    case ENXIO:
    case EBUSY:
      return 152;  // not ready
    case ENOSPC:
      return 159;  // out of paper
    case EIO:
    case EPIPE:
      return 160;  // write fault
    default:
      return 162;  // general failure
  }
}

}  // namespace dos
