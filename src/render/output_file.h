// Where quorlix-render writes its PDF. A regular file (or a new one) is written under a
// temporary name beside it and renamed over it only when complete, so that no partial PDF is
// left under the name; a link is followed to the file it names. An existing file that the user
// may not write is refused, though its directory would allow the rename; one that a rename would
// change (another user's, one with other names, one whose group this user may not give) or one
// in a directory the user may not write is written in place. Anything else that is not
// a directory (standard output, a device, a FIFO) is written directly, as a stream.
#pragma once

#include <string>
#include <utility>

namespace render {

class OutputFile {
 public:
  explicit OutputFile(std::string name) : name_(std::move(name)) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with errno set when the output cannot be opened.
  bool open();
  int fd() const { return fd_; }
  // True when the PDF is in place under its name; false with errno set.
  bool commit();

 private:
  bool openTemporary(const std::string& target, unsigned mode);
  // The temporary file removed, and forgotten by the signal handlers.
  void dropTemporary();

  std::string name_;
  std::string target_;  // the file the temporary one is renamed over
  std::string temp_;
  int fd_ = -1;
};

// A signal that ends quorlix-render (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) removes the temporary
// file first; a file past the size limit fails its write instead of ending the process. Signals
// ignored when the program started stay ignored.
void prepareSignals();

}  // namespace render
