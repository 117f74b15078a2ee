// One rendered page as pdftoppm draws it matches the committed picture of it, within a small
// tolerance (anti-aliasing may differ by a level or two from one poppler to the next). The
// reference is made by docs/make-render-picture.sh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

struct Gray {
  int width = 0, height = 0;
  std::string pixels;
};

// A binary PGM (P5) with 255 levels.
Gray readPgm(const std::string& bytes) {
  Gray g;
  std::istringstream in(bytes);
  std::string magic;
  int levels = 0;
  in >> magic >> g.width >> g.height >> levels;
  in.get();
  if (magic != "P5" || levels != 255) return Gray{};
  g.pixels = bytes.substr(static_cast<std::size_t>(in.tellg()));
  return g;
}

}  // namespace

TEST(RenderPicture, TheTopOfAPageMatchesItsReference) {
  TempDir dir;
  dir.write("hello.pas", readFile(QUORLIX_SOURCE_DIR "/examples/hello.pas"));
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  ASSERT_EQ(testing_support::runQuorlix({"hello.pas", "listing.prn", "/O=EPSON"}, options).status,
            0);
  ASSERT_EQ(runProgram(QUORLIX_RENDER_BINARY, {"listing.prn"}, options).status, 0);
  auto drawn = runProgram("/usr/bin/pdftoppm",
                          {"-r", "36", "-gray", "-singlefile", "-x", "0", "-y", "0", "-W", "306",
                           "-H", "280", dir.join("listing.pdf"), dir.join("page")});
  ASSERT_EQ(drawn.status, 0) << drawn.errors;

  Gray got = readPgm(readFile(dir.join("page.pgm")));
  Gray want = readPgm(readFile(QUORLIX_SOURCE_DIR "/tests/render_reference.pgm"));
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  ASSERT_EQ(got.pixels.size(), want.pixels.size());
  ASSERT_EQ(got.pixels.size(), static_cast<std::size_t>(got.width * got.height));
  long total = 0, far = 0, ink = 0;
  for (std::size_t i = 0; i < got.pixels.size(); ++i) {
    int d = std::abs(static_cast<unsigned char>(got.pixels[i]) -
                     static_cast<unsigned char>(want.pixels[i]));
    total += d;
    if (d > 64) ++far;
    if (static_cast<unsigned char>(want.pixels[i]) < 128) ++ink;
  }
  double pixels = static_cast<double>(got.pixels.size());
  EXPECT_LT(total / pixels, 2.0);
  EXPECT_LT(far / pixels, 0.005);
  EXPECT_GT(ink / pixels, 0.02);  // the reference is not a blank page
}
