#include "platform/linux_host.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/descriptor_writes.h"
#include "platform/dos_errors.h"
#include "platform/dos_params.h"
#include "platform/dos_paths.h"
#include "platform/dos_search.h"
#include "platform/runtime.h"
#include "platform/terminal_probe.h"

namespace platform {

namespace {

constexpr int CursorAnswerWait = 200;  // milliseconds
// How long after the question a late answer is waited for at the end of the run, so that it is
// not left for the shell: a terminal at the end of a slow link answers within it.
constexpr int LateAnswerWait = 600;
constexpr long PitClock = 1193180;  // the PC timer's input clock, for KIOCSOUND
// Every attribute bit: entries of every kind count.
constexpr uint8_t AnyEntry = 63;

volatile std::sig_atomic_t interrupts = 0;

// The terminal's modes as the run found them, while the run has changed them (Ctrl-C not echoed
// by the terminal); the signal handlers put them back too.
termios foundModes{};
volatile std::sig_atomic_t modesChanged = 0;
// The run draws on a terminal and has not finished with it: a continued process takes it up.
volatile std::sig_atomic_t runOnTerminal = 0;
volatile std::sig_atomic_t inForeground = 0;   // as the run last saw it
volatile std::sig_atomic_t continuations = 0;  // SIGCONTs received, counted
// What the signal handlers write to leave the terminal as it was found, and the terminal state
// it is computed from; set when the live renderer starts.
char resetBytes[32];
volatile std::sig_atomic_t resetLength = 0;
TerminalRenderer* liveRenderer = nullptr;

// Only in the foreground: there the run changed them. A job in the background (Ctrl-Z, then
// `bg`) had them put back when it stopped, and changing them from there would stop it again.
void restoreModes() {
  if (modesChanged && tcgetpgrp(STDOUT_FILENO) == getpgrp())
    tcsetattr(STDOUT_FILENO, TCSANOW, &foundModes);
}

// From a signal handler: what cannot be written is given up.
void writeRaw(const char* bytes, std::size_t count) {
  linux_io::writeEveryByte(STDOUT_FILENO, bytes, count);
}

// The terminal's modes as found, but nothing typed echoed by the terminal, and the output
// already written not thrown away at Ctrl-C, Ctrl-Z or the quit key. An echo would put "^C"
// beside the program's own, and raw control keys (an arrow's ESC [ A) would move the terminal's
// cursor under the listing; what is typed stays in the input for the shell, which shows it when
// it reads it. Output thrown away could cut an escape sequence in two, and the terminal would
// take what follows it as part of it.
bool setQuietModes() {
  termios quiet = foundModes;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= NOFLSH;
  return tcsetattr(STDOUT_FILENO, TCSANOW, &quiet) == 0;
}

// Blocks or unblocks (`how`, as sigprocmask takes it) the one signal.
void maskSignal(int how, int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(how, &set, nullptr);
}

// A second signal while the first still waits (output blocked on a stalled pipe or device) ends
// the process at once: only the terminal's modes are put back, which cannot block.
bool secondSignal() {
  int seen = interrupts;
  interrupts = seen + 1;
  if (seen == 0) return false;
  restoreModes();
  return true;
}

// The next console output ends the run.
void onInterrupt(int) {
  if (secondSignal()) _exit(255);
  runtime::requestBreak();
}

// The signals that, left at their default, would kill the process with the terminal as the run
// left it: the run ends as after Ctrl-C, without "^C", then the process by the signal.
constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

void onEndSignal(int signal) {
  if (secondSignal()) {
    std::signal(signal, SIG_DFL);
    raise(signal);  // delivered when the handler returns
    return;
  }
  runtime::requestEnd(signal);
}

// In the foreground: the run's modes, taking those found first if they were not at the start.
void takeUpModes() {
  if (!modesChanged && tcgetattr(STDOUT_FILENO, &foundModes) == 0) modesChanged = 1;
  if (modesChanged) setQuietModes();
}

// Ctrl-Z: the terminal as it was found while the process is stopped (onContinue takes it up
// again).
void onStop(int) {
  int savedErrno = errno;
  const std::sig_atomic_t continuedBefore = continuations;
  inForeground = 0;
  writeRaw(resetBytes, static_cast<std::size_t>(resetLength));
  restoreModes();
  // When the shell took the terminal between the look at its foreground and the change of its
  // modes, the change stopped the process (SIGTTOU) as the stop would have, and `fg` has
  // continued it already: stopping now would stop it for good.
  if (continuations != continuedBefore) {
    errno = savedErrno;
    return;
  }
  std::signal(SIGTSTP, SIG_DFL);
  maskSignal(SIG_UNBLOCK, SIGTSTP);
  raise(SIGTSTP);
  // Continued.
  maskSignal(SIG_BLOCK, SIGTSTP);
  std::signal(SIGTSTP, onStop);
  errno = savedErrno;
}

// Continued after Ctrl-Z, or brought to the foreground after starting or going on in the
// background: in the foreground the run's modes (those found are taken now if they were not at
// the start), attributes, cursor and screen again; in the background its attributes alone, and
// it goes on writing where it is, without drawing over the shell's prompt.
void onContinue(int) {
  continuations = continuations + 1;
  if (!runOnTerminal) return;
  int savedErrno = errno;
  const bool foreground = tcgetpgrp(STDOUT_FILENO) == getpgrp();
  inForeground = foreground;
  if (foreground) takeUpModes();
  if (liveRenderer) {
    char buffer[64];
    std::string_view restore = liveRenderer->restoreSequence(buffer);
    writeRaw(restore.data(), restore.size());
    if (foreground) liveRenderer->noteResumed();
  }
  errno = savedErrno;
}

// A terminal that fails a write with EIO has hung up (its window closed), and its SIGHUP may
// come a moment after the failure: it is waited for briefly, so that the run ends by the
// signal, as the hangup asks, rather than with the write fault.
void awaitHangup() {
  for (int wait = 0; wait < 20 && !runtime::stopRequested(); ++wait) {
    timespec moment{0, 5'000'000};
    nanosleep(&moment, nullptr);
  }
}

// Before each write to the terminal: a job brought from the background to the foreground
// without a stop between (`bg` then `fg`, or `quorlix ... &` then `fg`) gets no signal for it,
// so the run looks whether it has come back; if so its modes and screen are taken up again.
void followForeground() {
  if (!runOnTerminal || inForeground) return;
  if (tcgetpgrp(STDOUT_FILENO) != getpgrp()) return;
  inForeground = 1;
  takeUpModes();
  if (liveRenderer) liveRenderer->noteResumed();
}

// A signal that was ignored when the process started (nohup, a background job of a shell
// without job control) stays ignored.
// `restart`: a system call it interrupts goes on. A break and the end signals interrupt a write
// that waits for a pipe which takes no more bytes, so that the run can end.
void handle(int signal, void (*handler)(int), bool restart = true) {
  struct sigaction previous = {};
  struct sigaction action = {};
  if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTSTP);
  for (int other : EndSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(signal, &action, nullptr);
}

bool colourTranscript() {
  const char* value = std::getenv("QUORLIX_COLOR");
  return value != nullptr && strcasecmp(value, "always") == 0;
}

// True for a regular file, whose identity is then given.
bool isRegularFile(int descriptor, uint64_t& device, uint64_t& inode) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  device = status.st_dev;
  inode = status.st_ino;
  return true;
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
  // A pipe that takes no more bytes is not waited for once the run is to end: the failure ends
  // it as the break would. A terminal is (its output goes on at Ctrl-C after Ctrl-S).
  if (terminal) followForeground();
  const int error = linux_io::writeEveryByte(STDOUT_FILENO, bytes, count,
                                             terminal ? nullptr : &runtime::stopRequested);
  if (error == 0) return true;
  if (terminal && error == EIO) awaitHangup();
  code = regularFile ? dos::diskWriteErrorCode(error) : dos::deviceWriteErrorCode(error);
  return false;
}

bool LinuxHost::DescriptorOutput::startWrite(const char* bytes, std::size_t count) {
  // A terminal or a pipe is written at once; so are the first buffers, and every buffer where
  // a thread does not pay or Linux refuses one.
  if (!regularFile || !writer_.takesTransfer(buffersWritten_, BuffersBeforeBackground))
    return false;
  writer_.postWrite(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(bytes), count);
  return true;
}

bool LinuxHost::DescriptorOutput::finishWrite(uint8_t& code) {
  const ssize_t result = writer_.collect();
  if (result == 0) return true;
  code = dos::diskWriteErrorCode(static_cast<int>(-result));
  return false;
}

void LinuxHost::prepareProcess() {
  interrupts = 0;
  handle(SIGINT, onInterrupt, false);
  for (int signal : EndSignals) handle(signal, onEndSignal, false);
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit fails with EFBIG and ends the run with 101, as a full disk
  // does (the report shown, the terminal reset), instead of the signal killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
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
  output_.terminal = onTerminal_;
  output_.regularFile = isRegularFile(STDOUT_FILENO, outputDevice_, outputInode_);
  if (!onTerminal_) {
    transcript_.showEmphasis(colourTranscript());
    renderer_ = &transcript_;
    return setup;
  }
  TerminalSize size = terminalSize(STDOUT_FILENO);
  setup.columns = size.columns;
  setup.rows = size.rows;
  int column = 0, row = 0;
  CursorAnswer answer = askCursorPosition(STDOUT_FILENO, CursorAnswerWait, column, row);
  lateAnswer_ = answer == CursorAnswer::NoAnswer;
  lateAnswerDeadline_ = monotonicMilliseconds() - CursorAnswerWait + LateAnswerWait;
  bool answered =
      answer == CursorAnswer::Answered && column >= 1 && row >= 1 && row <= size.terminalRows;
  // Output that filled the cursor's row leaves a wrap pending: tmux then answers one column
  // more, xterm the last column (as after one character less), and a terminal wider than a
  // screen may have its cursor beyond the screen's columns. The run's text begins the next row
  // from any of these, as it would on the PC, so that it never draws over the terminal's own.
  const bool newLineFirst = answered && column >= size.columns;
  if (newLineFirst) {
    column = 1;
    if (row < size.terminalRows) ++row;  // on the bottom row the new line scrolls
  }
  // On a terminal taller than the 255 rows a screen may have, the model stands on its top rows
  // when the cursor is among them, scrolling confined there; otherwise on its bottom rows, so
  // that the run goes on below the terminal's cursor and the whole terminal scrolls.
  int rowsAbove = 0;
  if (size.taller() && (!answered || row > size.rows)) rowsAbove = size.terminalRows - size.rows;
  const int modelRow = answered ? row - 1 - rowsAbove : size.rows - 1;
  // A cursor above the bottom rows of a very tall terminal: the run starts on the model's top.
  if (modelRow < 0) answered = false;
  setup.cursor = console::Point{static_cast<uint8_t>(answered ? column - 1 : 0),
                                static_cast<uint8_t>(modelRow < 0 ? 0 : modelRow)};
  renderer_ = &terminal_;
  // The model is set up after this returns; the renderer starts from the same facts.
  console::initConsole(setup, nullptr);
  terminal_.start({.cursorKnown = answered,
                   .newLineFirst = newLineFirst,
                   .limitScrolling = size.taller() && rowsAbove == 0,
                   .rowsAbove = rowsAbove});
  std::string_view reset = terminal_.resetSequence();
  reset.copy(resetBytes, sizeof resetBytes);
  resetLength = static_cast<std::sig_atomic_t>(reset.size());
  liveRenderer = &terminal_;
  quietenTerminal();
  return setup;
}

// In the foreground the terminal does not echo what is typed: the console shows "^C" once.
// A background job leaves the modes alone (changing them would stop it) until it is brought to
// the foreground.
void LinuxHost::quietenTerminal() {
  runOnTerminal = 1;
  handle(SIGTSTP, onStop);
  handle(SIGCONT, onContinue);
  inForeground = tcgetpgrp(STDOUT_FILENO) == getpgrp();
  if (!inForeground || tcgetattr(STDOUT_FILENO, &foundModes) != 0) return;
  if (setQuietModes()) modesChanged = 1;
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
  // A tone that reaches nobody is not waited for: scripts and pipes get their error at once.
  if (sound_ == Sound::Unknown) findSpeaker();
  if (sound_ == Sound::None) return;
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void LinuxHost::setCursorShape(uint8_t top, uint8_t bottom) {
  if (onTerminal_) terminal_.setCursorShape(top, bottom);
}

bool LinuxHost::writeStandardOutput(std::string_view bytes) {
  return linux_io::writeEveryByte(STDOUT_FILENO, bytes.data(), bytes.size()) == 0;
}

bool LinuxHost::flushScreen(uint8_t& code) {
  return onTerminal_ ? terminal_.flush(code) : transcript_.flush(code);
}

bool LinuxHost::finishScreen(uint8_t& code) {
  if (sound_ == Sound::InputDevice || sound_ == Sound::Console) toneOff();
  if (!onTerminal_) {
    const bool written = transcript_.finish(code);
    output_.stopWriter();
    return written;
  }
  bool written = terminal_.finish(code);
  resetLength = 0;  // the terminal is as it was found
  runOnTerminal = 0;
  restoreModes();
  modesChanged = 0;
  if (lateAnswer_) {
    const long long left = lateAnswerDeadline_ - monotonicMilliseconds();
    dropLateCursorAnswer(STDOUT_FILENO, left > 0 ? static_cast<int>(left) : 0);
  }
  lateAnswer_ = false;
  return written;
}

bool LinuxHost::anyMatch(std::string_view pattern) {
  return fileSystemAnyMatch(pattern);
}

bool LinuxHost::isDirectoryAtRoot(std::string_view name) {
  return fileSystemIsDirectoryAtRoot(name);
}

bool fileSystemAnyMatch(std::string_view pattern) {
  dos::SearchRecord record;
  dos::findFirst(pattern, AnyEntry, record);
  return dos::dosError() == 0;
}

bool fileSystemIsDirectoryAtRoot(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('\\') != std::string_view::npos) return false;
  std::string dosPath = "/";
  dosPath.append(name);
  std::string linuxPath;
  if (dos::resolveExisting(dosPath, linuxPath) != 0) return false;
  struct stat status;
  return stat(linuxPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int runAsProcess(int argc, char** argv, void (*program)()) {
  static LinuxHost host;
  dos::setArguments(argc, argv);
  try {
    startUp(host);
    program();
    runtime::exitProgram(0);
  } catch (const runtime::ProgramExit& exit) {
    if (exit.signal != 0) endBySignal(exit.signal);
    return exit.status;
  }
}

void endBySignal(int signal) {
  // The run is wound up already: a core dump of what is left would show nothing of interest.
  if (signal == SIGQUIT) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
  std::signal(signal, SIG_DFL);
  maskSignal(SIG_UNBLOCK, signal);
  raise(signal);
}

}  // namespace platform
