// The console on a real terminal and on standard output that cannot be written, through the
// console demonstration program (tests/console_demo.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charset/cp437.h"
#include "platform/console.h"
#include "platform/dos_errors.h"
#include "platform/memory_host.h"
#include "support/console_script.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Starts the demo with `output` as its standard output (-1: closed); stdin is /dev/null.
pid_t startDemo(const std::vector<std::string>& arguments, int output) {
  pid_t pid = fork();
  if (pid == 0) {
    int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    if (output >= 0) {
      dup2(output, 1);
    } else {
      close(1);
    }
    for (int fd = 3; fd < 256; ++fd) close(fd);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    testing_support::execProgram(CONSOLE_DEMO_BINARY, arguments);
  }
  return pid;
}

int statusOf(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Waits at most `seconds` for the child; kills it (and fails) when it takes longer.
int waitBounded(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int raw = 0;
    pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) return statusOf(raw);
    usleep(10000);
  }
  kill(pid, SIGKILL);
  int raw = 0;
  waitpid(pid, &raw, 0);
  ADD_FAILURE() << "the program did not end in " << seconds << " s";
  return -1;
}

// Reads everything from `fd` until end of file or, for a terminal, until the child has ended.
std::string drain(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // end of file, or EIO when a pseudo-terminal's last user has gone
    }
  }
  return text;
}

// --- A terminal under tmux --------------------------------------------------------------------

struct PaneCell {
  char32_t character = U' ';
  bool bold = false;
  int foreground = 9;  // SGR colour number; 9 is the default
  int background = 9;
};

char32_t decodeUtf8(const std::string& text, std::size_t& i) {
  unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int more = lead >= 0xE0 ? 2 : 1;
  char32_t value = lead & (more == 2 ? 0x0F : 0x1F);
  for (int k = 0; k < more && i < text.size(); ++k)
    value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return value;
}

// The pane as `capture-pane -p -e` shows it, as rows of cells with their attributes.
std::vector<std::vector<PaneCell>> parsePane(const std::string& captured, int columns) {
  std::vector<std::vector<PaneCell>> rows;
  std::istringstream lines(captured);
  std::string line;
  PaneCell pen;
  while (std::getline(lines, line)) {
    std::vector<PaneCell> row;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = line.find('m', i);
        std::string params = line.substr(i + 2, end - i - 2);
        i = end + 1;
        std::istringstream parts(params);
        std::string part;
        if (params.empty()) params = "0";
        while (std::getline(parts, part, ';')) {
          int p = part.empty() ? 0 : std::atoi(part.c_str());
          if (p == 0) pen = PaneCell{};
          if (p == 1) pen.bold = true;
          if (p == 22) pen.bold = false;
          if (p >= 30 && p <= 39) pen.foreground = p - 30;
          if (p >= 40 && p <= 49) pen.background = p - 40;
        }
        continue;
      }
      PaneCell cell = pen;
      cell.character = decodeUtf8(line, i);
      row.push_back(cell);
    }
    row.resize(static_cast<std::size_t>(columns));
    rows.push_back(row);
  }
  return rows;
}

class Tmux {
 public:
  // A server of its own for each terminal: one that is still shutting down is never reused.
  Tmux() : socket_("quorlix-console-" + std::to_string(getpid()) + "-" + std::to_string(++made)) {}
  ~Tmux() { run("kill-server 2>/dev/null"); }

  std::string run(const std::string& arguments) {
    std::string command = "tmux -L " + socket_ + " -f /dev/null " + arguments;
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
  }

 private:
  static inline int made = 0;
  std::string socket_;
};

// Runs the demo in an 80 x 25 tmux pane and returns the captured pane; `status` gets its status.
std::string runInTmux(const std::string& arguments, int& status, Tmux& tmux, TempDir& dir) {
  std::string statusFile = dir.join("status");
  tmux.run("new-session -d -x 80 -y 25 \"sh -c '" + std::string(CONSOLE_DEMO_BINARY) + " " +
           arguments + "; echo \\$? > " + statusFile + "; exec sleep 60'\"");
  for (int i = 0; i < 500; ++i) {
    std::ifstream file(statusFile);
    if (file >> status) return tmux.run("capture-pane -p -e");
    usleep(10000);
  }
  ADD_FAILURE() << "the demo did not finish under tmux";
  return "";
}

// Runs `command` through sh in a tmux pane of the given size and gives the pane's lines, its
// history first; `status` gets the command's exit status (-1 when it did not end).
std::vector<std::string> paneLinesAfter(const std::string& command, int columns, int rows,
                                        int& status, Tmux& tmux, TempDir& dir) {
  const std::string statusFile = dir.join("status");
  tmux.run("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
           " \"sh -c '" + command + "; echo \\$? > " + statusFile + "; exec sleep 60'\"");
  status = -1;
  for (int i = 0; i < 500; ++i) {
    std::ifstream file(statusFile);
    if (file >> status) break;
    usleep(10000);
  }
  std::vector<std::string> lines;
  std::istringstream pane(tmux.run("capture-pane -p -S -"));
  for (std::string line; std::getline(pane, line);) lines.push_back(line);
  return lines;
}

TEST(Terminal, TmuxShowsTheModelsCellsAttributesAndScrolling) {
  Tmux tmux;
  TempDir dir;
  int status = -1;
  std::vector<std::vector<PaneCell>> pane = parsePane(runInTmux("screen", status, tmux, dir), 80);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(pane.size(), 25u);

  // The same script on the in-memory console gives every cell the terminal must show.
  platform::MemoryHost host;
  platform::startUp(host);
  testing_support::drawDemoScreen();

  auto text = [&](int row, int from, int count) {
    std::u32string s;
    for (int c = from; c < from + count; ++c) s += pane[row][c].character;
    return s;
  };
  // Two rows scrolled off the top; the box's corners and sides stand in columns 5 and 24.
  EXPECT_EQ(text(0, 0, 6), U"line 3");
  EXPECT_EQ(text(20, 0, 4), U"    ");
  EXPECT_EQ(text(20, 4, 3), U"\u2553\u2500\u2500");
  EXPECT_EQ(pane[20][23].character, U'\u2556');
  EXPECT_EQ(pane[21][4].character, U'\u2551');
  EXPECT_EQ(pane[21][23].character, U'\u2551');
  EXPECT_EQ(pane[21][21].character, U'\u00a3');
  EXPECT_EQ(pane[22][4].character, U'\u2559');
  EXPECT_EQ(pane[22][23].character, U'\u255c');
  EXPECT_EQ(text(23, 0, 5), U"last\u263a");
  EXPECT_EQ(text(24, 0, 3), U"end");

  for (uint8_t r = 0; r < 25; ++r) {
    for (uint8_t c = 0; c < 80; ++c) {
      console::Cell cell = console::cellAt(console::Point{c, r});
      const PaneCell& shown = pane[r][c];
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      EXPECT_EQ(shown.character, cp437::codePoint(cell.character));
      if (cell.character == ' ') continue;  // a blank's colours do not show in the capture
      EXPECT_EQ(shown.bold, (cell.attribute & 0x08) != 0);
      bool plain = (cell.attribute & 0x77) == 0x07;
      EXPECT_EQ(shown.foreground, plain ? 9 : "04261537"[cell.attribute & 7] - '0');
      EXPECT_EQ(shown.background, plain ? 9 : "04261537"[(cell.attribute >> 4) & 7] - '0');
    }
  }
  platform::shutDown();
}

// On a terminal taller than the 255 rows a screen may have, the run goes on below the cursor
// wherever it stands, and nothing the terminal showed before is drawn over or lost.
TEST(Terminal, ATallerTerminalKeepsItsRowsWhereverTheCursorStands) {
  for (int before : {3, 250, 270}) {
    SCOPED_TRACE(std::to_string(before) + " rows before the run");
    Tmux tmux;
    TempDir dir;
    int status = -1;
    const std::vector<std::string> lines = paneLinesAfter(
        "clear; seq 1 " + std::to_string(before) + "; " + CONSOLE_DEMO_BINARY + " lines 20", 80,
        280, status, tmux, dir);
    ASSERT_EQ(status, 0);
    // The numbers, then the run's lines right after them, each once.
    std::vector<std::string> expected;
    for (int n = 1; n <= before; ++n) expected.push_back(std::to_string(n));
    auto first = std::find(lines.begin(), lines.end(), "1");
    ASSERT_NE(first, lines.end());
    ASSERT_GE(lines.end() - first, before + 20);
    EXPECT_EQ(std::vector<std::string>(first, first + before), expected);
    for (int n = 0; n < 20; ++n) {
      EXPECT_EQ(first[before + n].substr(0, 6 + std::to_string(n).size()),
                "line " + std::to_string(n) + " ")
          << first[before + n];
    }
  }
}

// Output that ends at the right edge leaves the terminal's cursor past its last column (tmux
// answers one column more), and a terminal wider than a screen may have it beyond the screen's
// columns: the run begins the next row, and the row before it stays as it was.
TEST(Terminal, ARunAfterOutputThatFilledTheRowBeginsTheNextRow) {
  struct Case {
    int columns, rows, before, filled;  // lines before, then a row of `filled` x's
  };
  const Case cases[] = {{80, 25, 30, 80}, {80, 25, 0, 80}, {300, 25, 30, 280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.before) + " lines, " +
                 std::to_string(c.filled) + " x's");
    Tmux tmux;
    TempDir dir;
    int status = -1;
    const std::vector<std::string> lines = paneLinesAfter(
        "clear; seq 1 " + std::to_string(c.before) + "; printf %0" + std::to_string(c.filled) +
            "d 0 | tr 0 x; " + CONSOLE_DEMO_BINARY + " lines 3",
        c.columns, c.rows, status, tmux, dir);
    ASSERT_EQ(status, 0);
    const std::string filled(static_cast<std::size_t>(c.filled), 'x');
    auto row = std::find(lines.begin(), lines.end(), filled);
    ASSERT_NE(row, lines.end()) << "the row of x's was drawn over";
    ASSERT_LT(row + 1, lines.end());
    EXPECT_EQ(row[1].substr(0, 7), "line 0 ") << row[1];
    if (c.before > 0) {
      EXPECT_EQ(row[-1], std::to_string(c.before));
    }
  }
}

// After output that filled the row, xterm answers the last column (as it would after one
// character less) with a wrap pending: the run begins the next row with a new line, never on the
// terminal's last character, as it does past the last column.
TEST(Terminal, ACursorAnsweredInOrPastTheLastColumnBeginsTheNextRow) {
  for (const char* answer : {"\x1b[5;80R", "\x1b[25;80R", "\x1b[5;81R"}) {
    SCOPED_TRACE(answer + 1);
    TempDir dir;
    int master = -1;
    const pid_t pid =
        testing_support::startOnTerminal(CONSOLE_DEMO_BINARY, {"lines", "1"}, dir.path(), master);
    ASSERT_GT(pid, 0);
    std::string output;
    bool answered = false;
    int raw = 0;
    for (int wait = 0; wait < 500 && waitpid(pid, &raw, WNOHANG) != pid; ++wait) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN)) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
      }
      if (!answered && output.find("\x1b[6n") != std::string::npos) {
        ASSERT_EQ(write(master, answer, std::strlen(answer)),
                  static_cast<ssize_t>(std::strlen(answer)));
        answered = true;
      }
    }
    output += drain(master);
    close(master);
    ASSERT_TRUE(answered);
    const std::size_t query = output.find("\x1b[6n"), text = output.find("line 0");
    ASSERT_NE(text, std::string::npos) << output;
    const std::string before = output.substr(query, text - query);
    EXPECT_NE(before.find("\r\n"), std::string::npos) << before;
    EXPECT_EQ(before.find('H'), std::string::npos) << before;  // no move onto the filled row
  }
}

// A cursor the run hides is shown again when the run ends.
TEST(Terminal, CursorHiddenDuringTheRunIsShownAgainAtTheEnd) {
  Tmux tmux;
  TempDir dir;
  int status = -1;
  runInTmux("cursor hidden", status, tmux, dir);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tmux.run("display -p '#{cursor_flag}'"), "1\n");
}

// --- A pseudo-terminal that never answers -----------------------------------------------------

struct PtyRun {
  int status = -1;
  std::string output;
  termios before{}, after{};
};

PtyRun runOnSilentPty(const std::vector<std::string>& arguments, unsigned short columns,
                      unsigned short rows) {
  PtyRun run;
  int master = -1, slave = -1;
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty failed";
    return run;
  }
  tcgetattr(slave, &run.before);
  pid_t pid = fork();
  if (pid == 0) {
    // A session of its own with the pty as controlling terminal, so the demo is in its
    // foreground and may ask.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    for (int fd = 3; fd < 256; ++fd) close(fd);
    testing_support::execProgram(CONSOLE_DEMO_BINARY, arguments);
  }
  // The master is read (so output never blocks) and never answers.
  std::string output;
  int raw = 0;
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    pollfd wait{master, POLLIN, 0};
    if (poll(&wait, 1, 10) > 0 && (wait.revents & POLLIN)) {
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    }
    ended = waitpid(pid, &raw, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
    ADD_FAILURE() << "the program hung on a terminal that does not answer";
  }
  for (;;) {  // what is still in the pty
    pollfd wait{master, POLLIN, 0};
    if (poll(&wait, 1, 0) <= 0 || !(wait.revents & POLLIN)) break;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  tcgetattr(slave, &run.after);
  close(master);
  close(slave);
  run.status = statusOf(raw);
  run.output = output;
  return run;
}

TEST(Terminal, ASilentTerminalDoesNotHangAndKeepsItsModes) {
  struct Case {
    unsigned short columns, rows;
    const char* scrollRegion;  // expected, or none may be set
    const char* bottomRow;     // where drawing starts without an answer
  };
  const Case cases[] = {
      {80, 25, nullptr, "\x1b[25;1H"},
      {0, 0, nullptr, "\x1b[25;1H"},  // will not say: 80 x 25
      // Taller than a screen may be, no cursor known: the model on the bottom rows, the whole
      // terminal scrolling.
      {300, 300, nullptr, "\x1b[300;1H"},
      {20, 3, nullptr, "\x1b[3;1H"},
      {1, 1, nullptr, "\x1b[1;1H"},  // every byte wraps and scrolls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    PtyRun run = runOnSilentPty({"lines", "3"}, c.columns, c.rows);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\x1b[6n"), std::string::npos);  // it asked
    std::size_t start = run.output.find(c.bottomRow);
    EXPECT_NE(start, std::string::npos) << run.output;
    if (c.scrollRegion) {
      EXPECT_NE(run.output.find(c.scrollRegion), std::string::npos);
    } else {
      EXPECT_EQ(run.output.find("r\x1b"), std::string::npos) << run.output;
    }
    if (c.columns == 0 || c.columns >= 20) {
      EXPECT_NE(run.output.find("line 2 \u2500\u2500"), std::string::npos);
    }
    EXPECT_EQ(run.output.substr(run.output.size() - 4), "\x1b[0m");
    EXPECT_EQ(run.after.c_lflag & (ICANON | ECHO), run.before.c_lflag & (ICANON | ECHO));
  }
}

TEST(Terminal, WithoutASpeakerAToneIsTheTerminalBellOnlyOnATerminal) {
  if (access("/dev/input/by-path/platform-pcspkr-event-spkr", W_OK) == 0) {
    GTEST_SKIP() << "this machine has a PC speaker this user may drive";
  }
  PtyRun onTerminal = runOnSilentPty({"beep"}, 80, 25);
  EXPECT_EQ(onTerminal.status, 0);
  std::size_t bell = onTerminal.output.find('\a');
  ASSERT_NE(bell, std::string::npos);
  EXPECT_EQ(onTerminal.output.find('\a', bell + 1), std::string::npos);  // once per tone
  EXPECT_LT(bell, onTerminal.output.find("line 0"));  // written out before the pause

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pid_t pid = startDemo({"beep"}, ends[1]);
  close(ends[1]);
  std::string onPipe = drain(ends[0]);
  close(ends[0]);
  EXPECT_EQ(waitBounded(pid, 10), 0);
  EXPECT_EQ(onPipe, "line 0 \u2500\u2500\n");
}

// --- Standard output that cannot be written, and Ctrl-C ---------------------------------------

TEST(Terminal, UnwritableStandardOutputEndsWithTheChecksCode) {
  struct Case {
    const char* name;
    int linuxError;
  };
  for (const Case& c :
       {Case{"closed", EBADF}, Case{"/dev/full", ENOSPC}, Case{"closed pipe", EPIPE}}) {
    SCOPED_TRACE(c.name);
    int output = -1;
    if (c.linuxError == ENOSPC) output = open("/dev/full", O_WRONLY);
    int ends[2] = {-1, -1};
    if (c.linuxError == EPIPE) {
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);
      output = ends[1];
    }
    pid_t pid = startDemo({"lines", "50000"}, output);
    if (output >= 0) close(output);
    EXPECT_EQ(waitBounded(pid, 10), dos::deviceWriteErrorCode(c.linuxError));
  }
}

TEST(Terminal, ANonBlockingStandardOutputThatFillsIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  pid_t pid = startDemo({"lines", "20000"}, ends[1]);
  close(ends[1]);
  usleep(50000);  // long enough for the pipe to fill
  std::string output = drain(ends[0]);
  close(ends[0]);
  EXPECT_EQ(waitBounded(pid, 10), 0);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 20000);
}

TEST(Terminal, AFailedWriteToAFileGivesTheDiskCode) {
  // A regular file whose writes fail: a file on a full medium cannot be made here, so a file
  // opened for reading only stands for it (EBADF).
  TempDir dir;
  std::string path = dir.write("out.txt", "");
  int output = open(path.c_str(), O_RDONLY);
  pid_t pid = startDemo({"lines", "3"}, output);
  close(output);
  EXPECT_EQ(waitBounded(pid, 10), dos::diskWriteErrorCode(EBADF));
}

TEST(Terminal, CtrlCDuringOutputShowsCaretCAndEndsWith255) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pid_t pid = startDemo({"interrupt"}, ends[1]);
  close(ends[1]);
  std::string output = drain(ends[0]);
  close(ends[0]);
  EXPECT_EQ(waitBounded(pid, 10), 255);
  EXPECT_EQ(output.substr(0, 14), "line 0 \u2500\u2500\n");
  EXPECT_NE(output.find("line 9 \u2500\u2500\n^C\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("after"), std::string::npos);
  EXPECT_EQ(output.substr(output.size() - 3), "^C\n");
}

TEST(Terminal, SigintFromOutsideEndsALongListingWithEveryLineWhole) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pid_t pid = startDemo({"lines", "100000000"}, ends[1]);
  close(ends[1]);
  std::string output;
  char buffer[65536];
  while (output.size() < 200000) {
    ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  kill(pid, SIGINT);
  output += drain(ends[0]);
  close(ends[0]);
  EXPECT_EQ(waitBounded(pid, 10), 255);
  ASSERT_GE(output.size(), 3u);
  EXPECT_EQ(output.substr(output.size() - 3), "^C\n");
  // Every line before the break is there, in order; "^C" stands where the cursor was, which
  // may be after the text of a line whose line end had not come yet.
  std::istringstream lines(output);
  std::string line;
  long expected = 0;
  while (std::getline(lines, line)) {
    std::string whole = "line " + std::to_string(expected) + " \u2500\u2500";
    if (line == "^C" || line == whole + "^C") break;
    ASSERT_EQ(line, whole);
    ++expected;
  }
  EXPECT_FALSE(std::getline(lines, line)) << "more after the break: " << line;
  EXPECT_GT(expected, 1000);
}

}  // namespace
