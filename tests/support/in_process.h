// Runs the program, or one part of it, inside the test process on the memory host: the console
// model is the screen, and the host's log of tones and pauses holds the text drawn between them.
#pragma once

#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/memory_host.h"
#include "shell/driver.h"

namespace testing_support {

// One row of the screen: its characters with trailing blanks dropped, and the attribute of every
// column.
struct ScreenRow {
  std::string text;
  std::vector<uint8_t> attributes;
};

// The memory host, with every drawn piece of text logged among its tones and pauses.
class RecordingHost : public platform::MemoryHost {
 public:
  RecordingHost() : recorder_(*this) {}

  // Called after every drawn piece of text with the text drawn since the last other event: a
  // test can change the world at a chosen moment of the run.
  std::function<void(const std::string& drawn)> afterDraw;
  // Rows that left the screen by scrolling or clearing, oldest first.
  std::vector<ScreenRow> departedRows;

  console::Renderer* renderer() override { return &recorder_; }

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
  // Passes everything on to the memory host's own renderer.
  class Recorder : public console::Renderer {
   public:
    explicit Recorder(RecordingHost& host) : host_(host) {}
    void textDrawn(console::Point where, const uint8_t* bytes, std::size_t count,
                   uint8_t attribute) override {
      host_.MemoryHost::renderer()->textDrawn(where, bytes, count, attribute);
      auto& events = host_.events;
      if (events.empty() || events.back().rfind("draw ", 0) != 0) events.push_back("draw ");
      events.back().append(reinterpret_cast<const char*>(bytes), count);
      if (host_.afterDraw) host_.afterDraw(events.back());
    }
    void windowScrolling() override {
      host_.departedRows.push_back(screenRow(console::windowMin().row));
      host_.MemoryHost::renderer()->windowScrolling();
    }
    void windowScrolled(uint8_t attribute) override {
      host_.MemoryHost::renderer()->windowScrolled(attribute);
    }
    // Like the transcript: the rows from the top down to the last one that is not blank.
    void windowClearing() override {
      std::vector<ScreenRow> rows;
      std::size_t shown = 0;
      for (int row = console::windowMin().row; row <= console::windowMax().row; ++row) {
        rows.push_back(screenRow(static_cast<uint8_t>(row)));
        if (!rows.back().text.empty()) shown = rows.size();
      }
      host_.departedRows.insert(host_.departedRows.end(), rows.begin(), rows.begin() + shown);
      host_.MemoryHost::renderer()->windowClearing();
    }
    void windowCleared(uint8_t attribute) override {
      host_.MemoryHost::renderer()->windowCleared(attribute);
    }
    void bell() override { host_.MemoryHost::renderer()->bell(); }

   private:
    RecordingHost& host_;
  };
  Recorder recorder_;
};

struct InProcessRun {
  int status = -1;
  std::vector<std::string> events;
  // The rows that scrolled away, then every row of the screen at the end.
  std::vector<ScreenRow> rows;
  // The rows as a transcript shows them, in the PC's bytes: the rows that left the screen, then
  // the screen down to its last row that is not blank, each followed by a line feed.
  std::string transcript;
  // What the transcript renderer wrote (UTF-8), and anything written straight to standard output.
  std::string standardOutput;
  // Where the cursor stood at the end, 1-based and window-relative.
  int cursorColumn = 0;
  int cursorRow = 0;
};

struct InProcessOptions {
  console::Setup setup{};
  // Called after every drawn piece of text (see RecordingHost::afterDraw).
  std::function<void(const std::string&)> afterDraw;
  // When not 0, every write to standard output fails with this code.
  uint8_t standardOutputFailure = 0;
};

// Runs `program` after the platform's start-up with the given parameters, until it ends the run.
inline InProcessRun runInProcess(const std::vector<std::string>& parameters,
                                 std::function<void()> program, InProcessOptions options = {}) {
  RecordingHost host;
  host.setup = options.setup;
  host.captureTranscript = true;
  host.standardOutputFailure = options.standardOutputFailure;
  host.afterDraw = std::move(options.afterDraw);
  static std::function<void()> current;
  current = std::move(program);
  InProcessRun run;
  run.status = platform::runInProcess(host, parameters, [] { current(); });
  current = nullptr;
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
                                        InProcessOptions options = {}) {
  return runInProcess(
      parameters, [] { driver::runProgram(); }, std::move(options));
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
