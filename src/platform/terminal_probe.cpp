#include "platform/terminal_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

long long nowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Finds the last complete answer ESC [ row ; column R in `text`.
bool parseAnswer(const char* text, int length, int& column, int& row) {
  for (int start = length - 1; start >= 0; --start) {
    if (text[start] != '\x1b' || start + 1 >= length || text[start + 1] != '[') continue;
    int i = start + 2;
    int values[2] = {0, 0};
    for (int v = 0; v < 2; ++v) {
      int digits = 0;
      while (i < length && text[i] >= '0' && text[i] <= '9' && digits < 6) {
        values[v] = values[v] * 10 + (text[i++] - '0');
        ++digits;
      }
      if (digits == 0 || i >= length || text[i] != (v == 0 ? ';' : 'R')) break;
      ++i;
      if (v == 1) {
        row = values[0];
        column = values[1];
        return true;
      }
    }
  }
  return false;
}

}  // namespace

TerminalSize terminalSize(int descriptor) {
  TerminalSize size;
  winsize ws{};
  if (ioctl(descriptor, TIOCGWINSZ, &ws) != 0) return size;
  if (ws.ws_col > 0) size.columns = static_cast<uint8_t>(ws.ws_col > 255 ? 255 : ws.ws_col);
  if (ws.ws_row > 0) size.rows = static_cast<uint8_t>(ws.ws_row > 255 ? 255 : ws.ws_row);
  size.taller = ws.ws_row > 255;
  return size;
}

bool askCursorPosition(int descriptor, int waitMilliseconds, int& column, int& row) {
  const char* name = ttyname(descriptor);
  if (name == nullptr) return false;
  int tty = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (tty < 0) return false;
  // A background job that touched the terminal's modes would be stopped: not asked.
  termios saved{};
  if (tcgetpgrp(tty) != getpgrp() || tcgetattr(tty, &saved) != 0) {
    close(tty);
    return false;
  }
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  bool answered = false;
  if (tcsetattr(tty, TCSANOW, &raw) == 0) {
    constexpr char query[] = "\x1b[6n";
    if (write(tty, query, sizeof query - 1) == static_cast<ssize_t>(sizeof query - 1)) {
      char answer[64];
      int length = 0;
      long long deadline = nowMilliseconds() + waitMilliseconds;
      while (!answered) {
        long long left = deadline - nowMilliseconds();
        if (left <= 0) break;
        pollfd wait{tty, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(wait.revents & POLLIN)) break;
        if (length == static_cast<int>(sizeof answer)) {  // keep the newest bytes
          for (int i = 0; i < 32; ++i) answer[i] = answer[i + 32];
          length = 32;
        }
        ssize_t got = read(tty, answer + length, sizeof answer - static_cast<std::size_t>(length));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        length += static_cast<int>(got);
        answered = parseAnswer(answer, length, column, row);
      }
    }
    tcsetattr(tty, TCSANOW, &saved);
  }
  close(tty);
  return answered;
}

}  // namespace platform
