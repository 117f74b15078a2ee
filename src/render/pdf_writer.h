// Turns finished pages into a PDF with cairo: real text, selectable and searchable, in DejaVu
// Sans Mono Book and Bold (embedded), each character at its cell's place and size.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "render/page.h"

namespace render {

struct FontFiles {
  std::string regular;
  std::string bold;
};
// Where Debian's fonts-dejavu-core puts the two faces.
FontFiles defaultFontFiles();

// A font file that cannot be loaded, or a PDF that cannot be written.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PdfWriter : public PageSink {
 public:
  // Writes the PDF to `fd` as it goes; `title`, such as a file name of any bytes, goes into the
  // document's information as utf8::shown gives it.
  PdfWriter(int fd, const FontFiles& fonts, const std::string& title);
  ~PdfWriter() override;
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void finishPage(const Page& page) override;
  // Ends the document; a write that failed on the way throws RenderError naming errno's text.
  void close();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace render
