#include "engine/listing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "devices/display_device.h"
#include "devices/printer_devices.h"
#include "engine/scanner.h"
#include "platform/dos_files.h"
#include "platform/memory_host.h"
#include "support/file_helpers.h"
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

const std::string EmphasisOff = "\x1bH";

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

Scanner scanner;  // large: one for the test binary, as a run has one

GivenName named(const std::string& name) {
  std::string capitals = name;
  for (char& c : capitals)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return {name, capitals};
}

// Passes everything on to a device, and makes the source's next read fail once the listing of
// the file has begun.
class FailingRead : public OutputDevice {
 public:
  explicit FailingRead(OutputDevice& device) : device_(device) {}
  std::optional<Fatal> open() override { return device_.open(); }
  void write(std::string_view text) override { device_.write(text); }
  void emphasisOn() override { device_.emphasisOn(); }
  void emphasisOff() override {
    scanner.sourceFile().pendingError = EIO;
    device_.emphasisOff();
  }
  void pageEject() override { device_.pageEject(); }
  void finish() override { device_.finish(); }

 private:
  OutputDevice& device_;
};

TEST(ListingFaults, FailedReadGivesItsMessageWithWhatWasListedBeforeIt) {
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
  static std::optional<Fatal> fatal;
  int status = platform::runInProcess(host, {}, [] {
    file_helpers::initFileHelpers();
    EpsonDevice epson({named(out), named(source), false});
    ASSERT_FALSE(epson.open().has_value());
    FailingRead failing(epson);
    fatal = listing::listAllSources(named(source), scanner, failing);
  });
  EXPECT_EQ(status, 0);
  std::string upperSource = named(source).capitals;
  ASSERT_TRUE(fatal.has_value());
  EXPECT_EQ(fatal->message.str(), "Disk read error: " + upperSource);
  std::string written = testing_support::readFile(out);
  const std::string listed = EmphasisOff + text.substr(0, 65535);
  ASSERT_GE(written.size(), listed.size());
  EXPECT_EQ(written.substr(written.size() - listed.size()), listed);
}

TEST(ListingFaults, FailedReadWhileLookingForAModeDirectiveComesAfterTheFirstBlock) {
  // The second block is read ahead to look for a mode directive, and that read fails: the
  // failure is reported where a read of the second block would report it, so the listing is
  // the same with the look and without it.
  TempDir dir;
  std::string text;
  while (text.size() < 3000) text += "begin x := y; end;\r\n";
  static std::string source, out;
  source = dir.write("src.pas", text);
  static bool look;
  std::string written[2];
  for (int withLook = 0; withLook < 2; ++withLook) {
    out = dir.join("out" + std::to_string(withLook) + ".prn");
    look = withLook == 1;
    platform::MemoryHost host;
    static uint8_t code;
    int status = platform::runInProcess(host, {}, [] {
      file_helpers::initFileHelpers();
      EpsonDevice epson({named(out), named(source), false});
      ASSERT_FALSE(epson.open().has_value());
      dos::ByteFile& file = scanner.sourceFile();
      ASSERT_EQ(file_helpers::openBytesForReading(file, source, 1), 0);
      scanner.startFile(dos::atEndOfFile(file));
      // The platform's read-ahead holds the first block only, and the read after it fails.
      file.readAheadEnd = Scanner::SourceBlockSize;
      file.pendingError = EIO;
      if (look) {
        EXPECT_FALSE(scanner.lookForModeDirective());
      }
      code = listing::listSource(scanner, epson);
      dos::closeByteFile(file);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(code, 100) << "Disk read error";
    written[withLook] = testing_support::readFile(out);
  }
  EXPECT_EQ(written[1], written[0]);
  EXPECT_EQ(count(written[1], " x := y; "), count(text.substr(0, 2047), " x := y; "))
      << "the first block is listed, but for its last byte";
}

// Lists one open file as the listing pass does, counting the allocations made meanwhile.
long allocationsWhileListing(const std::string& path, OutputDevice& device) {
  EXPECT_EQ(file_helpers::openBytesForReading(scanner.sourceFile(), path, 1), 0);
  scanner.startFile(dos::atEndOfFile(scanner.sourceFile()));
  long before = allocations.load();
  scanner.setDialect(
      dialect::choose(std::nullopt, path, [] { return scanner.lookForModeDirective(); }));
  EXPECT_EQ(listing::listSource(scanner, device), 0);
  long made = allocations.load() - before;
  dos::closeByteFile(scanner.sourceFile());
  return made;
}

TEST(ListingMemory, NothingIsAllocatedWhileAFileIsListed) {
  TempDir dir;
  std::string text;
  while (text.size() < 300'000)
    text +=
        "procedure P; { comment's } begin s := 'it''s {'; " + std::string(700, 'w') + " end;\r\n\t";
  // Listed by both sets of rules: a mode directive near the end of the first 4096 bytes.
  text.insert(4000, "{$mode objfpc} (* (* *) *) // x\r\n");
  std::string source = dir.write("big.pas", text);
  static std::string path;
  path = source;
  static long displayAllocations = -1, printerAllocations = -1;
  for (bool transcript : {false, true}) {
    platform::MemoryHost host;
    host.captureTranscript = transcript;
    host.standardOutput.reserve(8 << 20);  // the test's own string grows no further
    platform::runInProcess(host, {}, [] {
      file_helpers::initFileHelpers();
      DisplayDevice display;
      display.open();
      displayAllocations = allocationsWhileListing(path, display);
    });
    EXPECT_EQ(displayAllocations, 0) << "display, transcript " << transcript;
  }
  platform::MemoryHost host;
  static std::string out;
  out = dir.join("out.prn");
  int status = platform::runInProcess(host, {}, [] {
    file_helpers::initFileHelpers();
    EpsonDevice epson({named(out), named(path), false});
    ASSERT_FALSE(epson.open().has_value());
    printerAllocations = allocationsWhileListing(path, epson);
    epson.finish();
  });
  EXPECT_EQ(status, 0) << host.standardOutput;
  EXPECT_EQ(printerAllocations, 0);
  EXPECT_EQ(count(testing_support::readFile(out), " P; { comment's } "),
            count(text, " P; { comment's } "));
  EXPECT_EQ(scanner.dialect(), Dialect::FreePascal) << "the mode directive was not found";
}

}  // namespace
