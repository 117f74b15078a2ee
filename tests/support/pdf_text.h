// A rendered PDF's characters as pdfminer reads them (tests/pdf_chars.py): in the order the
// pages draw them, each with its page, face, cell and place.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct PdfChar {
  int page;
  char32_t codePoint;
  bool bold;
  double width;
  double x;
  double baseline = 0;  // from the page's top edge
  double size = 0;      // the font's em height
};

struct PdfText {
  std::vector<double> pageHeights;
  std::vector<PdfChar> chars;
};

PdfText readPdf(const std::string& path);

}  // namespace testing_support
