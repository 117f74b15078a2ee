// Byte files: existing files opened for block reads in `fileMode`, and ioResult.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

namespace dos {

// The DOS open mode used by openByteFile: access bits 0-2 (0 read, 1 write, 2 both), sharing
// bits 4-6 (1 or 3 deny others, taken as an exclusive advisory lock; 2 deny write to others, a
// shared advisory lock; 0 and 4 no lock). 2 at start-up.
uint8_t fileMode();
void setFileMode(uint8_t mode);

struct ByteFile {
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  // An open file is closed, so that whoever owns it may let it go at any time.
  ~ByteFile();

  int descriptor = -1;
  uint16_t recordSize = 128;
  uint64_t position = 0;  // in bytes
  // Read-ahead from Linux in large chunks; the program's block reads keep their own size.
  static constexpr std::size_t ReadAheadSize = 64 * 1024;
  // Bytes that may be read after a block handed out in place (readBlockInPlace), wherever it
  // lies: a scanner may read a few whole words of 64 bytes past its end.
  static constexpr std::size_t ReadAheadSlack = 64;
  // Once a file has filled TransfersBeforeBackground whole chunks, the run's reader thread makes
  // the next read into the other buffer while this one is handed out: the same reads in the
  // same order, each taken (with its bytes or its failure) only where the read would otherwise
  // have been made.
  uint8_t readAheads[2][ReadAheadSize + ReadAheadSlack];
  uint8_t* readAhead = readAheads[0];  // the chunk being handed out
  std::size_t readAheadStart = 0;
  std::size_t readAheadEnd = 0;
  int pendingError = 0;  // a Linux error met while reading ahead, reported by the next read
  bool reachedEnd = false;
  unsigned wholeChunks = 0;  // whole chunks read since the file was opened
  enum class Ahead : uint8_t { Nothing, Posted, Held };
  Ahead ahead = Ahead::Nothing;  // the next chunk's read: made by the reader, or being made
  ssize_t aheadResult = 0;       // its outcome once held: bytes read, or the negated error
  ByteFile* nextOpen = nullptr;  // open byte files, closed by the next start-up
};

// Opens an existing regular file in fileMode() with record size 128; the outcome is read with
// ioResult: 2 or 3 for a missing file or directory, 3 also for a name longer than
// MaxPathLength, 4 too many open files, 5 a directory, a device or pipe, a file locked by
// another process, or no permission, 12 a bad access code. An open file is closed first.
void openByteFile(ByteFile& file, std::string_view name);
// Reads up to `records` records into buffer; `got` is the number of whole records read (a
// partial record at the end is read too but not counted). Reading at the end is no error. The
// outcome is read with ioResult: 100 for a read error, 103 when the file is not open.
void readBlock(ByteFile& file, void* buffer, uint16_t records, uint16_t& got);
// The same read, handing out the bytes where they lie in the read-ahead when it holds all that
// is wanted, and otherwise copying them into buffer as readBlock does; returns where the bytes
// are. Bytes in place stay there until the next read of the file or end test, and
// ByteFile::ReadAheadSlack bytes after them may be read. The same reads of Linux happen, at the
// same points.
const uint8_t* readBlockInPlace(ByteFile& file, uint8_t* buffer, uint16_t records, uint16_t& got);
// True when the position is at or beyond the end of the file. A file that is not open fails the
// I/O check with 103; a read error met here is left for the next readBlock.
bool atEndOfFile(ByteFile& file);
// A file that is not open fails the I/O check with 103.
void closeByteFile(ByteFile& file);

// The code of the last open or read (0 when it succeeded); reading it clears it.
uint8_t ioResult();
// Sets the code that ioResult gives next (the platform's own operations use it).
void setIoResult(uint8_t code);

// The byte file opened last that is still open, or null (tests reach a run's source through it).
ByteFile* lastOpenedByteFile();

// Ends the reader thread, keeping what it read already (the run's end).
void stopReadingAhead();

// Closes every open byte file and resets fileMode and ioResult (start-up).
void resetByteFiles();

}  // namespace dos
