// Whole runs of the program inside the benchmark process.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/linux_host.h"
#include "platform/screen_output.h"
#include "platform/transcript_renderer.h"

namespace bench {

// A host for in-process runs: an 80 x 25 screen that is not a terminal and no speaker. With
// transcriptFile empty the console model alone is the screen; otherwise the transcript renderer
// writes the screen's rows to that file, as it writes them to standard output that is a file.
class BenchHost : public platform::Host {
 public:
  explicit BenchHost(std::string transcriptFile = {});
  ~BenchHost() override;

  console::Setup consoleSetup() override { return {}; }
  console::Renderer* renderer() override;
  void toneOn(uint16_t) override {}
  void toneOff() override {}
  void pause(uint16_t) override {}
  void setCursorShape(uint8_t, uint8_t) override {}
  bool writeStandardOutput(std::string_view) override { return true; }
  bool flushScreen(uint8_t& code) override;
  bool finishScreen(uint8_t& code) override;
  // The runs list real files.
  bool anyMatch(std::string_view pattern) override { return platform::fileSystemAnyMatch(pattern); }
  bool isDirectoryAtRoot(std::string_view name) override {
    return platform::fileSystemIsDirectoryAtRoot(name);
  }

 private:
  class FileOutput : public platform::ScreenOutput {
   public:
    int descriptor = -1;

   protected:
    bool writeOut(const char* bytes, std::size_t count, uint8_t& code) override;
  };

  std::string transcriptFile_;
  FileOutput output_;
  platform::TranscriptRenderer transcript_{output_};
};

// Runs the program with these arguments on `host`; gives the exit status.
int runProgram(BenchHost& host, const std::vector<std::string>& arguments);

}  // namespace bench
