/*
 * Stateless mappings from an errno value to a DOS result code; values without a case of their own
 * share a general code.
 */
#include "platform/dos_errors.h"

#include <cerrno>

namespace dos {

// Only this mapping takes 0 as success; the other three turn even 0 into a failure code, so call
// them after a failed operation.
uint8_t openErrorCode(int linuxError) {
  switch (linuxError) {
    case 0:
      return NoError;
    case ENOENT:
      return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return PathNotFound;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    default:  // EACCES, EPERM, EISDIR, EROFS, EWOULDBLOCK (locked), ETXTBSY, ...
      return FileAccessDenied;
  }
}

uint8_t readErrorCode(int) {
  return DiskReadError;
}

uint8_t diskWriteErrorCode(int) {
  return DiskWriteError;
}

uint8_t deviceWriteErrorCode(int linuxError) {
  switch (linuxError) {
    case EROFS:
      return WriteProtected;
    case ENODEV:
    case ENXIO:
    case EBUSY:
      return DeviceNotReady;
    case ENOSPC:
      return OutOfPaper;
    case EIO:
    case EPIPE:
      return WriteFault;
    default:
      return GeneralFailure;
  }
}

}  // namespace dos
