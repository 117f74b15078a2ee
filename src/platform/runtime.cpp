#include "platform/runtime.h"

#include <csignal>

#include "platform/console.h"
#include "platform/decimal.h"
#include "platform/dos_channels.h"
#include "platform/host.h"

namespace runtime {

namespace detail {
volatile std::sig_atomic_t breakRequested = 0;
int unsettledWrites = 0;
bool screenWriting = false;
void settleWrites() {
  dos::settleChannels();
  if (uint8_t code = 0;
      screenWriting && platform::hasHost() && !platform::host().settleScreen(code))
    failIoCheck(code, CheckPlace::ConsoleWrite);
}
}  // namespace detail
using detail::breakRequested;

namespace {

// Set once the run has begun to end through a failed check, so that a failure while finishing
// the screen or writing the report ends the run instead of coming back here.
bool failing = false;
uint8_t failingCode = 0;
int failingSignal = 0;

// The screen's last rows and terminal attributes; false, with `code`, when that write failed.
bool finishScreen(uint8_t& code) {
  code = 0;
  if (!platform::hasHost()) return true;
  console::drawPendingBytes();  // a sequence cut by the end of the run
  return platform::host().finishScreen(code);
}

// Ends the run for `signal` without "^C": everything written out as at any end, where it still
// can be (a failure to do so changes nothing), then 255 for Ctrl-C, or the process ends by any
// other signal.
[[noreturn]] void endForSignal(int signal) {
  failing = true;
  failingCode = 255;
  failingSignal = signal == SIGINT ? 0 : signal;
  dos::flushOpenChannels();
  uint8_t code = 0;
  finishScreen(code);
  throw ProgramExit{failingSignal ? 128 + failingSignal : 255, failingSignal};
}

// Whether the cursor's row holds anything but blanks from the cursor to its end.
bool textFromCursorOn() {
  console::Point at = console::cursor();
  for (; at.column < console::screenColumns(); ++at.column)
    if (console::cellAt(at).character != ' ') return true;
  return false;
}

char hexDigit(uint32_t value) {
  return "0123456789ABCDEF"[value & 0xF];
}

}  // namespace

std::string_view runtimeReport(uint8_t code, CheckPlace place, char (&buffer)[40]) {
  constexpr std::string_view head = "Runtime error ";
  std::size_t n = 0;
  for (char c : head) buffer[n++] = c;
  n += decimal::writeDecimal(buffer + n, code, 3);
  for (char c : std::string_view(" at ")) buffer[n++] = c;
  auto where = static_cast<uint32_t>(place);
  for (int shift = 28; shift >= 0; shift -= 4) {
    buffer[n++] = hexDigit(where >> shift);
    if (shift == 16) buffer[n++] = ':';
  }
  buffer[n++] = '.';
  buffer[n++] = '\r';
  buffer[n++] = '\n';
  return std::string_view(buffer, n);
}

void showScreen() {
  settle();
  if (!platform::hasHost()) return;
  if (uint8_t code = 0; !platform::host().flushScreen(code)) {
    failIoCheck(code, CheckPlace::ConsoleWrite);
  }
}

void initRuntime() {
  breakRequested = 0;
  failing = false;
  failingCode = 0;
  failingSignal = 0;
}

void exitProgram(uint8_t status) {
  // What the program wrote must be out before the run can claim any status; a failed final
  // write is a failed check, never a success.
  settle();
  if (uint8_t code = dos::flushOpenChannels(); code != 0)
    failIoCheck(code, CheckPlace::ChannelWrite);
  if (uint8_t code = 0; !finishScreen(code)) failIoCheck(code, CheckPlace::ConsoleWrite);
  throw ProgramExit{status};
}

void failIoCheck(uint8_t code, CheckPlace place) {
  if (failing) throw ProgramExit{failingSignal ? 128 + failingSignal : failingCode, failingSignal};
  // A background write that failed before this check came first.
  settle();
  if (place == CheckPlace::ConsoleWrite && breakRequested != 0) {
    // The console write waited (a pipe that took no more bytes) while a break came, and then
    // failed (its reader went away): the break ends the run, as at any console output, only
    // without the "^C" that nothing can show now.
    const int signal = breakRequested;
    breakRequested = 0;
    endForSignal(signal);
  }
  failing = true;
  failingCode = code;
  dos::flushOpenChannels();
  uint8_t screenCode = 0;
  if (finishScreen(screenCode) && platform::hasHost()) {
    char buffer[40];
    platform::host().writeStandardOutput(runtimeReport(code, place, buffer));
  }
  throw ProgramExit{code};
}

// Called from the signal handler: nothing but the flag.
void requestBreak() {
  breakRequested = SIGINT;
}
void requestEnd(int signal) {
  breakRequested = signal;
}

void checkBreak() {
  if (breakRequested != 0) endWithBreak();
}

void endWithBreak() {
  // A write that failed before the break ends the run first, as it would have without waiting.
  settle();
  if (breakRequested == 0) return;
  const int signal = breakRequested;
  breakRequested = 0;
  if (signal != SIGINT) endForSignal(signal);
  // The break ends the run with 255 whatever happens from here on: a "^C" or a buffer that can
  // no longer be written (the console a pipe whose reader left) changes nothing.
  failing = true;
  failingCode = 255;
  console::drawPendingBytes();
  // "^C" stands at the cursor, but never over text already drawn on its row: a break between
  // the CR and the LF of a line end would otherwise overwrite the first bytes of that line.
  if (textFromCursorOn()) console::consoleEndLine();
  console::consoleWrite(std::string_view("^C"));
  console::consoleEndLine();
  exitProgram(255);
}

}  // namespace runtime
