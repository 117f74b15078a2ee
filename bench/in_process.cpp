/*
 * Runs the program inside this process by handing it arguments and a host, and turns its exit
 * exception into a status. The host truncates the transcript file whenever its renderer is
 * requested, and screen output then reaches that file through FileOutput's descriptor.
 */
#include "in_process.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_params.h"
#include "platform/runtime.h"
#include "shell/driver.h"

namespace bench {

BenchHost::BenchHost(std::string transcriptFile) : transcriptFile_(std::move(transcriptFile)) {}

BenchHost::~BenchHost() {
  if (output_.descriptor >= 0) close(output_.descriptor);
}

console::Renderer* BenchHost::renderer() {
  if (transcriptFile_.empty()) return nullptr;
  // Each run starts a fresh transcript, as a new process with standard output to a file would.
  if (output_.descriptor >= 0) close(output_.descriptor);
  output_.reset();
  // If the open fails the descriptor is -1, and the first non-empty write reports code 101.
  output_.descriptor = open(transcriptFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  return &transcript_;
}

bool BenchHost::flushScreen(uint8_t& code) {
  return transcriptFile_.empty() || output_.flush(code);
}

bool BenchHost::finishScreen(uint8_t& code) {
  return transcriptFile_.empty() || transcript_.finish(code);
}

bool BenchHost::FileOutput::writeOut(const char* bytes, std::size_t count, uint8_t& code) {
  // write() may accept only part: of 1000 bytes, 600 taken leaves 400 for the next pass.
  while (count > 0) {
    ssize_t written = write(descriptor, bytes, count);
    if (written <= 0) {
      code = 101;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

int runProgram(BenchHost& host, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"quorlix"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // The count includes the program name but not the closing null: two arguments give 3.
  dos::setArguments(static_cast<int>(arguments.size() + 1), argv.data());
  int status = 0;
  try {
    platform::startUp(host);
    driver::runProgram();
  } catch (const runtime::ProgramExit& exit) {
    status = exit.status;
  }
  platform::shutDown();
  return status;
}

}  // namespace bench
