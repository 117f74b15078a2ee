#include "render/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace render {

namespace {

// The temporary file's name for the signal handlers, which may not look at a std::string.
char pendingTemporary[PATH_MAX + 1];
volatile sig_atomic_t hasPendingTemporary = 0;

void rememberTemporary(const std::string& path) {
  if (path.size() > PATH_MAX) return;
  std::memcpy(pendingTemporary, path.c_str(), path.size() + 1);
  hasPendingTemporary = 1;
}

void forgetTemporary() {
  hasPendingTemporary = 0;
}

void onEndSignal(int signal) {
  if (hasPendingTemporary) unlink(pendingTemporary);
  std::signal(signal, SIG_DFL);
  raise(signal);  // delivered when the handler returns
}

// The signals that end the run, removing its temporary file.
constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The longest name of a directory entry, and the room its temporary name adds.
constexpr std::size_t LongestName = NAME_MAX;
constexpr std::size_t TemporaryRoom = sizeof(".") - 1 + sizeof(".XXXXXX") - 1;

// Where `name` points when it is a link, or a chain of links, to nothing yet; otherwise `name`
// itself. A chain longer than Linux follows is left to fail as Linux fails it.
std::string danglingTarget(const std::string& name) {
  std::string at = name;
  for (int followed = 0; followed < 40; ++followed) {
    struct stat link {};
    if (lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return at;
    char target[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return at;
    std::string pointed(target, static_cast<std::size_t>(length));
    const std::size_t slash = at.rfind('/');
    at = pointed[0] == '/' || slash == std::string::npos ? pointed
                                                         : at.substr(0, slash + 1) + pointed;
  }
  return name;
}

// A file that a rename would not leave as it is: another user's (it would become this user's, or
// in a sticky directory the rename is not allowed) or one with other names (they would keep the
// old contents).
bool keptOnlyInPlace(const struct stat& file) {
  return file.st_uid != geteuid() || file.st_nlink > 1;
}

}  // namespace

void prepareSignals() {
  for (int signal : EndSignals) {
    struct sigaction previous = {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
  fd_ = -1;
  dropTemporary();
}

void OutputFile::dropTemporary() {
  if (temp_.empty()) return;
  unlink(temp_.c_str());
  forgetTemporary();
  temp_.clear();
}

bool OutputFile::open() {
  if (name_ == "-") {
    fd_ = STDOUT_FILENO;
    return true;
  }
  struct stat found {};
  if (stat(name_.c_str(), &found) != 0) {
    if (errno != ENOENT) return false;
    // A new file, under its name or where a link that names no file yet points.
    const mode_t mask = umask(0);
    umask(mask);
    return openTemporary(danglingTarget(name_), 0666 & ~mask);
  }
  if (S_ISDIR(found.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(found.st_mode)) {
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0;
  }
  // An existing file keeps its permissions; a link keeps pointing at the file it names.
  std::string target = name_;
  struct stat link {};
  if (lstat(name_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(name_.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return false;
    target = resolved.get();
  }
  // The PDF takes the file's place by a rename, which the directory's permissions allow even
  // where the file's own do not: a file this user may not write is refused, as open would.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  if (!keptOnlyInPlace(found)) {
    if (openTemporary(target, found.st_mode & 07777)) {
      // The file's group, where the temporary file got another and this user may not give it
      // the file's: then the file is written in place instead.
      struct stat made {};
      if (fstat(fd_, &made) == 0 &&
          (made.st_gid == found.st_gid || fchown(fd_, static_cast<uid_t>(-1), found.st_gid) == 0)) {
        // Giving a file a group may clear its set-group-ID bit: the mode goes on again.
        fchmod(fd_, found.st_mode & 07777);
        return true;
      }
      ::close(fd_);
      fd_ = -1;
      dropTemporary();
    } else if (errno != EACCES) {
      // A directory this user may not write has no room for the temporary file, though the
      // file itself may be written: it is, in place. Any other failure is the run's.
      return false;
    }
  }
  fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  return fd_ >= 0;
}

bool OutputFile::openTemporary(const std::string& target, unsigned mode) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // A name near the longest allowed is shortened in its temporary name, which is longer.
  if (base.size() > LongestName - TemporaryRoom) base.resize(LongestName - TemporaryRoom);
  std::string pattern = dir + "." + base + ".XXXXXX";
  // A signal between the file's making and its name being noted would leave it behind.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int signal : EndSignals) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ >= 0) rememberTemporary(pattern);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd_ < 0) return false;
  temp_ = pattern;
  target_ = target;
  fchmod(fd_, static_cast<mode_t>(mode));
  return true;
}

bool OutputFile::commit() {
  if (fd_ == STDOUT_FILENO) return true;
  if (temp_.empty()) {
    // Written directly: only its close may fail.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  if (fsync(fd_) != 0 && errno != EINVAL) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return false;
  if (rename(temp_.c_str(), target_.c_str()) != 0) return false;
  forgetTemporary();
  temp_.clear();
  return true;
}

}  // namespace render
