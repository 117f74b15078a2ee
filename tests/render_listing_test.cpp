// quorlix's four printer streams of Free Pascal files, rendered by quorlix-render: the PDF's
// characters are the listing's in order, emphasised ones in the bold face, each file on a page
// of its own, and as many pages as the page length, the line spacing and the skip give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/pdf_text.h"
#include "support/printer_streams.h"
#include "support/reserved_words.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using printer_streams::PrinterSetting;
using printer_streams::printerSettings;
using testing_support::PdfChar;
using testing_support::PdfText;
using testing_support::readFile;
using testing_support::readPdf;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

// Plain ASCII sources of 100 to 400 lines, none longer than 80 columns, spread over the corpus.
std::vector<std::string> pickSources(std::size_t count) {
  const auto& corpus = testing_support::corpusFiles();
  std::vector<std::string> picked;
  for (std::size_t start = 0; start < corpus.size() && picked.size() < count;
       start += corpus.size() / count) {
    for (std::size_t i = start; i < corpus.size(); ++i) {
      std::string text = readFile(corpus[i]);
      std::size_t lines = std::count(text.begin(), text.end(), '\n');
      bool plain = std::all_of(text.begin(), text.end(),
                               [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); });
      std::size_t longest = 0, column = 0;
      for (char c : text) {
        column = c == '\n' ? 0 : column + 1;
        longest = std::max(longest, column);
      }
      if (plain && lines >= 100 && lines <= 400 && longest <= 80 && !text.empty() &&
          text.back() == '\n') {
        picked.push_back(text);
        break;
      }
    }
  }
  return picked;
}

struct Expected {
  std::vector<PdfChar> chars;      // page left as 0
  std::vector<std::size_t> files;  // index in chars of each file's first character
};

// What the stream asks to be printed: its text bytes, in the bold face between the emphasis
// sequences (unless both slots hold the same font).
Expected expectedFrom(const std::string& stream, const PrinterSetting& setting, bool boldShows) {
  Expected e;
  bool bold = false;
  std::size_t at = setting.open.size();
  e.files.push_back(0);
  while (at < stream.size()) {
    if (stream.compare(at, setting.on.size(), setting.on) == 0) {
      bold = boldShows;
      at += setting.on.size();
    } else if (stream.compare(at, setting.off.size(), setting.off) == 0) {
      bold = false;
      at += setting.off.size();
    } else {
      char c = stream[at++];
      if (c == '\f') e.files.push_back(e.chars.size());
      if (c >= 0x20) e.chars.push_back({0, static_cast<char32_t>(c), bold, 0, 0});
    }
  }
  return e;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace

TEST(RenderListing, FourStreamsOfFreePascalFilesRenderAsTheirText) {
  std::vector<std::string> sources = pickSources(3);
  if (sources.size() < 3) GTEST_SKIP() << "the Free Pascal corpus is not installed";
  // Lines a page holds: the page length less the skip of 5 lines, in the stream's line spacing.
  const int linesPerPage[] = {67, 154, 73, 158};
  const double pageHeights[] = {792, 792, 858, 163 * 16 / 3.0};
  // Each page's first line: on continuous paper half the skip below the sheet's top, so that the
  // perforation falls in the middle of the skip; on the 3812's cut sheets at the top edge.
  const double lineSpacings[] = {33 / 3.0, 15 / 3.0, 33 / 3.0, 16 / 3.0};  // n/216 inch in points
  const double topsOfForm[] = {2.5 * lineSpacings[0], 2.5 * lineSpacings[1], 0, 0};
  double widths[4] = {};
  std::string allText;
  for (const auto& s : sources) allText += s;

  for (std::size_t k = 0; k < printerSettings().size(); ++k) {
    const PrinterSetting& setting = printerSettings()[k];
    SCOPED_TRACE(setting.name);
    TempDir dir;
    for (std::size_t i = 0; i < sources.size(); ++i)
      dir.write(std::string(1, static_cast<char>('a' + i)) + ".pas", sources[i]);
    std::vector<std::string> args = {"*.pas", "listing.prn"};
    args.insert(args.end(), setting.switches.begin(), setting.switches.end());
    testing_support::ProcessOptions options;
    options.directory = dir.path();
    // The Turbo Pascal rules for every file, those with a mode directive too: the bold runs are
    // checked against that table.
    options.environment = {{"QUORLIX_DIALECT", "tp"}};
    ASSERT_EQ(testing_support::runQuorlix(args, options).status, 0);
    auto rendered = runProgram(QUORLIX_RENDER_BINARY, {"listing.prn"}, options);
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_EQ(rendered.errors, "");

    PdfText pdf = readPdf(dir.join("listing.pdf"));
    bool boldShows = k != 3;  // 3812 condensed: both slots hold Gothic-text.20
    Expected expected = expectedFrom(readFile(dir.join("listing.prn")), setting, boldShows);
    EXPECT_EQ(pdf.chars.size(), expected.chars.size());
    std::size_t mismatches = 0, first = pdf.chars.size();
    for (std::size_t i = 0; i < pdf.chars.size() && i < expected.chars.size(); ++i)
      if (pdf.chars[i].codePoint != expected.chars[i].codePoint ||
          pdf.chars[i].bold != expected.chars[i].bold) {
        if (mismatches++ == 0) first = i;
      }
    std::string near;
    for (std::size_t i = first; i < first + 40 && i < pdf.chars.size(); ++i)
      near += static_cast<char>(pdf.chars[i].codePoint) + std::string(pdf.chars[i].bold ? "*" : "");
    near += "|";
    for (std::size_t i = first; i < first + 40 && i < expected.chars.size(); ++i)
      near += static_cast<char>(expected.chars[i].codePoint) +
              std::string(expected.chars[i].bold ? "*" : "");
    EXPECT_EQ(mismatches, 0u) << "first at character " << first << ": " << near;
    ASSERT_EQ(pdf.chars.size(), expected.chars.size());

    // Each bold run is a reserved word.
    std::string run;
    std::size_t boldRuns = 0;
    for (std::size_t i = 0; i <= pdf.chars.size(); ++i) {
      // A run ends at a regular character, a blank or where the next line begins.
      bool sameLine = i > 0 && i < pdf.chars.size() && pdf.chars[i].x > pdf.chars[i - 1].x &&
                      pdf.chars[i].codePoint != U' ';
      if (!run.empty() && !sameLine) {
        EXPECT_TRUE(testing_support::isReservedWord(run)) << run;
        ++boldRuns;
        run.clear();
      }
      if (i < pdf.chars.size() && pdf.chars[i].bold && pdf.chars[i].codePoint != U' ') {
        run.push_back(static_cast<char>(pdf.chars[i].codePoint));
      } else if (!run.empty()) {
        EXPECT_TRUE(testing_support::isReservedWord(run)) << run;
        ++boldRuns;
        run.clear();
      }
    }
    EXPECT_EQ(boldRuns > 0, boldShows);

    // Each file starts a page, and fills as many pages as its lines need.
    int page = 0;
    for (std::size_t f = 0; f < sources.size(); ++f) {
      ASSERT_LT(expected.files[f], pdf.chars.size());
      EXPECT_EQ(pdf.chars[expected.files[f]].page, page) << "file " << f;
      EXPECT_TRUE(expected.files[f] == 0 || pdf.chars[expected.files[f] - 1].page < page);
      std::size_t lines = std::count(sources[f].begin(), sources[f].end(), '\n');
      page += static_cast<int>(lines / linesPerPage[k]) + 1;
    }
    std::size_t lastLines = std::count(sources.back().begin(), sources.back().end(), '\n');
    if (lastLines % linesPerPage[k] == 0) --page;  // the last line feed's new page stays empty
    EXPECT_EQ(static_cast<int>(pdf.pageHeights.size()), page);
    for (double h : pdf.pageHeights) EXPECT_NEAR(h, pageHeights[k], 0.02);
    // Every line lies between the page's top of form and its bottom margin; a character's cell
    // begins 0.8 of its height above its baseline.
    std::size_t offLines = 0, onFirstLine = 0;
    for (const PdfChar& c : pdf.chars) {
      double line = (c.baseline - 0.8 * c.size - topsOfForm[k]) / lineSpacings[k];
      if (std::abs(line - std::round(line)) > 0.01 || line < -0.01 || line > linesPerPage[k] - 0.99)
        ++offLines;
      if (std::abs(line) < 0.01) ++onFirstLine;
    }
    EXPECT_EQ(offLines, 0u);
    EXPECT_GT(onFirstLine, 0u);

    double sum = 0;
    for (const PdfChar& c : pdf.chars) sum += c.width;
    widths[k] = sum / static_cast<double>(pdf.chars.size());

    // pdftotext gives the listing's words back, in order.
    auto text = runProgram("/usr/bin/pdftotext", {"-raw", dir.join("listing.pdf"), "-"});
    ASSERT_EQ(text.status, 0);
    std::vector<std::string> got = wordsOf(text.output), want = wordsOf(allText);
    auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    EXPECT_TRUE(diff.first == got.end() && diff.second == want.end())
        << "first difference after " << (diff.first - got.begin())
        << " words: " << (diff.first == got.end() ? "(end)" : *diff.first) << " for "
        << (diff.second == want.end() ? "(end)" : *diff.second);
  }
  EXPECT_LT(widths[1], widths[0]);
  EXPECT_LT(widths[3], widths[2]);
}

// Blanks beside reserved words are in the face they are printed in, and none is lost: blanks
// alone between two reserved words, and lines of blanks alone, in each of quorlix's streams, and
// on a 3812 line whose baseline lies on a whole point (8-point type, lines of 18/360 inch: the
// second line's baseline is at 7 points), where cairo would leave out a run of blanks alone.
TEST(RenderListing, BlanksKeepTheFaceTheyArePrintedIn) {
  const std::string marked =
      "|end| |else|\n"
      "  |if| |not| x |then|  |begin|\n"
      "   \n"
      " \n"
      "x |and|  |or| y \n";
  std::vector<PrinterSetting> settings = printerSettings();
  settings.push_back({"3812 in 8-point type",
                      {},
                      printer_streams::pmpName("PMP.init") +
                          printer_streams::fontLoad(1, "Sonoran-serif.bold.8pt.MLP") +
                          printer_streams::fontLoad(0, "Sonoran-serif.8pt.MLP") +
                          printer_streams::bytes({0x1B, '+', 3}),
                      printer_streams::slotSelect(1),
                      printer_streams::slotSelect(0)});
  for (const PrinterSetting& setting : settings) {
    SCOPED_TRACE(setting.name);
    TempDir dir;
    const std::string stream = setting.open + printer_streams::listingOf(marked, setting);
    dir.write("in.prn", stream);
    testing_support::ProcessOptions options;
    options.directory = dir.path();
    auto rendered = runProgram(QUORLIX_RENDER_BINARY, {"in.prn"}, options);
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    PdfText pdf = readPdf(dir.join("in.pdf"));
    const bool boldShows = setting.name != std::string("3812 condensed");
    Expected expected = expectedFrom(stream, setting, boldShows);
    std::string got, want;
    for (const PdfChar& c : pdf.chars)
      got += static_cast<char>(c.codePoint) + std::string(c.bold ? "*" : "");
    for (const PdfChar& c : expected.chars)
      want += static_cast<char>(c.codePoint) + std::string(c.bold ? "*" : "");
    EXPECT_EQ(got, want);
  }
}

// --paper gives the sheet: the PDF page's width, the Epson's page length when the stream sets
// none, and the least a 3812 page is long; the 3812's own page length stays 11 inches. 70 lines
// at 1/6 inch, then one more: 66 lines fill 11 inches, A4's length holds 70.
TEST(RenderListing, ThePaperSetsTheEpsonsPageLengthButNotThe3812s) {
  struct Case {
    const char* name;
    std::string start;
    const char* paper;
    std::size_t pages;
    double height;  // points
  };
  const double A4Height = 841.89;
  const Case cases[] = {
      {"Epson on letter", "\x1b@", "--paper=letter", 2, 792},
      {"Epson on A4", "\x1b@", "--paper=a4", 1, A4Height},
      {"3812 on letter", printer_streams::pmpName("PMP.init"), "--paper=letter", 2, 792},
      {"3812 on A4", printer_streams::pmpName("PMP.init"), "--paper=a4", 2, A4Height},
      {"3812 on A4 after ESC @", printer_streams::pmpName("PMP.init") + "\x1b@", "--paper=a4", 2,
       A4Height},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string stream = c.start;
    for (int i = 0; i < 70; ++i) stream += "x\r\n";
    dir.write("in.prn", stream + "y");
    testing_support::ProcessOptions options;
    options.directory = dir.path();
    auto rendered = runProgram(QUORLIX_RENDER_BINARY, {c.paper, "in.prn"}, options);
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    PdfText pdf = readPdf(dir.join("in.pdf"));
    EXPECT_EQ(pdf.pageHeights.size(), c.pages);
    for (double h : pdf.pageHeights) EXPECT_NEAR(h, c.height, 0.01);
    ASSERT_EQ(pdf.chars.size(), 71u);
    EXPECT_EQ(pdf.chars.back().codePoint, U'y');
    EXPECT_EQ(pdf.chars.back().page, static_cast<int>(c.pages) - 1);
    // The 67th line is the first on the second page, or the 67th on the only one.
    const PdfChar& line67 = pdf.chars[66];
    EXPECT_EQ(line67.page, static_cast<int>(c.pages) - 1);
    EXPECT_NEAR(line67.baseline - pdf.chars.front().baseline, c.pages == 2 ? 0 : 66 * 12, 0.01);
  }
}
