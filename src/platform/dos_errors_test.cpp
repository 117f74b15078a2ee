/*
 * Checks the errno mappings against literal numbers, not the enum's names, so renumbering a
 * ResultCode fails here.
 */
#include "platform/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ResultCodes, OfOpensAndSearches) {
  // ENXIO, as from opening a FIFO for writing without a reader, takes the default 5; a device
  // write makes it 152.
  struct Case {
    int error;
    uint8_t code;
  } cases[] = {
      {ENOENT, 2},      {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},  {EMFILE, 4},
      {ENFILE, 4},      {EACCES, 5},  {EPERM, 5},        {EISDIR, 5}, {EROFS, 5},
      {EWOULDBLOCK, 5}, {ENXIO, 5},   {ETXTBSY, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::openErrorCode(c.error), c.code) << c.error;
}

TEST(ResultCodes, OfWrites) {
  // ENOSPC, EIO and EDQUOT all give 101 here but 159, 160 and 162 on a device.
  for (int error : {ENOSPC, EDQUOT, EFBIG, EIO}) EXPECT_EQ(dos::diskWriteErrorCode(error), 101);
  EXPECT_EQ(dos::readErrorCode(EIO), 100);
  struct Case {
    int error;
    uint8_t code;
  } devices[] = {
      {EROFS, 150}, {ENODEV, 152}, {EBUSY, 152},  {ENXIO, 152}, {ENOSPC, 159},
      {EIO, 160},   {EPIPE, 160},  {EINVAL, 162}, {EBADF, 162}, {EDQUOT, 162},
  };
  for (const auto& c : devices) EXPECT_EQ(dos::deviceWriteErrorCode(c.error), c.code) << c.error;
}

}  // namespace
