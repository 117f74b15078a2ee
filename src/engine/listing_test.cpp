#include "engine/listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "devices/device_layer.h"
#include "devices/printer.h"
#include "engine/scanner.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/memory_host.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "support/beeper.h"
#include "support/file_helpers.h"
#include "support/run_binary.h"
#include "support/screen_kit.h"
#include "support/temp_dir.h"

// Every allocation of this test binary is counted, so that a test can tell that none happens
// while a file is listed. The replacements pair malloc with free; the compiler cannot see that
// each delete below only ever gets what the new above handed out.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  ++allocations;
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

using testing_support::TempDir;

const std::string EmphasisOn = "\x1bG", EmphasisOff = "\x1bH", FormFeed = "\x0c";

// The lines of the screen's transcript that begin with `prefix`.
std::vector<std::string> linesStarting(const std::string& transcript, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < transcript.size()) {
    std::size_t end = transcript.find('\n', at);
    if (end == std::string::npos) end = transcript.size();
    std::string line = transcript.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ListingTest : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& arguments) {
    host.captureTranscript = true;
    return platform::runInProcess(host, arguments, [] { driver::runProgram(); });
  }
  TempDir dir;
  platform::MemoryHost host;
};

TEST_F(ListingTest, DisplayShowsReservedWordsInHighIntensity) {
  dir.write("a.pas", "program p;\r\nbegin {end} 'do' End.\r\n");
  host.setup.rows = 10;
  host.captureTranscript = false;
  ASSERT_EQ(platform::runInProcess(host, {dir.join("*.pas")}, [] { driver::runProgram(); }), 0);
  auto rowOf = [](uint8_t r) {
    std::string text, emphasis;
    for (uint8_t c = 0; c < 40; ++c) {
      console::Cell cell = console::cellAt({c, r});
      text += static_cast<char>(cell.character);
      emphasis += (cell.attribute & 8) ? 'H' : '.';
    }
    return text + "|" + emphasis;
  };
  std::string progress = "Beautifying: a.pas";
  EXPECT_EQ(rowOf(0), progress + std::string(40 - progress.size(), ' ') + "|" +
                          std::string(progress.size(), 'H') +
                          std::string(40 - progress.size(), '.'));
  EXPECT_EQ(rowOf(1), "program p;" + std::string(30, ' ') + "|HHHHHHH" + std::string(33, '.'));
  EXPECT_EQ(rowOf(2), "begin {end} 'do' End." + std::string(19, ' ') + "|HHHHH" +
                          std::string(12, '.') + "HHH" + std::string(20, '.'));
}

TEST_F(ListingTest, PrinterGetsEveryFileWithFormFeedsBetweenThem) {
  dir.write("a.pas", "begin x end.");
  dir.write("b.pas", "");
  dir.write("c.pas", "{ unclosed");
  dir.write("d.pas", "'unclosed");
  dir.write("e.pas", std::string("if\x1b\x00\x0c then", 10));
  dir.makeDirectory("f.pas");
  dir.write(".g.pas", "hidden");
  std::string out = dir.join("out.prn");
  ASSERT_EQ(run({dir.join("*.pas"), out, "/O=EPSON"}), 0);
  std::vector<std::string> progress = linesStarting(host.standardOutput, "Beautifying: ");
  EXPECT_EQ(progress, (std::vector<std::string>{"Beautifying: a.pas", "Beautifying: b.pas",
                                                "Beautifying: c.pas", "Beautifying: d.pas",
                                                "Beautifying: e.pas"}));
  const std::string listed = EmphasisOff + EmphasisOn + "begin" + EmphasisOff + " x " + EmphasisOn +
                             "end" + EmphasisOff + "." + FormFeed + EmphasisOff + FormFeed +
                             EmphasisOff + "{ unclosed" + FormFeed + EmphasisOff + "'unclosed" +
                             FormFeed + EmphasisOff + EmphasisOn + "if" + EmphasisOff +
                             std::string("\x1b\x00\x0c ", 4) + EmphasisOn + "then" + EmphasisOff;
  std::string written = testing_support::readFile(out);
  ASSERT_GE(written.size(), listed.size());
  EXPECT_EQ(written.substr(written.size() - listed.size()), listed);
}

TEST_F(ListingTest, OwnOutputFileIsPassedOver) {
  // The output sorts before the sources, between them and after them; either way it is not listed,
  // and no form feed follows the last listed file.
  for (const char* outName : {"0.lst", "aa.lst", "zz.lst"}) {
    TempDir here;
    here.write("a.pas", "a");
    here.write("b.pas", "b");
    platform::MemoryHost fresh;
    fresh.captureTranscript = true;
    int status = platform::runInProcess(fresh, {here.join("*.*"), here.join(outName), "/O=EPSON"},
                                        [] { driver::runProgram(); });
    ASSERT_EQ(status, 0) << outName;
    EXPECT_EQ(linesStarting(fresh.standardOutput, "Beautifying: "),
              (std::vector<std::string>{"Beautifying: a.pas", "Beautifying: b.pas"}))
        << outName;
    std::string written = testing_support::readFile(here.join(outName));
    const std::string listed = EmphasisOff + "a" + FormFeed + EmphasisOff + "b";
    ASSERT_GE(written.size(), listed.size());
    EXPECT_EQ(written.substr(written.size() - listed.size()), listed) << outName;
    EXPECT_EQ(count(written, FormFeed), 1u) << outName;
  }
}

TEST_F(ListingTest, FileThatCannotBeOpenedEndsTheRunAfterItsProgressLine) {
  dir.write("a.pas", "first\r\n");
  std::string locked = dir.write("b.pas", "second");
  dir.write("c.pas", "third");
  int fd = open(locked.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  int status = run({dir.join("*.pas")});
  close(fd);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(linesStarting(host.standardOutput, "Beautifying: "),
            (std::vector<std::string>{"Beautifying: a.pas", "Beautifying: b.pas"}));
  EXPECT_NE(host.standardOutput.find("first"), std::string::npos);
  EXPECT_EQ(host.standardOutput.find("third"), std::string::npos);
  // The source pattern is kept in capitals, and so is the directory put before the found name.
  std::string directory = dir.path() + "/";
  for (char& c : directory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(linesStarting(host.standardOutput, "Error: "),
            std::vector<std::string>{"Error: File access denied - " + directory + "b.pas"});
}

TEST_F(ListingTest, NothingButDirectoriesAndHiddenFilesListsNothing) {
  dir.makeDirectory("x.pas");
  dir.write(".y.pas", "hidden");
  EXPECT_EQ(run({dir.join("*.pas")}), 0);
  EXPECT_EQ(host.standardOutput, "");
}

TEST(ListingPaths, FoundNamesAreOpenedInTheSpecificationsDirectory) {
  TempDir dir;
  dir.write("top.pas", "in the current directory");
  dir.write("Sub/Inner.PAS", "below it");
  for (const auto& [spec, text] :
       std::vector<std::pair<std::string, std::string>>{{"*.pas", "in the current directory"},
                                                        {"sub\\*.pas", "below it"},
                                                        {"SUB/inner", "below it"}}) {
    testing_support::ProcessOptions options;
    options.directory = dir.path();
    testing_support::ProcessResult result = testing_support::runQuorlix({spec}, options);
    EXPECT_EQ(result.status, 0) << spec;
    EXPECT_NE(result.output.find(text), std::string::npos) << spec << ": " << result.output;
  }
}

TEST(ListingFaults, FailedReadEndsTheRunWithWhatWasListedBeforeIt) {
  // The platform reads ahead 64 KiB at a time; a read error met after that chunk fails the 33rd
  // block read. The last byte of the 32nd block is handed on only when the next byte is fetched,
  // so it is the one byte of the chunk that is not written.
  TempDir dir;
  std::string text;
  while (text.size() < 100'000) text += "x := y + z_1; (* plain *)\r\n";
  static std::string source, out;
  source = dir.write("src.pas", text);
  out = dir.join("out.prn");
  platform::MemoryHost host;
  host.captureTranscript = true;
  int status = platform::runInProcess(host, {source, out, "/O=EPSON"}, [] {
    driver::startModules();
    command_line::readCommandLine();
    device_layer::openOutput();
    dos::ByteFile& file = scanner::sourceFile();
    ASSERT_TRUE(file_helpers::openBytesForReading(file, source, 1));
    scanner::startFile(dos::atEndOfFile(file));
    file.pendingError = EIO;
    listing::listSource();
  });
  EXPECT_EQ(status, 1);
  std::string upperSource = source;
  for (char& c : upperSource) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(linesStarting(host.standardOutput, "Error: "),
            std::vector<std::string>{"Error: Disk read error: " + upperSource});
  std::string written = testing_support::readFile(out);
  const std::string listed = EmphasisOff + text.substr(0, 65535);
  ASSERT_GE(written.size(), listed.size());
  EXPECT_EQ(written.substr(written.size() - listed.size()), listed);
}

// Lists one open file as the listing pass does, counting the allocations made meanwhile.
long allocationsWhileListing(const std::string& path) {
  EXPECT_TRUE(file_helpers::openBytesForReading(scanner::sourceFile(), path, 1));
  scanner::startFile(dos::atEndOfFile(scanner::sourceFile()));
  long before = allocations.load();
  listing::listSource();
  long made = allocations.load() - before;
  dos::closeByteFile(scanner::sourceFile());
  return made;
}

TEST(ListingMemory, NothingIsAllocatedWhileAFileIsListed) {
  TempDir dir;
  std::string text;
  while (text.size() < 300'000)
    text +=
        "procedure P; { comment's } begin s := 'it''s {'; " + std::string(700, 'w') + " end;\r\n\t";
  std::string source = dir.write("big.pas", text);
  static std::string path;
  path = source;
  static long displayAllocations = -1, printerAllocations = -1;
  for (bool transcript : {false, true}) {
    platform::MemoryHost host;
    host.captureTranscript = transcript;
    host.standardOutput.reserve(8 << 20);  // the test's own string grows no further
    platform::runInProcess(host, {source}, [] {
      driver::startModules();
      command_line::readCommandLine();
      device_layer::openOutput();
      displayAllocations = allocationsWhileListing(path);
    });
    EXPECT_EQ(displayAllocations, 0) << "display, transcript " << transcript;
  }
  platform::MemoryHost host;
  static std::string out;
  out = dir.join("out.prn");
  int status = platform::runInProcess(host, {source, out, "/O=EPSON"}, [] {
    driver::startModules();
    command_line::readCommandLine();
    device_layer::openOutput();
    printerAllocations = allocationsWhileListing(path);
    device_layer::finishOutput();
  });
  EXPECT_EQ(status, 0) << host.standardOutput;
  EXPECT_EQ(printerAllocations, 0);
  EXPECT_EQ(count(testing_support::readFile(out), " P; { comment's } "),
            count(text, " P; { comment's } "));
}

}  // namespace
