// Runs the program, or one part of it, inside the test process on a recording host: the console
// model is the screen, tones and pauses are logged in order with the text drawn between them,
// and the run's exit status is handed back.
#pragma once

#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/dos_params.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "shell/driver.h"

namespace testing_support {

// One row of the screen: its characters with trailing blanks dropped, and the attribute of every
// column.
struct ScreenRow {
  std::string text;
  std::vector<uint8_t> attributes;
};

class RecordingHost : public platform::Host, public console::Renderer {
 public:
  explicit RecordingHost(console::Setup setup) : setup_(setup) {}

  // Everything in order: "tone on 900", "pause 300", "tone off", "bell", "cursor 6 7", and
  // "draw " followed by the characters drawn one after another.
  std::vector<std::string> events;
  // Rows that left the screen by scrolling or clearing, oldest first.
  std::vector<ScreenRow> departedRows;
  std::string standardOutput;
  // Called after every drawn cell, with the text drawn so far since the last other event: a test
  // can change the world at a chosen moment of the run.
  std::function<void(const std::string& drawn)> afterDraw;

  console::Setup consoleSetup() override { return setup_; }
  console::Renderer* renderer() override { return this; }
  void toneOn(uint16_t hertz) override { events.push_back("tone on " + std::to_string(hertz)); }
  void toneOff() override { events.push_back("tone off"); }
  void pause(uint16_t milliseconds) override {
    events.push_back("pause " + std::to_string(milliseconds));
  }
  void setCursorShape(uint8_t top, uint8_t bottom) override {
    events.push_back("cursor " + std::to_string(top) + " " + std::to_string(bottom));
  }
  bool writeStandardOutput(std::string_view bytes) override {
    standardOutput.append(bytes);
    return true;
  }
  bool flushScreen(uint8_t&) override { return true; }
  bool finishScreen(uint8_t&) override { return true; }

  void cellDrawn(console::Point, console::Cell cell) override {
    if (events.empty() || events.back().rfind("draw ", 0) != 0) events.push_back("draw ");
    events.back().push_back(static_cast<char>(cell.character));
    if (afterDraw) afterDraw(events.back());
  }
  void windowScrolling() override { departedRows.push_back(screenRow(console::windowMin().row)); }
  void windowScrolled(uint8_t) override {}
  // Like the transcript: the rows from the top down to the last one that is not blank.
  void windowClearing() override {
    std::vector<ScreenRow> rows;
    std::size_t shown = 0;
    for (int row = console::windowMin().row; row <= console::windowMax().row; ++row) {
      rows.push_back(screenRow(static_cast<uint8_t>(row)));
      if (!rows.back().text.empty()) shown = rows.size();
    }
    departedRows.insert(departedRows.end(), rows.begin(), rows.begin() + shown);
  }
  void windowCleared(uint8_t) override {}
  void bell() override { events.push_back("bell"); }

  static ScreenRow screenRow(uint8_t row) {
    ScreenRow result;
    for (int column = 0; column < console::screenColumns(); ++column) {
      console::Cell cell = console::cellAt({static_cast<uint8_t>(column), row});
      result.text.push_back(static_cast<char>(cell.character == 0 ? ' ' : cell.character));
      result.attributes.push_back(cell.attribute);
    }
    result.text.erase(result.text.find_last_not_of(' ') + 1);
    return result;
  }

 private:
  console::Setup setup_;
};

struct InProcessRun {
  int status = -1;
  std::vector<std::string> events;
  // The rows that scrolled away, then every row of the screen at the end.
  std::vector<ScreenRow> rows;
  // The rows as a transcript shows them: the rows that left the screen, then the screen down to
  // its last row that is not blank, each followed by a line feed.
  std::string transcript;
  std::string standardOutput;
  // Where the cursor stood at the end, 1-based and window-relative.
  int cursorColumn = 0;
  int cursorRow = 0;
};

// Runs `program` after the platform's start-up with the given parameters, until it ends the run.
inline InProcessRun runInProcess(const std::vector<std::string>& parameters,
                                 const std::function<void()>& program, console::Setup setup = {},
                                 std::function<void(const std::string&)> afterDraw = {}) {
  RecordingHost host(setup);
  host.afterDraw = std::move(afterDraw);
  platform::startUp(host);
  std::vector<const char*> argv{"quorlix"};
  for (const std::string& p : parameters) argv.push_back(p.c_str());
  dos::setArguments(static_cast<int>(argv.size()), argv.data());
  InProcessRun run;
  try {
    program();
  } catch (const runtime::ProgramExit& exit) {
    run.status = exit.status;
  }
  run.cursorColumn = console::cursorColumn();
  run.cursorRow = console::cursorRow();
  run.events = host.events;
  run.standardOutput = host.standardOutput;
  run.rows = host.departedRows;
  std::size_t shown = run.rows.size();
  for (int row = 0; row < console::screenRows(); ++row) {
    run.rows.push_back(RecordingHost::screenRow(static_cast<uint8_t>(row)));
    if (!run.rows.back().text.empty()) shown = run.rows.size();
  }
  for (std::size_t i = 0; i < shown; ++i) run.transcript += run.rows[i].text + "\n";
  return run;
}

// The whole program, as its main runs it.
inline InProcessRun runProgramInProcess(const std::vector<std::string>& parameters,
                                        console::Setup setup = {},
                                        std::function<void(const std::string&)> afterDraw = {}) {
  return runInProcess(
      parameters, [] { driver::runProgram(); }, setup, std::move(afterDraw));
}

// Makes `directory` the working directory while it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& directory) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) previous_ = buffer;
    if (chdir(directory.c_str()) != 0) previous_.clear();
  }
  ~WorkingDirectory() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::string previous_;
};

}  // namespace testing_support
