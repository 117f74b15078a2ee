// DOS result codes, and the codes for Linux errors.
#pragma once

#include <cstdint>

namespace dos {

// The codes that DOS and the run-time give, as far as this program meets them.
enum ResultCode : uint8_t {
  NoError = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  FileAccessDenied = 5,
  InvalidFileAccessCode = 12,
  NoMoreFiles = 18,
  DiskReadError = 100,
  DiskWriteError = 101,
  FileNotOpen = 103,
  // 150 plus the critical-error number, for a device or a pipe.
  WriteProtected = 150,
  DeviceNotReady = 152,
  OutOfPaper = 159,
  WriteFault = 160,
  GeneralFailure = 162,
};

// Open and search: 2 missing file; 3 missing or non-directory component on the way, name too
// long; 4 too many open files; 5 permission, a directory, a read-only file system, a lock and
// anything else.
uint8_t openErrorCode(int linuxError);
// Reads: 100, whatever went wrong.
uint8_t readErrorCode(int linuxError);
// Writes to a disk file: 101, whatever went wrong.
uint8_t diskWriteErrorCode(int linuxError);
// Writes to a device or a pipe: 150 plus the critical-error number (150 read-only medium, 152
// not ready, 159 out of paper, 160 write fault, 162 general failure).
uint8_t deviceWriteErrorCode(int linuxError);

}  // namespace dos
