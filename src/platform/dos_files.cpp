#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_paths.h"
#include "platform/io_worker.h"
#include "platform/runtime.h"

namespace dos {

namespace {

constexpr uint8_t StartupFileMode = 2;
uint8_t currentFileMode = StartupFileMode;
uint8_t lastIoResult = 0;
ByteFile* openFiles = nullptr;

// One reader thread for the run, started by the first file long enough to use it; it serves
// one file at a time. Never destroyed, so that a byte file let go at the process's end still
// finds it; the run's end has stopped its thread by then.
alignas(IoWorker) unsigned char readerStorage[sizeof(IoWorker)];
IoWorker& reader = *new (readerStorage) IoWorker(ReaderProcessors);
ByteFile* readerFile = nullptr;  // whose read the reader makes

ssize_t collectAhead(ByteFile& file) {
  readerFile = nullptr;
  file.ahead = ByteFile::Ahead::Held;
  file.aheadResult = reader.collect();
  return file.aheadResult;
}

void forget(ByteFile& file) {
  for (ByteFile** link = &openFiles; *link; link = &(*link)->nextOpen) {
    if (*link == &file) {
      *link = file.nextOpen;
      break;
    }
  }
  file.nextOpen = nullptr;
}

// The next chunk's read, made by the reader or now being made, is given up.
void dropAhead(ByteFile& file) {
  if (file.ahead == ByteFile::Ahead::Posted) collectAhead(file);
  file.ahead = ByteFile::Ahead::Nothing;
}

// Linux's error when the close failed, or 0. The descriptor is released either way.
int closeDescriptor(ByteFile& file) {
  forget(file);
  dropAhead(file);
  file.readAhead = file.readAheads[0];
  const int error = close(file.descriptor) == 0 || errno == EINTR ? 0 : errno;
  file.descriptor = -1;
  return error;
}

int lockFor(uint8_t mode) {
  switch ((mode >> 4) & 7) {
    case 1:  // deny read and write
    case 3:  // deny read
      return LOCK_EX;
    case 2:  // deny write
      return LOCK_SH;
    default:
      return 0;
  }
}

// Opens and locks; the DOS code of what went wrong, or 0.
uint8_t openLinuxFile(const std::string& path, uint8_t mode, int& descriptor) {
  int access;
  switch (mode & 7) {
    case 0:
      access = O_RDONLY;
      break;
    case 1:
      access = O_WRONLY;
      break;
    case 2:
      access = O_RDWR;
      break;
    default:
      return InvalidFileAccessCode;
  }
  // Non-blocking, so that a FIFO or a device cannot hold the open; only regular files are kept.
  int fd;
  do {
    fd = open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return openErrorCode(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileAccessDenied;
  }
  if (int lock = lockFor(mode)) {
    int result;
    do {
      result = flock(fd, lock | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    // Another process holds a lock that excludes ours. Other failures (a file system without
    // locks) leave the file unlocked, as the locks are advisory anyway.
    if (result != 0 && errno == EWOULDBLOCK) {
      close(fd);
      return FileAccessDenied;
    }
  }
  // O_NONBLOCK stays set: it changes nothing for the reads of a regular file.
  descriptor = fd;
  return 0;
}

uint8_t* otherBuffer(ByteFile& file) {
  return file.readAhead == file.readAheads[0] ? file.readAheads[1] : file.readAheads[0];
}

// After a whole chunk more may follow: the reader reads it into the other buffer meanwhile.
void readNextAhead(ByteFile& file) {
  // Busy for another open file, not worth it here, or refused by Linux: this one reads
  // without it.
  if (readerFile != nullptr || !reader.startWherePays()) return;
  reader.postRead(file.descriptor, otherBuffer(file), ByteFile::ReadAheadSize);
  readerFile = &file;
  file.ahead = ByteFile::Ahead::Posted;
}

// The next chunk: the reader's, in the other buffer, or read now. Bytes read, or the negated
// Linux error.
ssize_t nextChunk(ByteFile& file) {
  if (file.ahead == ByteFile::Ahead::Posted) collectAhead(file);
  if (file.ahead == ByteFile::Ahead::Held) {
    file.ahead = ByteFile::Ahead::Nothing;
    file.readAhead = otherBuffer(file);
    return file.aheadResult;
  }
  ssize_t got = read(file.descriptor, file.readAhead, ByteFile::ReadAheadSize);
  return got >= 0 ? got : -errno;
}

// Reads the next chunk from Linux into the read-ahead buffer; a failure is kept in
// pendingError for the next readBlock.
void fillReadAhead(ByteFile& file) {
  file.readAheadStart = file.readAheadEnd = 0;
  if (file.reachedEnd || file.pendingError) return;
  for (;;) {
    runtime::checkBreak();
    ssize_t got = nextChunk(file);
    if (got > 0) {
      file.readAheadEnd = static_cast<std::size_t>(got);
      if (file.readAheadEnd == ByteFile::ReadAheadSize &&
          ++file.wholeChunks >= TransfersBeforeBackground)
        readNextAhead(file);
      return;
    }
    if (got == 0) {
      file.reachedEnd = true;
      return;
    }
    if (got != -EINTR) {
      file.pendingError = static_cast<int>(-got);
      return;
    }
  }
}

}  // namespace

uint8_t fileMode() {
  return currentFileMode;
}
void setFileMode(uint8_t mode) {
  currentFileMode = mode;
}

ByteFile::~ByteFile() {
  if (descriptor >= 0) closeDescriptor(*this);
}

ByteFile* lastOpenedByteFile() {
  return openFiles;
}

void openByteFile(ByteFile& file, std::string_view name) {
  runtime::checkBreak();
  runtime::settle();
  if (file.descriptor >= 0) closeDescriptor(file);
  file.recordSize = 128;
  file.position = 0;
  file.readAheadStart = file.readAheadEnd = 0;
  file.pendingError = 0;
  file.reachedEnd = false;
  file.wholeChunks = 0;
  std::string path;
  uint8_t code = resolveExisting(name, path);
  if (code == 0) code = openLinuxFile(path, currentFileMode, file.descriptor);
  lastIoResult = code;
  if (code != 0) return;
  file.nextOpen = openFiles;
  openFiles = &file;
}

void readBlock(ByteFile& file, void* buffer, uint16_t records, uint16_t& got) {
  got = 0;
  if (file.descriptor < 0) {
    lastIoResult = 103;
    return;
  }
  lastIoResult = 0;
  if (file.recordSize == 0) return;
  uint64_t wanted = uint64_t{records} * file.recordSize;
  uint64_t delivered = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (delivered < wanted) {
    if (file.readAheadStart == file.readAheadEnd) {
      fillReadAhead(file);
      if (file.readAheadStart == file.readAheadEnd) break;
    }
    std::size_t n = file.readAheadEnd - file.readAheadStart;
    if (n > wanted - delivered) n = static_cast<std::size_t>(wanted - delivered);
    std::memcpy(out + delivered, file.readAhead + file.readAheadStart, n);
    file.readAheadStart += n;
    delivered += n;
  }
  file.position += delivered;
  got = static_cast<uint16_t>(delivered / file.recordSize);
  // An error is reported once the bytes read before it have been handed out.
  if (delivered == 0 && file.pendingError) {
    lastIoResult = readErrorCode(file.pendingError);
    file.pendingError = 0;
  }
}

const uint8_t* readBlockInPlace(ByteFile& file, uint8_t* buffer, uint16_t records, uint16_t& got) {
  if (file.descriptor >= 0 && file.recordSize != 0) {
    // An empty read-ahead is filled first, as readBlock fills it.
    if (file.readAheadStart == file.readAheadEnd) fillReadAhead(file);
    const uint64_t wanted = uint64_t{records} * file.recordSize;
    if (wanted != 0 && file.readAheadEnd - file.readAheadStart >= wanted) {
      const uint8_t* bytes = file.readAhead + file.readAheadStart;
      file.readAheadStart += static_cast<std::size_t>(wanted);
      file.position += wanted;
      got = records;
      lastIoResult = 0;
      return bytes;
    }
  }
  readBlock(file, buffer, records, got);
  return buffer;
}

bool atEndOfFile(ByteFile& file) {
  if (file.descriptor < 0) runtime::failIoCheck(FileNotOpen, runtime::CheckPlace::EndOfFileTest);
  if (file.readAheadStart < file.readAheadEnd) return false;
  fillReadAhead(file);
  if (file.readAheadStart < file.readAheadEnd) return false;
  return !file.pendingError;
}

void closeByteFile(ByteFile& file) {
  runtime::settle();
  if (file.descriptor < 0) runtime::failIoCheck(FileNotOpen, runtime::CheckPlace::ByteFileClose);
  const int error = closeDescriptor(file);
  file.readAheadStart = file.readAheadEnd = 0;
  // A source that could not be closed (a network file system's late read error) ends the run.
  if (error != 0) runtime::failIoCheck(readErrorCode(error), runtime::CheckPlace::ByteFileClose);
}

uint8_t ioResult() {
  // A failure is about to be reported: a failed background write before it comes first.
  if (lastIoResult != 0) runtime::settle();
  uint8_t code = lastIoResult;
  lastIoResult = 0;
  return code;
}

void setIoResult(uint8_t code) {
  lastIoResult = code;
}

void stopReadingAhead() {
  if (readerFile != nullptr) collectAhead(*readerFile);
  reader.stop();
}

void resetByteFiles() {
  while (openFiles) closeDescriptor(*openFiles);
  reader.stop();
  currentFileMode = StartupFileMode;
  lastIoResult = 0;
}

}  // namespace dos
