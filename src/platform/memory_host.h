// The platform for tests: the console model itself is the screen; the speaker, the clock and the
// cursor shape only record what they are asked (without waiting); standard output is a string.
// runInProcess drives a whole run inside the test process and hands back its status.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/screen_output.h"
#include "platform/transcript_renderer.h"

namespace platform {

class MemoryHost : public Host {
 public:
  MemoryHost();
  ~MemoryHost() override;

  // Settings, read at start-up.
  console::Setup setup;
  // When true the screen's transcript (as a pipe would carry it) goes to standardOutput too,
  // ahead of anything written there straight.
  bool captureTranscript = false;
  // When not 0, every write to standard output fails with this run-time code.
  uint8_t standardOutputFailure = 0;

  // What happened: "on 900", "off", "pause 300", "bell", "cursor 6 7", in order.
  std::vector<std::string> events;
  std::vector<std::pair<uint8_t, uint8_t>> cursorShapes;
  std::string standardOutput;

  // Ctrl-C, as the signal handler notes it.
  void pressCtrlC();

  void prepareProcess() override;
  console::Setup consoleSetup() override { return setup; }
  console::Renderer* renderer() override;
  void toneOn(uint16_t hertz) override;
  void toneOff() override;
  void pause(uint16_t milliseconds) override;
  void setCursorShape(uint8_t top, uint8_t bottom) override;
  bool writeStandardOutput(std::string_view bytes) override;
  bool flushScreen(uint8_t& code) override;
  bool finishScreen(uint8_t& code) override;
  // The files of an in-process run are real ones (temporary directories): the file system
  // answers.
  bool anyMatch(std::string_view pattern) override;
  bool isDirectoryAtRoot(std::string_view name) override;

 private:
  class StringOutput : public ScreenOutput {
   public:
    explicit StringOutput(MemoryHost& host) : host_(host) {}

   protected:
    bool writeOut(const char* bytes, std::size_t count, uint8_t& code) override;

   private:
    MemoryHost& host_;
  };
  class Recorder : public console::Renderer {
   public:
    explicit Recorder(MemoryHost& host) : host_(host) {}
    // A run that captures its transcript draws as for a pipe, where nobody follows the drawing;
    // any other asks for the drawn text as a terminal does, so that its console takes that way.
    bool wantsDrawnText() const override { return !host_.captureTranscript; }
    // Its transcript shows no attributes.
    bool wantsAttributes() const override { return !host_.captureTranscript; }
    // Nothing shows drawn text: the transcript reads rows only as they are finished.
    void textDrawn(console::Point, const uint8_t*, std::size_t, uint8_t) override {}
    bool takesLeftRows() const override { return host_.captureTranscript; }
    void rowsLeft(const console::Row* left, std::size_t count) override;
    void windowScrolling() override;
    void windowScrolled(uint8_t attribute) override;
    void windowClearing() override;
    void windowCleared(uint8_t attribute) override;
    void bell() override;

   private:
    MemoryHost& host_;
  };

  StringOutput output_;
  TranscriptRenderer transcript_;
  Recorder recorder_;
};

// A whole run in-process: the arguments (argv[1..]) set, the platform started on `host`, then
// `program`; its exit (runtime::ProgramExit) gives the status. A program that returns ends
// with status 0.
int runInProcess(MemoryHost& host, const std::vector<std::string>& arguments, void (*program)());

}  // namespace platform
