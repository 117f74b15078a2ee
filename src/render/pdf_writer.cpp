#include "render/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "charset/utf8.h"

namespace render {

namespace {

constexpr double MonoAdvance = 0.60205;
constexpr double ObliqueSlant = 0.2;
constexpr std::size_t RunLength = 512;
constexpr uint32_t NoIndex = 0xFFFFFFFF;
// Set beside a glyph's index when the glyph has no ink, as a blank has none.
constexpr uint32_t NoInk = 0x80000000;
// cairo's smallest step: it keeps positions in 1/256 of a point.
constexpr double FixedStep = 1.0 / 256;

struct StyleKey {
  Face face;
  bool oblique;
  float width;
  float height;
  bool operator==(const StyleKey&) const = default;
};

StyleKey keyOf(const Glyph& g) {
  return StyleKey{g.face, g.oblique, g.width, g.height};
}

// Whether positions from `low` to `high` fall on one whole point once cairo has taken them to its
// steps (to the nearest, ties to even).
bool onOneWholePoint(double low, double high) {
  double first = std::nearbyint(low / FixedStep), last = std::nearbyint(high / FixedStep);
  return first == last && std::fmod(first, 1 / FixedStep) == 0;
}

cairo_status_t writeToFd(void* closure, const unsigned char* data, unsigned int length);

}  // namespace

FontFiles defaultFontFiles() {
  return FontFiles{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};
}

struct PdfWriter::State {
  int fd = -1;
  int writeErrno = 0;
  FT_Library library = nullptr;
  FT_Face faces[2] = {};    // owned here until cairo takes them over
  FT_Face ftFaces[2] = {};  // for glyph look-ups
  cairo_font_face_t* fontFaces[2] = {};
  std::vector<uint32_t> indexCache[2];  // glyph index and NoInk by code point below 0x10000
  cairo_font_options_t* options = nullptr;
  cairo_surface_t* surface = nullptr;
  // Each style draws through a context of its own that keeps its font: the faces take turns at
  // every reserved word, and a context given another font looks it up afresh each time.
  struct Style {
    StyleKey key;
    cairo_scaled_font_t* font;
    cairo_t* cr;
  };
  std::vector<Style> styles;
  bool closed = false;

  // Run buffers: one style's consecutive characters.
  cairo_glyph_t glyphs[RunLength];
  cairo_text_cluster_t clusters[RunLength];
  char utf8[RunLength * 4];

  ~State() {
    for (auto& s : styles) {
      cairo_destroy(s.cr);
      cairo_scaled_font_destroy(s.font);
    }
    if (surface) cairo_surface_destroy(surface);
    if (options) cairo_font_options_destroy(options);
    for (auto* f : fontFaces)
      if (f) cairo_font_face_destroy(f);
    for (auto f : faces)
      if (f) FT_Done_Face(f);
    // Nothing of cairo is in use any more: its caches let go of the faces before FreeType ends.
    cairo_debug_reset_static_data();
    if (library) FT_Done_FreeType(library);
  }

  void loadFace(int i, const std::string& path) {
    if (access(path.c_str(), R_OK) != 0)
      throw RenderError("cannot read font file " + path + ": " + std::strerror(errno));
    if (FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0) {
      faces[i] = nullptr;
      throw RenderError("cannot load font file " + path + ": not a font FreeType reads");
    }
    ftFaces[i] = faces[i];
    fontFaces[i] = cairo_ft_font_face_create_for_ft_face(faces[i], 0);
    // cairo may hold the face in its caches past our own reference: it ends the FreeType face.
    static cairo_user_data_key_t faceKey;
    cairo_font_face_set_user_data(fontFaces[i], &faceKey, faces[i],
                                  [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); });
    faces[i] = nullptr;
    indexCache[i].assign(0x10000, NoIndex);
  }

  // The glyph's index in the face of `font`, with NoInk set for a glyph without ink; kept in
  // the cache that drawRun reads for code points below 0x10000.
  uint32_t lookUpGlyph(Face face, cairo_scaled_font_t* font, char32_t cp) {
    const int i = static_cast<int>(face);
    cairo_glyph_t glyph{FT_Get_Char_Index(ftFaces[i], cp), 0, 0};
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(font, &glyph, 1, &ink);
    const uint32_t found =
        static_cast<uint32_t>(glyph.index) | (ink.width == 0 || ink.height == 0 ? NoInk : 0);
    if (cp < 0x10000) indexCache[i][cp] = found;
    return found;
  }

  Style& styleFor(const StyleKey& key) {
    for (auto& s : styles)
      if (s.key == key) return s;
    cairo_matrix_t matrix, identity;
    double yy = key.height;
    cairo_matrix_init(&matrix, key.width / MonoAdvance, 0, key.oblique ? -ObliqueSlant * yy : 0, yy,
                      0, 0);
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* font = cairo_scaled_font_create(fontFaces[static_cast<int>(key.face)],
                                                         &matrix, &identity, options);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, font);
    styles.push_back({key, font, cr});
    return styles.back();
  }

  // Draws the run that begins at `run`, the characters of one style in a row (blanks too: each
  // keeps the face it was printed in), at most RunLength of the `left`; returns its length.
  std::size_t drawRun(const Glyph* run, std::size_t left) {
    const StyleKey key = keyOf(run[0]);
    Style& style = styleFor(key);
    std::size_t bytes = 0;
    uint32_t noInk = NoInk;  // stays set while no glyph of the run has ink
    const uint32_t* cached = indexCache[static_cast<int>(key.face)].data();
    const std::size_t most = std::min(left, RunLength);
    std::size_t i = 0;
    for (; i < most && keyOf(run[i]) == key; ++i) {
      const char32_t cp = run[i].codePoint;
      uint32_t glyph = cp < 0x10000 ? cached[cp] : NoIndex;
      if (glyph == NoIndex) glyph = lookUpGlyph(key.face, style.font, cp);
      noInk &= glyph;
      glyphs[i].index = glyph & ~NoInk;
      glyphs[i].x = run[i].x;
      glyphs[i].y = run[i].baseline;
      std::size_t n = utf8::encode(cp, utf8 + bytes);
      clusters[i].num_bytes = static_cast<int>(n);
      clusters[i].num_glyphs = 1;
      bytes += n;
    }
    if (noInk) keepInklessRun(i);
    cairo_show_text_glyphs(style.cr, utf8, static_cast<int>(bytes), glyphs, static_cast<int>(i),
                           clusters, static_cast<int>(i), cairo_text_cluster_flags_t(0));
    return i;
  }

  // cairo leaves out a drawing whose ink, rounded out to whole points, covers nothing, and its
  // text with it: a run of blanks alone that lies on one whole point across or down is moved off
  // it by cairo's smallest step, a 256th of a point, so that it covers a point's width.
  void keepInklessRun(std::size_t count) {
    double left = glyphs[0].x, right = left, top = glyphs[0].y, bottom = top;
    for (std::size_t i = 1; i < count; ++i) {
      left = std::min(left, glyphs[i].x);
      right = std::max(right, glyphs[i].x);
      top = std::min(top, glyphs[i].y);
      bottom = std::max(bottom, glyphs[i].y);
    }
    double dx = onOneWholePoint(left, right) ? FixedStep : 0;
    double dy = onOneWholePoint(top, bottom) ? FixedStep : 0;
    for (std::size_t i = 0; i < count; ++i) {
      glyphs[i].x += dx;
      glyphs[i].y += dy;
    }
  }
};

namespace {

cairo_status_t writeToFd(void* closure, const unsigned char* data, unsigned int length) {
  auto* state = static_cast<PdfWriter::State*>(closure);
  if (state->writeErrno != 0) return CAIRO_STATUS_WRITE_ERROR;
  while (length > 0) {
    ssize_t n = write(state->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      state->writeErrno = n < 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfWriter::PdfWriter(int fd, const FontFiles& fonts, const std::string& title)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.fd = fd;
  if (FT_Init_FreeType(&s.library) != 0) throw RenderError("cannot start FreeType");
  s.loadFace(0, fonts.regular);
  s.loadFace(1, fonts.bold);
  s.options = cairo_font_options_create();
  cairo_font_options_set_hint_style(s.options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(s.options, CAIRO_HINT_METRICS_OFF);
  s.surface = cairo_pdf_surface_create_for_stream(writeToFd, &s, 612, 792);
  // cairo takes only valid UTF-8, and a file name may be any bytes.
  cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_TITLE, utf8::shown(title).c_str());
  cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_CREATOR, "quorlix-render");
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::finishPage(const Page& page) {
  State& s = *state_;
  cairo_pdf_surface_set_size(s.surface, page.widthPoints, page.heightPoints);
  const std::vector<Glyph>& glyphs = page.glyphs;
  for (std::size_t start = 0; start < glyphs.size();)
    start += s.drawRun(&glyphs[start], glyphs.size() - start);
  cairo_surface_show_page(s.surface);
}

void PdfWriter::close() {
  State& s = *state_;
  if (s.closed) return;
  s.closed = true;
  cairo_surface_finish(s.surface);
  if (s.writeErrno != 0) throw RenderError(std::strerror(s.writeErrno));
  cairo_status_t status = cairo_surface_status(s.surface);
  if (status != CAIRO_STATUS_SUCCESS) throw RenderError(cairo_status_to_string(status));
}

}  // namespace render
