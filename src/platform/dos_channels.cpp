#include "platform/dos_channels.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <linux/major.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/runtime.h"

namespace dos {

namespace {

TextChannel* openChannels = nullptr;

// The Linux device of a DOS device name, or null for a file name.
const char* deviceFor(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (equalIgnoringCase(name, "PRN") || equalIgnoringCase(name, "LPT1")) return "/dev/lp0";
  if (equalIgnoringCase(name, "LPT2")) return "/dev/lp1";
  if (equalIgnoringCase(name, "LPT3")) return "/dev/lp2";
  if (equalIgnoringCase(name, "NUL")) return "/dev/null";
  return nullptr;
}

// While a write to a pipe runs, SIGPIPE is held and then discarded, so that a reader that went
// away shows as EPIPE instead of ending the process.
class SigpipeHold {
 public:
  explicit SigpipeHold(bool needed) : active_(needed) {
    if (!active_) return;
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  }
  ~SigpipeHold() {
    if (!active_) return;
    sigset_t pending;
    sigpending(&pending);
    if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
      timespec now{0, 0};
      sigtimedwait(&pipeOnly_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  bool active_;
  bool pendingBefore_ = false;
  sigset_t pipeOnly_;
  sigset_t previous_;
};

// Writes every byte, retrying short writes and interrupted calls; 0 or the Linux error.
int writeAll(const TextChannel& channel, const uint8_t* bytes, std::size_t count) {
  SigpipeHold hold(channel.mayRaiseSigpipe);
  std::size_t written = 0;
  while (written < count) {
    ssize_t n = write(channel.descriptor, bytes + written, count - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return EIO;
    } else if (errno == EAGAIN) {
      // A pipe or terminal that is not taking bytes: wait for it, but let Ctrl-C end the wait.
      pollfd ready{channel.descriptor, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno == EINTR) runtime::checkBreak();
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

uint8_t writeFailureCode(const TextChannel& channel, int error) {
  return channel.isDiskFile ? diskWriteErrorCode(error) : deviceWriteErrorCode(error);
}

// Waits for the channel's background write; 0 or its Linux error. After a failure the bytes
// buffered since are dropped: without the writer the run would have ended before producing them.
int collectWrite(TextChannel& channel) {
  if (!channel.writer.busy()) return 0;
  ssize_t result = channel.writer.collect();
  --runtime::detail::unsettledWrites;
  if (result == 0) return 0;
  channel.buffered = 0;
  return static_cast<int>(-result);
}

// Writes out the buffer, after the background write before it. Bytes that could not be written
// are dropped, so that the run's exit path does not try them again.
int writeOut(TextChannel& channel) {
  if (int error = collectWrite(channel)) return error;
  std::size_t count = channel.buffered;
  channel.buffered = 0;
  return count ? writeAll(channel, channel.buffer, count) : 0;
}

// A full buffer: handed to the writer, the other one filled meanwhile, or written at once when
// there is no writer. The write before it is collected first, and its failure is this
// statement's failure as much as a failure of this buffer's own write would be.
void writeFullBuffer(TextChannel& channel) {
  // Where a thread does not pay, or Linux refuses one, the channel is written without it.
  if (!channel.writer.takesTransfer(channel.buffersWritten, TransfersBeforeBackground)) {
    if (int error = writeOut(channel))
      runtime::failIoCheck(writeFailureCode(channel, error), runtime::CheckPlace::ChannelWrite);
    return;
  }
  if (int error = collectWrite(channel))
    runtime::failIoCheck(writeFailureCode(channel, error), runtime::CheckPlace::ChannelWrite);
  channel.writer.postWrite(channel.descriptor, channel.buffer, channel.buffered);
  ++runtime::detail::unsettledWrites;
  channel.buffer = channel.buffer == channel.buffers[0] ? channel.buffers[1] : channel.buffers[0];
  channel.buffered = 0;
}

void forget(TextChannel& channel) {
  for (TextChannel** link = &openChannels; *link; link = &(*link)->nextOpen) {
    if (*link == &channel) {
      *link = channel.nextOpen;
      break;
    }
  }
  channel.nextOpen = nullptr;
}

// Closes the descriptor and marks the channel closed; 0 or the Linux error of the close.
int shut(TextChannel& channel) {
  forget(channel);
  collectWrite(channel);
  channel.writer.stop();
  int error = close(channel.descriptor) != 0 && errno != EINTR ? errno : 0;
  channel.descriptor = -1;
  channel.isOpen = false;
  channel.buffered = 0;
  return error;
}

std::string smallLetters(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered) c = static_cast<char>(lowerCaseLetter(static_cast<uint8_t>(c)));
  return lowered;
}

// The Linux path and open flags for a channel name; 0 or the DOS code.
uint8_t target(std::string_view name, std::string& path, int& flags) {
  flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (const char* device = deviceFor(name)) {
    path = device;
    return 0;
  }
  uint8_t code = resolveExisting(name, path);
  if (code == 0) {
    // A symbolic link to no file yet creates the file it names, as any Linux program's output.
    flags |= O_CREAT | O_TRUNC;
    return 0;
  }
  if (code != FileNotFound) return code;
  std::string directory, last;
  code = resolveParent(name, directory, last);
  if (code != 0) return code;
  path = joinLinuxPath(directory, smallLetters(last));
  flags |= O_CREAT | O_TRUNC;
  return 0;
}

}  // namespace

void createTextChannel(TextChannel& channel, std::string_view name) {
  runtime::checkBreak();
  runtime::settle();
  if (channel.isOpen) {
    writeOut(channel);
    shut(channel);
  }
  channel.buffered = 0;
  std::string path;
  int flags;
  uint8_t code = target(name, path, flags);
  if (code != 0) {
    setIoResult(code);
    return;
  }
  int fd;
  do {
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    fd = -1;
    errno = error;
  }
  if (fd < 0) {
    setIoResult(openErrorCode(errno));
    return;
  }
  channel.descriptor = fd;
  channel.isOpen = true;
  channel.isDiskFile = S_ISREG(st.st_mode);
  channel.device = st.st_dev;
  channel.inode = st.st_ino;
  channel.mayRaiseSigpipe = false;
  channel.discardsOutput = S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
  if (!channel.isDiskFile && S_ISCHR(st.st_mode) && major(st.st_rdev) == LP_MAJOR) {
    // A parallel printer reports a fault (out of paper, off line) at once instead of retrying,
    // and waits while it prints: its driver cannot be polled.
    ioctl(fd, LPABORT, 1);
    int current = fcntl(fd, F_GETFL);
    if (current >= 0) fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
  }
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    struct sigaction action;
    channel.mayRaiseSigpipe =
        sigaction(SIGPIPE, nullptr, &action) != 0 || action.sa_handler != SIG_IGN;
  }
  channel.buffersWritten = 0;
  channel.nextOpen = openChannels;
  openChannels = &channel;
  setIoResult(0);
}

void writeStatement(TextChannel& channel, std::string_view text) {
  runtime::checkBreak();
  if (!channel.isOpen) runtime::failIoCheck(FileNotOpen, runtime::CheckPlace::ChannelWrite);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  std::size_t count = text.size();
  if (channel.discardsOutput) return;
  if (!channel.isDiskFile) {
    if (int error = writeAll(channel, bytes, count))
      runtime::failIoCheck(writeFailureCode(channel, error), runtime::CheckPlace::ChannelWrite);
    return;
  }
  while (count > 0) {
    std::size_t n = TextChannel::BufferSize - channel.buffered;
    if (n > count) n = count;
    std::memcpy(channel.buffer + channel.buffered, bytes, n);
    channel.buffered += n;
    bytes += n;
    count -= n;
    if (channel.buffered == TextChannel::BufferSize) writeFullBuffer(channel);
  }
}

void channelWrite(TextChannel& channel, uint8_t byte) {
  channelWrite(channel, std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

bool isDeviceName(std::string_view name) {
  return deviceFor(name) != nullptr;
}

TextChannel::~TextChannel() {
  if (isOpen) {
    writeOut(*this);
    shut(*this);
  }
}

void closeTextChannel(TextChannel& channel) {
  runtime::settle();
  if (!channel.isOpen) runtime::failIoCheck(FileNotOpen, runtime::CheckPlace::ChannelClose);
  int error = writeOut(channel);
  int closeError = shut(channel);
  if (!error) error = closeError;
  if (error)
    runtime::failIoCheck(writeFailureCode(channel, error), runtime::CheckPlace::ChannelClose);
}

void settleChannels() {
  for (TextChannel* channel = openChannels; channel; channel = channel->nextOpen) {
    if (int error = collectWrite(*channel))
      runtime::failIoCheck(writeFailureCode(*channel, error), runtime::CheckPlace::ChannelWrite);
  }
}

uint8_t flushOpenChannels() {
  uint8_t first = 0;
  for (TextChannel* channel = openChannels; channel; channel = channel->nextOpen) {
    int error = writeOut(*channel);
    if (error && !first) first = writeFailureCode(*channel, error);
    // The run is ending: what it still writes goes out at once.
    channel->writer.stop();
  }
  stopReadingAhead();
  return first;
}

void resetChannels() {
  while (openChannels) {
    writeOut(*openChannels);
    shut(*openChannels);
  }
}

}  // namespace dos
