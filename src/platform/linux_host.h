// The platform of a real process on Linux. On a terminal the screen is drawn live (size and
// cursor asked from the terminal); on a pipe or a file it becomes a transcript of text lines.
// The speaker is the kernel's PC speaker where this user may drive it, else the terminal bell.
#pragma once

#include <string_view>

#include "platform/host.h"
#include "platform/io_worker.h"
#include "platform/screen_output.h"
#include "platform/terminal_renderer.h"
#include "platform/transcript_renderer.h"

namespace platform {

class LinuxHost : public Host {
 public:
  LinuxHost();

  // Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 and SIGALRM only note that the run is to
  // end; a closed pipe gives EPIPE and a file grown past its size limit EFBIG instead of a
  // signal; a closed standard output stays closed to every other open.
  void prepareProcess() override;
  console::Setup consoleSetup() override;
  console::Renderer* renderer() override { return renderer_; }
  void toneOn(uint16_t hertz) override;
  void toneOff() override;
  void pause(uint16_t milliseconds) override;
  void setCursorShape(uint8_t top, uint8_t bottom) override;
  bool writeStandardOutput(std::string_view bytes) override;
  bool flushScreen(uint8_t& code) override;
  bool finishScreen(uint8_t& code) override;
  bool settleScreen(uint8_t& code) override { return output_.settle(code); }
  bool anyMatch(std::string_view pattern) override;
  bool isDirectoryAtRoot(std::string_view name) override;
  bool isStandardOutputFile(uint64_t device, uint64_t inode) const override {
    return output_.regularFile && device == outputDevice_ && inode == outputInode_;
  }

 private:
  // Standard output. On a regular file, full buffers past the first 512 KiB are written by a
  // thread where background transfers pay, as a disk channel's are.
  class DescriptorOutput : public ScreenOutput {
   public:
    bool regularFile = false;  // write errors are disk errors, not device errors
    bool terminal = false;
    // The writer's thread ends (the run is over); it starts again should more follow.
    void stopWriter() { writer_.stop(); }

   protected:
    bool writeOut(const char* bytes, std::size_t count, uint8_t& code) override;
    bool startWrite(const char* bytes, std::size_t count) override;
    bool finishWrite(uint8_t& code) override;

   private:
    static constexpr unsigned BuffersBeforeBackground = dos::BytesBeforeBackground / Capacity;
    dos::IoWorker writer_;
    unsigned buffersWritten_ = 0;  // full buffers written before the thread started
  };
  enum class Sound { Unknown, InputDevice, Console, Bell, None };
  void findSpeaker();
  void quietenTerminal();

  DescriptorOutput output_;
  TerminalRenderer terminal_;
  TranscriptRenderer transcript_;
  console::Renderer* renderer_ = nullptr;
  bool onTerminal_ = false;
  uint64_t outputDevice_ = 0, outputInode_ = 0;  // standard output's file, when it is one
  Sound sound_ = Sound::Unknown;
  int speakerDescriptor_ = -1;
  bool lateAnswer_ = false;  // the terminal was asked for its cursor and has not answered yet
  long long lateAnswerDeadline_ = 0;  // until when (monotonicMilliseconds) it is waited for
};

// The file system's answers to the command line's two questions (see Host), for every host
// whose files are the real ones.
bool fileSystemAnyMatch(std::string_view pattern);
bool fileSystemIsDirectoryAtRoot(std::string_view name);

// Ends the process by `signal` (its default action), after the run has been wound up.
void endBySignal(int signal);

// main's whole work: the arguments set, the platform started on the real process, `program`
// run; the status of its exit is returned.
int runAsProcess(int argc, char** argv, void (*program)());

}  // namespace platform
