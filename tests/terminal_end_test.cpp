// How a run leaves the terminal and its output when it ends: the built program in an interactive
// shell under tmux (attributes, cursor, "^C", keys typed ahead, a background job), and the
// signals that end it with a printer file half written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_channels.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The program under test as ./quorlix in the directory, for the shell to run.
void linkProgramInto(const TempDir& dir) {
  symlink(getenv("QUORLIX_UNDER_TEST") ? getenv("QUORLIX_UNDER_TEST") : QUORLIX_BINARY,
          dir.join("quorlix").c_str());
}

// A long listing. Most of its characters are reserved words, so that a run cut short at a random
// place is most likely in the middle of emphasis.
std::string bigSource(int lines) {
  std::string text = "program Big;\nbegin\n";
  for (int i = 0; i < lines; ++i)
    text +=
        "\tif Count > 10 then begin WriteLn('Größe'); Count := Count - 1 end;\n"
        "\tbegin begin begin repeat until downto begin end end end end;\n";
  return text + "end.\n";
}

// An interactive bash in an 80 x 25 tmux pane; everything the pane receives is kept in a file.
class Shell {
 public:
  explicit Shell(const TempDir& dir)
      : socket_("quorlix-end-" + std::to_string(getpid()) + "-" + std::to_string(++made)),
        dir_(dir) {
    tmux("new-session -d -x 80 -y 25 -c " + dir.path() +
         " 'env -i PATH=/usr/bin:/bin TERM=screen HOME=" + dir.path() +
         " bash --norc --noprofile -i'");
    tmux("pipe-pane -o 'cat >> " + dir.join("received") + "'");
    type("PS1='$ '; clear");
    waitFor("$ ");
  }
  ~Shell() { tmux("kill-server 2>/dev/null"); }

  std::string tmux(const std::string& arguments) {
    std::string command = "tmux -L " + socket_ + " -f /dev/null " + arguments;
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
      pclose(pipe);
    }
    return output;
  }
  void type(const std::string& line) {
    tmux("send-keys -l " + quoted(line) + " \\; send-keys Enter");
  }
  void keys(const std::string& names) { tmux("send-keys " + names); }
  // The pane's text with its history, attributes as escape sequences when `escapes`.
  std::string screen(bool escapes = false) {
    return tmux(std::string("capture-pane -p -J -S - ") + (escapes ? "-e" : ""));
  }
  bool waitFor(const std::string& text, int seconds = 10) {
    for (int i = 0; i < seconds * 50; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      usleep(20000);
    }
    ADD_FAILURE() << "never showed \"" << text << "\":\n" << screen();
    return false;
  }
  std::string received() { return testing_support::readFile(dir_.join("received")); }
  // The process that the shell runs in the foreground (or last), 0 when there is none.
  pid_t child() {
    std::string shell = tmux("display -p '#{pane_pid}'");
    std::ifstream children("/proc/" + std::to_string(std::stoi(shell)) + "/task/" +
                           std::to_string(std::stoi(shell)) + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
  }
  bool cursorShown() { return tmux("display -p '#{cursor_flag}'") == "1\n"; }

 private:
  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  // A server of its own for each shell: one that is still shutting down is never reused.
  static inline int made = 0;
  std::string socket_;
  const TempDir& dir_;
};

// Whether the text at `at` of a `capture-pane -e` is bold. The capture writes an attribute only
// where it changes, also from one line to the next, so it is followed from the start.
bool boldAt(const std::string& pane, std::size_t at) {
  bool bold = false;
  for (std::size_t i = pane.find("\x1b["); i < at; i = pane.find("\x1b[", i + 1)) {
    std::size_t end = pane.find('m', i);
    std::string parameters = pane.substr(i + 2, end - i - 2) + ";";
    for (std::size_t p = 0; p < parameters.size();) {
      std::size_t next = parameters.find(';', p);
      std::string value = parameters.substr(p, next - p);
      if (value.empty() || value == "0" || value == "22") bold = false;
      if (value == "1") bold = true;
      p = next + 1;
    }
  }
  return bold;
}

// After the run the shell's own text is in the terminal's default attributes, and the cursor
// shows.
void expectDefaultAttributesAfter(Shell& shell) {
  shell.type("echo AF''TER");
  ASSERT_TRUE(shell.waitFor("\nAFTER"));
  std::string pane = shell.screen(true);
  EXPECT_FALSE(boldAt(pane, pane.rfind("AFTER"))) << "the shell's text is bold";
  EXPECT_TRUE(shell.cursorShown());
}

// Every cursor shape the program sets is the terminal's own default one.
void expectOnlyTheDefaultCursorShape(const std::string& received) {
  for (std::size_t at = received.find(" q"); at != std::string::npos;
       at = received.find(" q", at + 1)) {
    std::size_t start = received.rfind("\x1b[", at);
    if (start == std::string::npos || at - start > 4) continue;
    EXPECT_EQ(received.substr(start, at - start + 2), "\x1b[0 q");
  }
}

TEST(TerminalEnd, EveryWayOfEndingLeavesTheTerminalAsItWasFound) {
  struct Ending {
    const char* name;
    const char* command;
    int signal;  // sent while the listing runs; 0: none
    const char* key;
    int status;
  };
  const Ending endings[] = {
      {"a normal end", "./quorlix small; echo status=$?", 0, nullptr, 0},
      {"a fatal error", "./quorlix nosuch; echo status=$?", 0, nullptr, 1},
      {"Ctrl-C", "./quorlix big; echo status=$?", 0, "C-c", 255},
      {"SIGTERM", "./quorlix big; echo status=$?", SIGTERM, nullptr, 128 + SIGTERM},
      {"SIGHUP", "./quorlix big; echo status=$?", SIGHUP, nullptr, 128 + SIGHUP},
      {"SIGQUIT", "./quorlix big; echo status=$?", SIGQUIT, nullptr, 128 + SIGQUIT},
      {"SIGUSR1", "./quorlix big; echo status=$?", SIGUSR1, nullptr, 128 + SIGUSR1},
      {"SIGALRM", "./quorlix big; echo status=$?", SIGALRM, nullptr, 128 + SIGALRM},
      // The progress line is bold when the printer file's write fails.
      {"a file-size limit", "(ulimit -f 8; ./quorlix big big.lst /O=EPSON); echo status=$?", 0,
       nullptr, 101},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    TempDir dir;
    dir.write("small.pas", "program Small;\nbegin\n\tWriteLn('Größe')\nend.\n");
    dir.write("big.pas", bigSource(100000));
    linkProgramInto(dir);
    Shell shell(dir);
    shell.type(ending.command);
    if (ending.signal || ending.key) {
      ASSERT_TRUE(shell.waitFor("Count := Count"));
      if (ending.key) shell.keys(ending.key);
      if (ending.signal) kill(shell.child(), ending.signal);
    }
    ASSERT_TRUE(shell.waitFor("status=" + std::to_string(ending.status)));
    expectDefaultAttributesAfter(shell);
    std::string received = shell.received();
    expectOnlyTheDefaultCursorShape(received);
    // The program's own "^C", and only it: the terminal does not echo the key itself.
    std::string screen = shell.screen();
    std::size_t carets = 0;
    for (std::size_t at = screen.find("^C"); at != std::string::npos;
         at = screen.find("^C", at + 1))
      ++carets;
    EXPECT_EQ(carets, ending.key ? 1u : 0u) << screen;
  }
}

TEST(TerminalEnd, ALineTypedAheadIsReadByTheShellAfterwards) {
  TempDir dir;
  dir.write("small.pas", "program Small;\nbegin\nend.\n");
  linkProgramInto(dir);
  Shell shell(dir);
  // Typed while the program starts, before it draws anything.
  shell.type("sleep 0.3; ./quorlix small");
  shell.type("echo typed-''ahead");
  ASSERT_TRUE(shell.waitFor("\ntyped-ahead"));
  EXPECT_NE(shell.screen().find("Beautifying: small.pas"), std::string::npos);
}

TEST(TerminalEnd, ABackgroundRunIsNotStopped) {
  TempDir dir;
  dir.write("small.pas", "program Small;\nbegin\nend.\n");
  linkProgramInto(dir);
  Shell shell(dir);
  shell.type("./quorlix small & wait $!; echo status=$?");
  ASSERT_TRUE(shell.waitFor("status="));
  EXPECT_TRUE(shell.waitFor("status=0")) << shell.screen();
  EXPECT_EQ(shell.screen().find("Stopped"), std::string::npos);
}

// The signals that end a run write out what the printer file holds: the file is the start of
// the whole listing, cut where the run was, not where a buffer happened to fill.
TEST(TerminalEnd, ASignalDuringAPrinterListingLeavesTheWholeBufferedTailInTheFile) {
  TempDir dir;
  dir.write("big.pas", bigSource(300000));
  testing_support::ProcessResult whole =
      testing_support::runQuorlix({dir.join("big"), dir.join("whole.prn"), "/O=EPSON"});
  ASSERT_EQ(whole.status, 0);
  const std::string full = testing_support::readFile(dir.join("whole.prn"));
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(signal);
    std::string output = dir.join("cut.prn");
    // On a busy machine the run may end before the signal comes: then it is tried again.
    int raw = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
      unlink(output.c_str());
      pid_t pid = fork();
      if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        // A test run in the background of a shell may have them ignored, and so the program.
        for (int each : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) std::signal(each, SIG_DFL);
        testing_support::execProgram(QUORLIX_BINARY, {dir.join("big"), output, "/O=EPSON"});
      }
      // Once the first buffer is in the file the listing is well under way.
      struct stat status {};
      for (int i = 0; i < 5000 && (stat(output.c_str(), &status) != 0 || status.st_size == 0); ++i)
        usleep(200);
      // A moment more, so that the next buffer is part filled when the signal comes.
      usleep(2000);
      kill(pid, signal);
      waitpid(pid, &raw, 0);
      // A signal that came just as a buffer was written leaves no tail to tell by: try again.
      if (WIFSIGNALED(raw) && stat(output.c_str(), &status) == 0 &&
          status.st_size % dos::TextChannel::BufferSize != 0)
        break;
    }
    ASSERT_TRUE(WIFSIGNALED(raw)) << "every run ended before the signal came, the last with "
                                  << WEXITSTATUS(raw);
    EXPECT_EQ(WTERMSIG(raw), signal);
    std::string cut = testing_support::readFile(output);
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0) << "not the start of the listing";
    EXPECT_NE(cut.size() % dos::TextChannel::BufferSize, 0u) << cut.size();
  }
}

}  // namespace
