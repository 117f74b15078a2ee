/*
 * Stands in for a real platform by keeping a run's effects in memory. Screen output has two
 * routes: the recorder passes row and window changes to the transcript renderer, whose bytes reach
 * `standardOutput` through `StringOutput`, while straight writes append to that same string.
 * Sounds, pauses, cursor shapes and bells share one event list, so their relative order can be
 * checked. `runInProcess` sets the arguments before start-up, and turns the exception that ends a
 * run into a status.
 */
#include "platform/memory_host.h"

#include "platform/dos_params.h"
#include "platform/linux_host.h"
#include "platform/runtime.h"

namespace platform {

MemoryHost::MemoryHost() : output_(*this), transcript_(output_), recorder_(*this) {}

MemoryHost::~MemoryHost() {
  // Shuts down only when this host is the current one, so destroying an idle host leaves another's
  // run alone.
  if (hasHost() && &host() == this) shutDown();
}

void MemoryHost::pressCtrlC() {
  runtime::requestBreak();
}

void MemoryHost::prepareProcess() {
  output_.reset();
}

console::Renderer* MemoryHost::renderer() {
  return &recorder_;
}

void MemoryHost::toneOn(uint16_t hertz) {
  events.push_back("on " + std::to_string(hertz));
}
void MemoryHost::toneOff() {
  events.push_back("off");
}
void MemoryHost::pause(uint16_t milliseconds) {
  events.push_back("pause " + std::to_string(milliseconds));
}

void MemoryHost::setCursorShape(uint8_t top, uint8_t bottom) {
  cursorShapes.emplace_back(top, bottom);
  events.push_back("cursor " + std::to_string(top) + " " + std::to_string(bottom));
}

bool MemoryHost::writeStandardOutput(std::string_view bytes) {
  if (standardOutputFailure != 0) return false;
  standardOutput.append(bytes);
  return true;
}

bool MemoryHost::flushScreen(uint8_t& code) {
  return output_.flush(code);
}

bool MemoryHost::finishScreen(uint8_t& code) {
  if (!captureTranscript) return output_.flush(code);
  return transcript_.finish(code);
}

bool MemoryHost::anyMatch(std::string_view pattern) {
  return fileSystemAnyMatch(pattern);
}

bool MemoryHost::isDirectoryAtRoot(std::string_view name) {
  return fileSystemIsDirectoryAtRoot(name);
}

bool MemoryHost::StringOutput::writeOut(const char* bytes, std::size_t count, uint8_t& code) {
  if (host_.standardOutputFailure != 0) {
    code = host_.standardOutputFailure;
    return false;
  }
  host_.standardOutput.append(bytes, count);
  return true;
}

void MemoryHost::Recorder::rowsLeft(const console::Row* left, std::size_t count) {
  // No capture test here, unlike the window calls: `takesLeftRows()` already answers false when
  // nothing is captured.
  host_.transcript_.rowsLeft(left, count);
}
void MemoryHost::Recorder::windowScrolling() {
  if (host_.captureTranscript) host_.transcript_.windowScrolling();
}
void MemoryHost::Recorder::windowScrolled(uint8_t attribute) {
  if (host_.captureTranscript) host_.transcript_.windowScrolled(attribute);
}
void MemoryHost::Recorder::windowClearing() {
  if (host_.captureTranscript) host_.transcript_.windowClearing();
}
void MemoryHost::Recorder::windowCleared(uint8_t attribute) {
  if (host_.captureTranscript) host_.transcript_.windowCleared(attribute);
}
void MemoryHost::Recorder::bell() {
  host_.events.push_back("bell");
}

int runInProcess(MemoryHost& host, const std::vector<std::string>& arguments, void (*program)()) {
  std::vector<const char*> argv;
  argv.push_back("quorlix");
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // The closing null is not counted: two arguments give a count of 3, program name included.
  dos::setArguments(static_cast<int>(arguments.size() + 1), argv.data());
  int status = 0;
  try {
    startUp(host);
    program();
    // Returning normally also takes the exit path, so a failed final write can still change the
    // status.
    runtime::exitProgram(0);
  } catch (const runtime::ProgramExit& exit) {
    // Only the status is taken, so SIGTERM (15) yields 143 and the calling process lives on.
    status = exit.status;
  }
  shutDown();
  return status;
}

}  // namespace platform
