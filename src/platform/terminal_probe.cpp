#include "platform/terminal_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

long long monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

namespace {

// The length of the answer ESC [ row ; column R that starts at text[start], or 0.
int answerAt(const char* text, int length, int start, int& column, int& row) {
  if (text[start] != '\x1b' || start + 1 >= length || text[start + 1] != '[') return 0;
  int i = start + 2;
  int values[2] = {0, 0};
  for (int v = 0; v < 2; ++v) {
    int digits = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9' && digits < 6) {
      values[v] = values[v] * 10 + (text[i++] - '0');
      ++digits;
    }
    if (digits == 0 || i >= length || text[i] != (v == 0 ? ';' : 'R')) return 0;
    ++i;
  }
  row = values[0];
  column = values[1];
  return i - start;
}

// Removes the first complete answer from `text`; its length, or 0 when there is none.
int takeAnswer(char* text, int& length, int& column, int& row) {
  for (int start = 0; start < length; ++start) {
    int size = answerAt(text, length, start, column, row);
    if (size == 0) continue;
    for (int i = start; i + size < length; ++i) text[i] = text[i + size];
    length -= size;
    return size;
  }
  return 0;
}

// Ctrl-Z held off while the terminal is in the probe's modes: stopped there, the process would
// leave the terminal without echo, and changing it back from the background would stop it again.
class StopsHeld {
 public:
  StopsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, &previous_);
  }
  ~StopsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Puts bytes back into the terminal's input, as if typed; Linux may refuse (TIOCSTI disabled).
void giveBack(int tty, const char* bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (ioctl(tty, TIOCSTI, bytes + i) != 0) return;
}

// The terminal on `descriptor`, opened anew for reading, when this process is in its
// foreground; -1 otherwise (a background job that touched its modes would be stopped).
int openForeground(int descriptor, termios& saved) {
  const char* name = ttyname(descriptor);
  if (name == nullptr) return -1;
  int tty = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (tty < 0) return -1;
  if (tcgetpgrp(tty) != getpgrp() || tcgetattr(tty, &saved) != 0) {
    close(tty);
    return -1;
  }
  return tty;
}

// Non-canonical and without echo, so that every byte is read as it comes and none is shown.
bool makeRaw(int tty, const termios& saved) {
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(tty, TCSANOW, &raw) == 0;
}

int waitingInput(int tty) {
  int count = 0;
  return ioctl(tty, FIONREAD, &count) == 0 ? count : 0;
}

}  // namespace

TerminalSize terminalSize(int descriptor) {
  TerminalSize size;
  winsize ws{};
  if (ioctl(descriptor, TIOCGWINSZ, &ws) != 0) return size;
  if (ws.ws_col > 0) size.columns = static_cast<uint8_t>(ws.ws_col > 255 ? 255 : ws.ws_col);
  if (ws.ws_row > 0) size.rows = static_cast<uint8_t>(ws.ws_row > 255 ? 255 : ws.ws_row);
  if (ws.ws_row > 0) size.terminalRows = ws.ws_row;
  return size;
}

CursorAnswer askCursorPosition(int descriptor, int waitMilliseconds, int& column, int& row) {
  termios saved{};
  int tty = openForeground(descriptor, saved);
  if (tty < 0) return CursorAnswer::NotAsked;
  CursorAnswer result = CursorAnswer::NotAsked;
  // What was read while waiting: keys typed meanwhile, and the answer among them.
  char input[256];
  int length = 0;
  // Without canonical mode a line still being typed counts as waiting input too.
  StopsHeld held;
  if (makeRaw(tty, saved)) {
    constexpr char query[] = "\x1b[6n";
    if (waitingInput(tty) == 0 &&
        write(tty, query, sizeof query - 1) == static_cast<ssize_t>(sizeof query - 1)) {
      result = CursorAnswer::NoAnswer;
      long long deadline = monotonicMilliseconds() + waitMilliseconds;
      while (result == CursorAnswer::NoAnswer && length < static_cast<int>(sizeof input)) {
        long long left = deadline - monotonicMilliseconds();
        if (left <= 0) break;
        pollfd wait{tty, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(wait.revents & POLLIN)) break;
        ssize_t got = read(tty, input + length, sizeof input - static_cast<std::size_t>(length));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        length += static_cast<int>(got);
        if (takeAnswer(input, length, column, row) > 0) result = CursorAnswer::Answered;
      }
    }
    tcsetattr(tty, TCSANOW, &saved);
  }
  // Given back with the terminal's own echo, keys typed meanwhile move its cursor away from
  // where the answer put it.
  giveBack(tty, input, length);
  if (length > 0 && result == CursorAnswer::Answered) result = CursorAnswer::NotAsked;
  close(tty);
  return result;
}

void dropLateCursorAnswer(int descriptor, int waitMilliseconds) {
  termios saved{};
  int tty = openForeground(descriptor, saved);
  if (tty < 0) return;
  char input[256];
  int length = 0;
  int column = 0, row = 0;
  StopsHeld held;
  if (makeRaw(tty, saved)) {
    const long long deadline = monotonicMilliseconds() + waitMilliseconds;
    for (;;) {
      ssize_t got = read(tty, input + length, sizeof input - static_cast<std::size_t>(length));
      if (got > 0) length += static_cast<int>(got);
      if (takeAnswer(input, length, column, row) > 0 || length == static_cast<int>(sizeof input))
        break;
      const long long left = deadline - monotonicMilliseconds();
      if (left <= 0) break;
      pollfd wait{tty, POLLIN, 0};
      if (poll(&wait, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
    }
    tcsetattr(tty, TCSANOW, &saved);
  }
  giveBack(tty, input, length);
  close(tty);
}

}  // namespace platform
