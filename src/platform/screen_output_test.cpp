#include "platform/screen_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime.h"

namespace {

// An output that writes full buffers "in the background": startWrite keeps the bytes' place,
// finishWrite copies them out then, and fails where told to.
class DeferredOutput : public platform::ScreenOutput {
 public:
  std::string written;
  bool background = true;
  int failingWrite = -1;  // the number of the background write that fails (from 0), or -1
  int started = 0;
  uint8_t failCode = 101;

 protected:
  bool writeOut(const char* bytes, std::size_t count, uint8_t&) override {
    written.append(bytes, count);
    return true;
  }
  bool startWrite(const char* bytes, std::size_t count) override {
    if (!background) return false;
    pending_ = bytes;
    pendingCount_ = count;
    return true;
  }
  bool finishWrite(uint8_t& code) override {
    if (started++ == failingWrite) {
      code = failCode;
      return false;
    }
    written.append(pending_, pendingCount_);
    return true;
  }

 private:
  const char* pending_ = nullptr;
  std::size_t pendingCount_ = 0;
};

constexpr std::size_t Capacity = platform::ScreenOutput::Capacity;

// The bytes 0, 1, 2, ... in turn, `count` of them from `from` on.
std::string counting(std::size_t from, std::size_t count) {
  std::string text(count, '\0');
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>('a' + (from + i) % 23);
  return text;
}

// Puts `total` bytes in pieces of `piece`; the status the run ended with, or 0.
int putAll(DeferredOutput& output, std::size_t total, std::size_t piece) {
  try {
    for (std::size_t at = 0; at < total; at += piece)
      output.put(counting(at, piece < total - at ? piece : total - at));
  } catch (const runtime::ProgramExit& exit) {
    return exit.status;
  }
  return 0;
}

class ScreenOutputWrites : public ::testing::Test {
 protected:
  void SetUp() override { runtime::initRuntime(); }
  void TearDown() override {
    output->reset();
    runtime::initRuntime();
  }
  std::unique_ptr<DeferredOutput> output = std::make_unique<DeferredOutput>();
};

TEST_F(ScreenOutputWrites, BackgroundWritesKeepTheBytesInOrder) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background);
    output = std::make_unique<DeferredOutput>();
    output->background = background;
    const std::size_t total = 3 * Capacity + 12345;
    ASSERT_EQ(putAll(*output, total, 1000), 0);
    uint8_t code = 1;
    EXPECT_TRUE(output->flush(code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(output->written == counting(0, total));
  }
}

// A background write that fails ends the run when the next buffer fills, as if it had failed
// where its own buffer filled: nothing after it is written, and every later flush fails alike.
TEST_F(ScreenOutputWrites, AFailedBackgroundWriteEndsTheRunAtTheNextFullBuffer) {
  output->failingWrite = 1;  // the second full buffer
  EXPECT_EQ(putAll(*output, 5 * Capacity, 4096), 101);
  EXPECT_TRUE(output->written == counting(0, Capacity));
  EXPECT_TRUE(output->failed());
  uint8_t code = 0;
  EXPECT_FALSE(output->flush(code));
  EXPECT_EQ(code, 101);
  EXPECT_TRUE(output->written == counting(0, Capacity));
}

// Learnt by a flush or a settle before the next buffer fills, the failure is reported there.
TEST_F(ScreenOutputWrites, AFailedBackgroundWriteIsReportedByTheNextFlushOrSettle) {
  for (bool bySettle : {false, true}) {
    SCOPED_TRACE(bySettle);
    output = std::make_unique<DeferredOutput>();
    output->failingWrite = 0;
    output->failCode = 150;
    ASSERT_EQ(putAll(*output, Capacity + 100, 100), 0);
    uint8_t code = 0;
    EXPECT_FALSE(bySettle ? output->settle(code) : output->flush(code));
    EXPECT_EQ(code, 150);
    EXPECT_EQ(output->written, "");
    EXPECT_FALSE(output->flush(code));
    EXPECT_EQ(output->written, "");
  }
}

}  // namespace
