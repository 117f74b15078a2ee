// The services that differ between a real process on Linux and a run driven inside a test: the
// screen's renderer and start-up facts, the speaker, the clock, the cursor shape and the raw
// standard output. Files, directories and devices are real in both.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/short_string.h"

namespace platform {

class Host {
 public:
  virtual ~Host() = default;
  // The process-wide settings a run needs (signal handling); the first step of startUp.
  virtual void prepareProcess() {}
  // The screen at start-up: size, cursor, video mode and attribute.
  virtual console::Setup consoleSetup() = 0;
  // Where the console model's changes go; may be null.
  virtual console::Renderer* renderer() = 0;
  virtual void toneOn(uint16_t hertz) = 0;
  virtual void toneOff() = 0;
  virtual void pause(uint16_t milliseconds) = 0;
  // The BIOS cursor type: top and bottom scan line (bit 5 of top hides the cursor).
  virtual void setCursorShape(uint8_t top, uint8_t bottom) = 0;
  // Writes bytes straight to standard output, outside the console (the run-time report).
  // Returns false when the write failed.
  virtual bool writeStandardOutput(std::string_view bytes) = 0;
  // Everything the renderer holds reaches the screen; false when that write failed, with the
  // run-time code in `code`.
  virtual bool flushScreen(uint8_t& code) = 0;
  // The run is ending: the renderer finishes (transcript rows, terminal attributes reset).
  virtual bool finishScreen(uint8_t& code) = 0;
  // Waits for a write of the screen output made in the background; false, with the run-time
  // code, when it failed.
  virtual bool settleScreen(uint8_t& /*code*/) { return true; }

  // The two questions the command line asks of the file system. Does any entry of any kind
  // (directories, hidden and system files too) match the pattern?
  virtual bool anyMatch(std::string_view pattern) = 0;
  // Is there a directory at the root of the file system with this name (letter case ignored)?
  virtual bool isDirectoryAtRoot(std::string_view name) = 0;
  // Is standard output redirected to the regular file with this Linux identity?
  virtual bool isStandardOutputFile(uint64_t /*device*/, uint64_t /*inode*/) const { return false; }
};

// The platform's run-time start-up: installs `host` and the Ctrl-C handling, starts the DOS
// services, then the console from host.consoleSetup().
void startUp(Host& host);
Host& host();
bool hasHost();
// Forgets the host (and detaches its renderer from the console) after an in-process run.
void shutDown();

}  // namespace platform
