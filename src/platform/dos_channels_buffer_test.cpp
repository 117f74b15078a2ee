// A disk channel's buffer: written out exactly when a statement fills it (in the background,
// settled before anything is shown), and no statement
// slips past a pending break or a closed channel because its bytes would fit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/dos_services.h"
#include "platform/runtime.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;

class DiskChannelBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::initRuntime();
    dos::initDosServices();
    dos::createTextChannel(*channel, path);
    ASSERT_EQ(dos::ioResult(), 0);
    ASSERT_TRUE(channel->isDiskFile);
  }
  void TearDown() override {
    runtime::initRuntime();
    dos::initDosServices();
  }
  static int exitStatusOf(void (*body)(dos::TextChannel&), dos::TextChannel& channel) {
    try {
      body(channel);
    } catch (const runtime::ProgramExit& exit) {
      return exit.status;
    }
    return 0;
  }

  testing_support::TempDir root;
  std::string path = root.join("out.lst");
  std::unique_ptr<dos::TextChannel> channel = std::make_unique<dos::TextChannel>();
};

TEST_F(DiskChannelBuffer, GoesOutWhenAStatementFillsIt) {
  constexpr std::size_t Size = dos::TextChannel::BufferSize;
  const std::string chunk(1000, 'x');
  std::size_t sent = 0;
  while (sent + chunk.size() < Size) {
    dos::channelWrite(*channel, chunk);
    sent += chunk.size();
  }
  dos::channelWrite(*channel, std::string(Size - 1 - sent, 'y'));
  EXPECT_EQ(readFile(path).size(), 0u);  // one byte of room left
  dos::channelWrite(*channel, uint8_t{'z'});
  // Full: handed over by that statement; the write may run in the background until the run
  // settles, as it does before anything the user sees.
  runtime::settle();
  EXPECT_EQ(readFile(path).size(), Size);
  dos::channelWrite(*channel, chunk);
  runtime::settle();
  EXPECT_EQ(readFile(path).size(), Size);
  dos::closeTextChannel(*channel);
  EXPECT_EQ(readFile(path).size(), Size + chunk.size());
}

TEST_F(DiskChannelBuffer, StatementsThatFitStillMeetABreakAndAClosedChannel) {
  dos::channelWrite(*channel, "before");
  runtime::requestBreak();
  EXPECT_EQ(exitStatusOf([](dos::TextChannel& c) { dos::channelWrite(c, "x"); }, *channel), 255);
  runtime::initRuntime();
  dos::closeTextChannel(*channel);
  EXPECT_EQ(readFile(path), "before");
  EXPECT_EQ(exitStatusOf([](dos::TextChannel& c) { dos::channelWrite(c, "x"); }, *channel), 103);
}

}  // namespace
