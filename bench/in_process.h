// Whole runs of the program inside the benchmark process, as the tests drive them.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"

namespace bench {

// A host for in-process runs: an 80 x 25 screen that is not a terminal, no speaker, and the
// given renderer (null for the console model alone).
class BenchHost : public platform::Host {
 public:
  explicit BenchHost(console::Renderer* renderer = nullptr) : renderer_(renderer) {}
  console::Setup consoleSetup() override { return {}; }
  console::Renderer* renderer() override { return renderer_; }
  void toneOn(uint16_t) override {}
  void toneOff() override {}
  void pause(uint16_t) override {}
  void setCursorShape(uint8_t, uint8_t) override {}
  bool writeStandardOutput(std::string_view) override { return true; }
  bool flushScreen(uint8_t&) override { return true; }
  bool finishScreen(uint8_t&) override { return true; }

 private:
  console::Renderer* renderer_;
};

// Starts the platform on `host` and runs the program with these arguments; gives the exit status.
int runProgram(platform::Host& host, const std::vector<std::string>& arguments);

}  // namespace bench
