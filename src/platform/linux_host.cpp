#include "platform/linux_host.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/dos_errors.h"
#include "platform/dos_params.h"
#include "platform/runtime.h"
#include "platform/terminal_probe.h"

namespace platform {

namespace {

constexpr int CursorAnswerWait = 200;  // milliseconds
constexpr long PitClock = 1193180;     // the PC timer's input clock, for KIOCSOUND

volatile std::sig_atomic_t interrupts = 0;

// The next console output ends the run. A second Ctrl-C while the first still waits (output
// blocked on a stalled pipe or device) ends the process at once.
void onInterrupt(int) {
  int seen = interrupts;
  interrupts = seen + 1;
  if (seen > 0) _exit(255);
  runtime::requestBreak();
}

// Writes every byte. A standard output left non-blocking by another program is waited for.
bool writeAll(int descriptor, const char* bytes, std::size_t count, int& error) {
  while (count > 0) {
    ssize_t n = write(descriptor, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd ready{descriptor, POLLOUT, 0};
        if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      error = errno;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool isRegularFile(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool offersTone(int descriptor) {
  unsigned long kinds = 0, sounds = 0;
  if (ioctl(descriptor, EVIOCGBIT(0, sizeof kinds), &kinds) < 0) return false;
  if (!(kinds & (1UL << EV_SND))) return false;
  if (ioctl(descriptor, EVIOCGBIT(EV_SND, sizeof sounds), &sounds) < 0) return false;
  return (sounds & (1UL << SND_TONE)) != 0;
}

int openSpeakerDevice() {
  int fd = open("/dev/input/by-path/platform-pcspkr-event-spkr", O_WRONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  for (int i = 0; i < 32; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/dev/input/event%d", i);
    fd = open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (offersTone(fd)) return fd;
    close(fd);
  }
  return -1;
}

void sendTone(int descriptor, int hertz) {
  input_event event{};
  event.type = EV_SND;
  event.code = SND_TONE;
  event.value = hertz;
  ssize_t ignored = write(descriptor, &event, sizeof event);
  (void)ignored;
}

}  // namespace

LinuxHost::LinuxHost() : terminal_(output_), transcript_(output_) {}

bool LinuxHost::DescriptorOutput::writeOut(const char* bytes, std::size_t count, uint8_t& code) {
  int error = 0;
  if (writeAll(STDOUT_FILENO, bytes, count, error)) return true;
  code = regularFile ? dos::diskWriteErrorCode(error) : dos::deviceWriteErrorCode(error);
  return false;
}

void LinuxHost::prepareProcess() {
  interrupts = 0;
  struct sigaction interrupt {};
  interrupt.sa_handler = onInterrupt;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = SA_RESTART;
  sigaction(SIGINT, &interrupt, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A closed standard output must fail every console write, not receive a file that the run
  // opens later: the descriptor is held by /dev/null opened for reading only.
  if (fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF) {
    int fd = open("/dev/null", O_RDONLY);
    if (fd >= 0 && fd != STDOUT_FILENO) {
      dup2(fd, STDOUT_FILENO);
      close(fd);
    }
  }
  output_.reset();
}

console::Setup LinuxHost::consoleSetup() {
  console::Setup setup;  // 80 x 25, cursor at the top left, attribute 7, mode 2
  onTerminal_ = isatty(STDOUT_FILENO) == 1;
  output_.regularFile = isRegularFile(STDOUT_FILENO);
  if (!onTerminal_) {
    renderer_ = &transcript_;
    return setup;
  }
  TerminalSize size = terminalSize(STDOUT_FILENO);
  setup.columns = size.columns;
  setup.rows = size.rows;
  int column = 0, row = 0;
  bool answered = askCursorPosition(STDOUT_FILENO, CursorAnswerWait, column, row);
  // An answer beyond the screen kept here (a terminal wider or taller than 255) counts as none.
  if (answered && column >= 1 && column <= size.columns && row >= 1 && row <= size.rows) {
    setup.cursor = console::Point{static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1)};
  } else {
    answered = false;
    setup.cursor = console::Point{0, static_cast<uint8_t>(size.rows - 1)};
  }
  renderer_ = &terminal_;
  // The model is set up after this returns; the renderer starts from the same facts.
  console::initConsole(setup, nullptr);
  terminal_.start(answered, size.taller);
  return setup;
}

void LinuxHost::findSpeaker() {
  speakerDescriptor_ = openSpeakerDevice();
  if (speakerDescriptor_ >= 0) {
    sound_ = Sound::InputDevice;
    return;
  }
  char keyboardType = 0;
  if (onTerminal_ && ioctl(STDOUT_FILENO, KDGKBTYPE, &keyboardType) == 0 &&
      ioctl(STDOUT_FILENO, KIOCSOUND, 0) == 0) {
    sound_ = Sound::Console;
    return;
  }
  sound_ = onTerminal_ ? Sound::Bell : Sound::None;
}

void LinuxHost::toneOn(uint16_t hertz) {
  if (sound_ == Sound::Unknown) findSpeaker();
  if (hertz == 0) {
    toneOff();
    return;
  }
  switch (sound_) {
    case Sound::InputDevice:
      sendTone(speakerDescriptor_, hertz);
      break;
    case Sound::Console:
      ioctl(STDOUT_FILENO, KIOCSOUND, PitClock / hertz);
      break;
    case Sound::Bell:
      terminal_.bell();
      break;
    default:
      break;
  }
}

void LinuxHost::toneOff() {
  if (sound_ == Sound::InputDevice) sendTone(speakerDescriptor_, 0);
  if (sound_ == Sound::Console) ioctl(STDOUT_FILENO, KIOCSOUND, 0);
}

void LinuxHost::pause(uint16_t milliseconds) {
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void LinuxHost::setCursorShape(uint8_t top, uint8_t bottom) {
  if (onTerminal_) terminal_.setCursorShape(top, bottom);
}

bool LinuxHost::writeStandardOutput(std::string_view bytes) {
  int error = 0;
  return writeAll(STDOUT_FILENO, bytes.data(), bytes.size(), error);
}

bool LinuxHost::flushScreen(uint8_t& code) {
  return onTerminal_ ? terminal_.flush(code) : transcript_.flush(code);
}

bool LinuxHost::finishScreen(uint8_t& code) {
  if (sound_ == Sound::InputDevice || sound_ == Sound::Console) toneOff();
  return onTerminal_ ? terminal_.finish(code) : transcript_.finish(code);
}

int runAsProcess(int argc, char** argv, void (*program)()) {
  static LinuxHost host;
  dos::setArguments(argc, argv);
  try {
    startUp(host);
    program();
    runtime::exitProgram(0);
  } catch (const runtime::ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace platform
