// quorlix-render on bad input and faults: a clear message naming the file, status 1 and no
// partial PDF; a cut or foreign stream rendered with one line on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

ProcessResult render(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& input = "") {
  ProcessOptions options;
  options.directory = dir.path();
  options.input = input;
  return runProgram(QUORLIX_RENDER_BINARY, args, options);
}

// The names in the directory, its own temporary files among them.
std::vector<std::string> namesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool isPdf(const std::string& bytes) {
  return bytes.rfind("%PDF-", 0) == 0;
}

}  // namespace

TEST(RenderErrors, FilesThatCannotBeReadOrWrittenAreNamed) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"missing input",
       {"missing.prn"},
       "quorlix-render: cannot open missing.prn: No such file or directory\n"},
      {"a directory as input", {"sub"}, "quorlix-render: cannot read sub: Is a directory\n"},
      {"output in a missing directory",
       {"in.prn", "nowhere/out.pdf"},
       "quorlix-render: cannot write nowhere/out.pdf: No such file or directory\n"},
      {"output over its input",
       {"in.pdf"},
       "quorlix-render: cannot write in.pdf: it is the input in.pdf\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("in.prn", "text\n");
    dir.write("in.pdf", "not a PDF");
    dir.makeDirectory("sub");
    std::vector<std::string> before = namesIn(dir);
    ProcessResult r = render(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, c.message);
    EXPECT_EQ(namesIn(dir), before);  // nothing left behind
    EXPECT_EQ(readFile(dir.join("in.pdf")), "not a PDF");
  }
}

TEST(RenderErrors, AFailedWriteLeavesTheOldFileAndNoPartialPdf) {
  TempDir dir;
  dir.write("in.prn", "text\n");
  ProcessOptions options;
  options.directory = dir.path();
  options.standardOutputPath = "/dev/full";
  ProcessResult full = runProgram(QUORLIX_RENDER_BINARY, {"in.prn", "-"}, options);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.errors, "quorlix-render: cannot write standard output: No space left on device\n");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"in.prn"});
}

TEST(RenderErrors, CutAndUnknownCommandsAreRenderedAndReported) {
  TempDir dir;
  dir.write("cut.prn",
            "before\x1b"
            "3");
  ProcessResult cut = render(dir, {"cut.prn"});
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.errors,
            "quorlix-render: cut.prn: the stream ends inside the command at byte 6; everything "
            "before it is rendered\n");
  EXPECT_TRUE(isPdf(readFile(dir.join("cut.pdf"))));

  dir.write("odd.prn",
            "a\x1b~b\x1b\xff"
            "c\x1b~");
  ProcessResult odd = render(dir, {"odd.prn", "odd out.pdf"});
  EXPECT_EQ(odd.status, 0);
  EXPECT_EQ(odd.errors, "quorlix-render: odd.prn: 3 unknown commands skipped\n");
  EXPECT_TRUE(isPdf(readFile(dir.join("odd out.pdf"))));
}

// A file name need not be UTF-8: the PDF's title shows its other bytes in code page 437, and the
// PDF is written beside the input under the same bytes.
TEST(RenderErrors, AFileNameThatIsNotUtf8IsTheTitleInCodePage437) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::string title;
  };
  const Case cases[] = {
      {"a Latin-1 letter", "lat\xe9.prn", "lat\xe9.pdf", "lat\u0398.prn"},
      {"a cut sequence in a directory's name", "d\xc3/x.prn", "d\xc3/x.pdf", "d\u251c/x.prn"},
      {"well-formed UTF-8 kept", "caf\xc3\xa9.prn", "caf\xc3\xa9.pdf", "caf\xc3\xa9.prn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.input.find('/') != std::string::npos)
      dir.makeDirectory(c.input.substr(0, c.input.find('/')));
    dir.write(c.input, "\x1b@text\r\n");
    ProcessResult r = render(dir, {c.input});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "");
    ASSERT_TRUE(isPdf(readFile(dir.join(c.output))));
    ProcessResult info = runProgram("/usr/bin/pdfinfo", {"-enc", "UTF-8", dir.join(c.output)});
    ASSERT_EQ(info.status, 0) << info.errors;
    EXPECT_NE(info.output.find("Title:           " + c.title + "\n"), std::string::npos)
        << info.output;
  }
}

TEST(RenderErrors, StandardInputToStandardOutput) {
  TempDir dir;
  ProcessResult r = render(dir, {"-"}, "hello\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(isPdf(r.output));
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{});
}

// Typed on a terminal, the stream ends at the first Ctrl-D at the start of a line; nothing
// typed after it is read.
TEST(RenderErrors, StandardInputFromATerminalEndsAtTheFirstEndOfFile) {
  TempDir dir;
  int master = -1;
  const int pid =
      testing_support::startOnTerminal(QUORLIX_RENDER_BINARY, {"-", "out.pdf"}, dir.path(), master);
  ASSERT_GT(pid, 0) << "no pseudo-terminal";
  ASSERT_EQ(write(master, "hello\n\x04", 7), 7);
  int raw = 0;
  bool ended = false;
  for (int wait = 0; wait < 500 && !ended; ++wait) {
    char buffer[4096];
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN)) {
      ssize_t ignored = read(master, buffer, sizeof buffer);
      (void)ignored;
    }
    ended = waitpid(pid, &raw, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
  }
  close(master);
  ASSERT_TRUE(ended) << "still reading after Ctrl-D";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  EXPECT_TRUE(isPdf(readFile(dir.join("out.pdf"))));
}

TEST(RenderErrors, CommandLine) {
  TempDir dir;
  ProcessResult help = render(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: quorlix-render [OPTION]... INPUT [OUTPUT]\n", 0), 0u);
  ProcessResult version = render(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("quorlix-render ", 0), 0u);
  ProcessResult bad = render(dir, {"--printer=laser", "x.prn"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors,
            "quorlix-render: unknown printer 'laser' (epson or 3812)\n"
            "Try 'quorlix-render --help' for more information.\n");
}

namespace {

bool isKind(const std::string& path, mode_t kind) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 && (found.st_mode & S_IFMT) == kind;
}

// An Epson stream long enough to take a good part of a second to render.
std::string longStream() {
  std::string line =
      "\x1bG"
      "begin"
      "\x1bH"
      " Count := Count + 1; { a comment of some length }\r\n";
  std::string stream = "\x1b@";
  while (stream.size() < 6'000'000) stream += line;
  return stream;
}

// Starts quorlix-render in `dir` with `arguments`; `prepare` runs in the child before it.
pid_t startRender(const TempDir& dir, const std::vector<std::string>& arguments,
                  void (*prepare)() = nullptr) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int each : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) std::signal(each, SIG_DFL);
    if (prepare) prepare();
    testing_support::execProgram(QUORLIX_RENDER_BINARY, arguments);
  }
  return pid;
}

}  // namespace

// A PDF for a FIFO, a link or an existing file goes where the name leads: the FIFO's reader
// gets it, a link still points at the file that now holds it, an existing file keeps its
// permissions, and a name near the longest allowed is written too.
TEST(RenderErrors, TheOutputIsWrittenWhereItsNameLeads) {
  TempDir dir;
  dir.write("in.prn", "\x1b@text\r\n");
  {
    SCOPED_TRACE("a FIFO");
    const std::string fifo = dir.join("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened first, so that the run's open finds a reader; read until the writer closes, or
    // until the run has ended without ever opening it.
    const int end = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(end, 0);
    std::string received;
    std::atomic<bool> ran{false};
    std::thread reader([&] {
      char buffer[65536];
      for (;;) {
        pollfd ready{end, POLLIN, 0};
        const int events = poll(&ready, 1, 100);
        if (events > 0) {
          const ssize_t got = read(end, buffer, sizeof buffer);
          if (got > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
            continue;
          }
          if (got == 0 && !received.empty()) break;
        }
        if (events == 0 && ran) break;
      }
    });
    ProcessResult r = render(dir, {"in.prn", "pipe"});
    ran = true;
    reader.join();
    close(end);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(isPdf(received));
    EXPECT_TRUE(isKind(fifo, S_IFIFO));
  }
  {
    SCOPED_TRACE("a link to an existing file, one to none yet, and a chain to none yet");
    dir.write("old.pdf", "old");
    ASSERT_EQ(symlink("old.pdf", dir.join("link.pdf").c_str()), 0);
    ASSERT_EQ(symlink("new.pdf", dir.join("dangling.pdf").c_str()), 0);
    ASSERT_EQ(symlink("chained.pdf", dir.join("chain.pdf").c_str()), 0);
    ASSERT_EQ(symlink("end.pdf", dir.join("chained.pdf").c_str()), 0);
    for (const char* link : {"link.pdf", "dangling.pdf", "chain.pdf"}) {
      ProcessResult r = render(dir, {"in.prn", link});
      EXPECT_EQ(r.status, 0) << r.errors;
      EXPECT_TRUE(isKind(dir.join(link), S_IFLNK)) << link;
    }
    EXPECT_TRUE(isPdf(readFile(dir.join("old.pdf"))));
    EXPECT_TRUE(isPdf(readFile(dir.join("new.pdf"))));
    EXPECT_TRUE(isKind(dir.join("chained.pdf"), S_IFLNK));
    EXPECT_TRUE(isPdf(readFile(dir.join("end.pdf"))));
  }
  {
    SCOPED_TRACE("an existing file's permissions");
    dir.write("private.pdf", "old");
    ASSERT_EQ(chmod(dir.join("private.pdf").c_str(), 0600), 0);
    ProcessResult r = render(dir, {"in.prn", "private.pdf"});
    EXPECT_EQ(r.status, 0) << r.errors;
    struct stat found {};
    ASSERT_EQ(stat(dir.join("private.pdf").c_str(), &found), 0);
    EXPECT_EQ(found.st_mode & 07777, 0600u);
    EXPECT_TRUE(isPdf(readFile(dir.join("private.pdf"))));
  }
  {
    SCOPED_TRACE("a name of 251 bytes");
    const std::string name = std::string(247, 'p') + ".pdf";
    ProcessResult r = render(dir, {"in.prn", name});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(isPdf(readFile(dir.join(name))));
  }
}

// An existing file that the user may not write is refused and left as it was, though its
// directory would let a temporary file be renamed over it; one that a rename would change
// (another user's, one with a second name) or could not replace is written in place. Root
// passes every such check: as root, the runs are made as nobody in a directory that all may
// write.
TEST(RenderErrors, AnExistingFileIsRefusedOrWrittenAsTheUserMayWriteIt) {
  const bool asRoot = geteuid() == 0;
  ProcessOptions runnersOptions;
  if (!testing_support::runAsOrdinaryUser(runnersOptions, QUORLIX_RENDER_BINARY))
    GTEST_SKIP() << "running as root, with no user nobody who may run the program";
  const uid_t runner = asRoot ? static_cast<uid_t>(runnersOptions.user) : geteuid();
  const gid_t runnerGroup = asRoot ? static_cast<gid_t>(runnersOptions.group) : getegid();
  struct Case {
    const char* name;
    bool runnersOwn;  // else root's
    mode_t mode;
    bool refused;
    bool inPlace = false;
    mode_t directoryMode = 0777;
    bool secondName = false;  // a hard link beside it
  };
  const Case cases[] = {
      {"the user's own read-only file", true, 0444, true},
      {"another user's file", false, 0644, true},
      {"the user's own writable file is replaced", true, 0644, false},
      {"a writable file in a directory the user may not write", true, 0644, false, true, 0555},
      {"another user's writable file keeps its owner", false, 0666, false, true},
      {"another user's writable file in a sticky directory", false, 0666, false, true, 01777},
      {"a file with a second name keeps it", true, 0644, false, true, 0777, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.runnersOwn && !asRoot) continue;  // only root can make a file another user owns
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    dir.write("in.prn", "text\r\n");
    const std::string out = dir.write("out.pdf", "old");
    if (asRoot && c.runnersOwn) {
      ASSERT_EQ(chown(out.c_str(), runner, runnerGroup), 0);
    }
    ASSERT_EQ(chmod(out.c_str(), c.mode), 0);
    if (c.secondName) {
      ASSERT_EQ(link(out.c_str(), dir.join("other.pdf").c_str()), 0);
    }
    ASSERT_EQ(chmod(dir.path().c_str(), c.directoryMode), 0);
    struct stat before {};
    ASSERT_EQ(stat(out.c_str(), &before), 0);
    ProcessOptions options = runnersOptions;
    options.directory = dir.path();
    ProcessResult r = runProgram(QUORLIX_RENDER_BINARY, {"in.prn", "out.pdf"}, options);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    struct stat after {};
    ASSERT_EQ(stat(out.c_str(), &after), 0);
    const std::vector<std::string> names =
        c.secondName ? std::vector<std::string>{"in.prn", "other.pdf", "out.pdf"}
                     : std::vector<std::string>{"in.prn", "out.pdf"};
    EXPECT_EQ(namesIn(dir), names);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    if (c.refused) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.errors, "quorlix-render: cannot write out.pdf: Permission denied\n");
      EXPECT_EQ(readFile(out), "old");
      EXPECT_EQ(after.st_ino, before.st_ino);
    } else {
      EXPECT_EQ(r.status, 0) << r.errors;
      EXPECT_TRUE(isPdf(readFile(out)));
      if (c.inPlace) {
        EXPECT_EQ(after.st_ino, before.st_ino);
      }
      if (c.secondName) {
        EXPECT_EQ(readFile(dir.join("other.pdf")), readFile(out));
      }
    }
  }
}

// A run ended by a signal, or by a file-size limit, leaves no temporary file behind; the limit
// is reported as a failed write.
TEST(RenderErrors, AnInterruptedOrLimitedRunLeavesNothingBehind) {
  TempDir dir;
  dir.write("in.prn", longStream());
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    pid_t pid = startRender(dir, {"in.prn", "out.pdf"});
    // Once its temporary file is there, the run is under way.
    bool started = false;
    for (int i = 0; i < 5000 && !started; ++i) {
      for (const std::string& name : namesIn(dir)) started |= name.rfind(".out.pdf.", 0) == 0;
      if (!started) usleep(1000);
    }
    kill(pid, signal);
    int raw = 0;
    waitpid(pid, &raw, 0);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WIFSIGNALED(raw)) << "the run ended before the signal, with " << WEXITSTATUS(raw);
    EXPECT_EQ(WTERMSIG(raw), signal);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"in.prn"});
  }
  {
    SCOPED_TRACE("a file-size limit");
    pid_t pid = startRender(dir, {"in.prn", "out.pdf"}, [] {
      rlimit size{100'000, 100'000};
      setrlimit(RLIMIT_FSIZE, &size);
    });
    int raw = 0;
    waitpid(pid, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"in.prn"});
  }
}
