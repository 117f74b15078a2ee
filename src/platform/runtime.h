// The end of a run: the process exit, the automatic I/O check with its run-time report, and
// Ctrl-C (the PC's Ctrl-Break).
#pragma once

#include <csignal>
#include <cstdint>
#include <string_view>

namespace runtime {

// Thrown by exitProgram to end a run; the process's main, or a test driving a run in-process,
// catches it and takes the status.
struct ProgramExit {
  int status;
  int signal = 0;  // not 0: the process is to end by this signal once the run is wound up
};

// Where an I/O check failed; shown in the run-time report as two groups of four hexadecimal
// digits. The same check always reports the same place.
enum class CheckPlace : uint32_t {
  ConsoleWrite = 0x0001'0062,
  ChannelWrite = 0x0002'0031,
  ChannelClose = 0x0002'0087,
  EndOfFileTest = 0x0003'0045,
  ByteFileClose = 0x0003'0093,
};

// Ends the run with `status`: disk channels are written out, the renderer finishes the screen,
// then ProgramExit is thrown. When one of those final writes fails the run ends through the
// I/O check instead, with that write's code: never with a status that claims success.
[[noreturn]] void exitProgram(uint8_t status);

// A failed I/O check: the run-time report "Runtime error NNN at XXXX:XXXX." CR LF goes straight
// to standard output (after the transcript's rows), and the run ends with `code` as status.
// A failure while doing so (standard output gone) only ends the run, with the same code.
[[noreturn]] void failIoCheck(uint8_t code, CheckPlace place);

// Ctrl-C: the signal handler only notes it. At the next console output the console shows "^C"
// and a line end and the run ends with 255; a file operation that notices it ends the run too.
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 and SIGALRM end the run at the same places,
// without "^C": disk channels are written out and the screen finished, then the process ends by
// that signal.
//
// Settling: a full disk buffer is written in the background while the listing goes on (see
// dos_channels.h), and whether that write failed is learnt later. The run must look exactly as
// if it had waited: so before anything the user can see (console output, a break taking
// effect, the run's end, a channel or file opened or closed, a failure reported) the main
// thread settles, waiting for those writes; a failed one ends the run there as it would have
// at the moment its buffer filled, nothing produced after that moment shown or written.
namespace detail {
extern volatile std::sig_atomic_t breakRequested;  // 0, or the signal that asks for the end
extern int unsettledWrites;                        // background writes in flight (main thread)
// A background write of the screen output is in flight. Console output need not wait for it
// (it goes to the same stream, after it); everything else that settles does.
extern bool screenWriting;
void settleWrites();
}  // namespace detail
// A break or an end signal is pending: the quick test of buffered writes, which need not settle.
inline bool stopRequested() {
  return detail::breakRequested != 0;
}
// The console's test before every output: true when a break is pending or writes are to be
// settled; either way the console then calls endWithBreak.
inline bool breakPending() {
  return detail::breakRequested != 0 || detail::unsettledWrites != 0;
}
// Waits for the background writes; a failed one ends the run through the I/O check.
inline void settle() {
  if (detail::unsettledWrites != 0 || detail::screenWriting) detail::settleWrites();
}
void requestBreak();
void requestEnd(int signal);
// Ends the run with 255, after "^C" and a line end, when a break is pending (file operations
// call this).
void checkBreak();
// The console's side of a pending break: settles, then, when a break is pending, "^C" and a
// line end on the console and status 255. With no break pending it returns.
void endWithBreak();

// Everything the screen's renderer holds is written out now (before a wait, for instance);
// a failed write ends the run through the I/O check.
void showScreen();

// Back to the start: no break pending, no exit in progress. The platform's start-up calls it.
void initRuntime();
// The run-time report for `code` at `place`: "Runtime error NNN at XXXX:XXXX." CR LF.
std::string_view runtimeReport(uint8_t code, CheckPlace place, char (&buffer)[40]);

}  // namespace runtime
