/*
 * Runs a Python script on a PDF and parses its whitespace-separated output: a "page" record
 * carries a height, and any other record the six fields of one character.
 */
#include "support/pdf_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/run_binary.h"

namespace testing_support {

PdfText readPdf(const std::string& path) {
  auto result = runProgram("/usr/bin/python3", {QUORLIX_SOURCE_DIR "/tests/pdf_chars.py", path});
  EXPECT_EQ(result.status, 0) << result.errors;
  PdfText text;
  std::istringstream in(result.output);
  std::string kind;
  while (in >> kind) {
    if (kind == "page") {
      double height;
      in >> height;
      text.pageHeights.push_back(height);
    } else {
      std::string code, font;
      double width, x, baseline, size;
      in >> code >> font >> width >> x >> baseline >> size;
      // The page index is the number of heights read so far less one, so a page's record must come
      // before its characters.
      text.chars.push_back({static_cast<int>(text.pageHeights.size()) - 1,
                            static_cast<char32_t>(std::stoul(code, nullptr, 16)),
                            font.find("Bold") != std::string::npos, width, x, baseline, size});
    }
  }
  return text;
}

}  // namespace testing_support
