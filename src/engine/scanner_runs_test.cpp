// nextRun against nextToken: the same bytes, the same reserved words, and every block read after
// exactly the same bytes, over crafted files around the block boundary and the whole corpus.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scanner.h"
#include "platform/dos_services.h"
#include "support/corpus.h"
#include "support/file_helpers.h"
#include "support/temp_dir.h"

namespace {

// A listing as the device sees it: plain bytes, reserved words between markers, and for each
// block read the number of listing bytes handed on before it.
struct Listing {
  std::vector<std::pair<bool, std::string>> pieces;     // (reserved, bytes); plain pieces joined
  std::vector<std::pair<uint64_t, std::size_t>> reads;  // (file position, bytes handed on before)
  std::size_t handedOn = 0;

  // Joining neighbouring plain bytes makes the two ways comparable: the tokens "x", ":" and "="
  // become the one plain piece "x:=", as a single run would give. A reserved word gets a piece to
  // itself, so the cuts around it are still compared.
  void add(bool reserved, std::string_view bytes) {
    if (!reserved && !pieces.empty() && !pieces.back().first)
      pieces.back().second.append(bytes);
    else
      pieces.emplace_back(reserved, std::string(bytes));
    handedOn += bytes.size();
  }
  bool operator==(const Listing&) const = default;
};

enum class Way { TokenByToken, InRuns };

// Steps the scanner to EndOfSource in the chosen way and notices block reads from outside, by the
// file position having changed across a call. A failed open is an EXPECT, since ASSERT cannot be
// used in a function that returns a value.
Listing scan(const std::string& path, Way way) {
  Listing listing;
  dos::ByteFile& file = scanner::sourceFile();
  EXPECT_TRUE(file_helpers::openBytesForReading(file, String255(path), 1)) << path;
  scanner::startFile(dos::atEndOfFile(file));
  scanner::clearLexicalState();
  scanner::fetchChar();
  uint64_t position = file.position;
  // Whatever was read before the first step has no bytes handed on before it, hence 0. A position
  // still at 0 means nothing was read, and no entry is made.
  if (position != 0) listing.reads.emplace_back(position, 0);
  for (;;) {
    // Taken before the step, so that a block read during it is set against the bytes already
    // handed on, not those the step returns.
    std::size_t before = listing.handedOn;
    std::string_view bytes;
    if (way == Way::TokenByToken) {
      scanner::nextToken();
      bytes = scanner::tokenText().view();
    } else {
      scanner::nextRun();
      bytes = scanner::runText();
    }
    // Checked ahead of the EndOfSource exit, so that a read made by the last step is recorded too.
    if (file.position != position) {
      position = file.position;
      listing.reads.emplace_back(position, before);
    }
    if (scanner::tokenClass() == TokenClass::EndOfSource) break;
    bool reserved = scanner::tokenClass() == TokenClass::Reserved;
    // A reserved word has to arrive as a run of its own, with exactly the bytes of the current
    // token.
    if (reserved) {
      EXPECT_EQ(bytes, scanner::tokenText().view());
    }
    listing.add(reserved, bytes);
  }
  dos::closeByteFile(file);
  return listing;
}

class ScannerRuns : public testing::Test {
 protected:
  void SetUp() override {
    dos::initDosServices();
    file_helpers::initFileHelpers();
  }

  void expectSameListing(const std::string& contents, const std::string& label) {
    std::string path = dir.write("f.pas", contents);
    Listing tokens = scan(path, Way::TokenByToken);
    Listing runs = scan(path, Way::InRuns);
    // Two listings that had both lost the same bytes would agree, so the token listing is first
    // held to the source's length. Equal pieces then give the run listing the same length.
    ASSERT_EQ(tokens.handedOn, contents.size()) << label;
    EXPECT_EQ(runs.pieces, tokens.pieces) << label;
    EXPECT_EQ(runs.reads, tokens.reads) << label;
  }

  testing_support::TempDir dir;
};

TEST_F(ScannerRuns, MatchTokensAroundTheBlockBoundary) {
  const std::string longWord(300, 'q');
  // The 300 letters exceed the 255 bytes one token can hold. The literal "\x80" stands apart from
  // "end\xff" because a hex escape would otherwise take the "e" as a further digit.
  const std::vector<std::string> snippets = {
      "end",
      "END;",
      "begin x",
      "{c}end",
      "'s'end",
      "{ ' }end",
      "' { 'end",
      "_end",
      "end_",
      "x''y'end",
      "{ { }end",
      "}end",
      "(* end *)",
      longWord + " end",
      longWord,
      "a1b2 of\r\n",
      "\x80"
      "end\xff",
      "'''' do",
      "{",
      "'",
  };
  // Padding has a blank at each multiple of 7, so the snippet starts clear of the padding's last
  // word when lead is one more than such a multiple. With lead 2045, "end" takes bytes 2045 to
  // 2047, the last of a 2048-byte block; with other leads its letters prolong a word of x.
  for (std::size_t lead = 2030; lead <= 2052; ++lead) {
    for (const std::string& snippet : snippets) {
      // Padding of plain words and blanks, then the snippet near the block's end.
      std::string contents;
      while (contents.size() < lead) contents += contents.size() % 7 ? 'x' : ' ';
      contents.resize(lead);
      expectSameListing(contents + snippet, snippet + " at " + std::to_string(lead));
      expectSameListing(contents + snippet + " if then else", snippet + " then more");
    }
  }
}

TEST_F(ScannerRuns, MatchTokensForShortAndEmptyFiles) {
  // The sizes fill a block exactly or pass it by one byte. The 4097 quotes are an odd number, so a
  // string is still open when "begin" comes.
  for (const std::string& contents :
       {std::string(), std::string("e"), std::string("end"), std::string(" "),
        std::string(2048, 'a'), std::string(2049, 'a'), std::string(2048, ' ') + "end",
        std::string(4096, '{'), std::string(4097, '\'') + "begin"}) {
    expectSameListing(contents, "size " + std::to_string(contents.size()));
  }
}

TEST_F(ScannerRuns, MatchTokensOverTheCorpus) {
  const auto& files = testing_support::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "the Free Pascal corpus is not installed";
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    expectSameListing(contents.str(), file);
    // An ASSERT in the helper leaves only the helper, so the loop itself has to stop at the first
    // file that fails.
    if (HasFailure()) return;
  }
}

// The reserved words as the table's linear search finds them.
bool inReservedTable(std::string_view text) {
  static const char* const table[] = {
      "ABSOLUTE",    "AND",        "ARRAY",     "BEGIN",     "CASE",  "CONST",
      "CONSTRUCTOR", "DESTRUCTOR", "DO",        "DOWNTO",    "ELSE",  "END",
      "EXTERNAL",    "FILE",       "FOR",       "FUNCTION",  "IF",    "IMPLEMENTATION",
      "IN",          "INLINE",     "INTERFACE", "INTERRUPT", "LABEL", "MOD",
      "NIL",         "NOT",        "OBJECT",    "OF",        "OR",    "PACKED",
      "PROCEDURE",   "PROGRAM",    "RECORD",    "REPEAT",    "SET",   "SHL",
      "SHR",         "STRING",     "THEN",      "TO",        "TYPE",  "UNIT",
      "UNTIL",       "USES",       "VAR",       "VIRTUAL",   "WHILE", "WITH",
      "XOR"};
  // The shortest words here have 2 letters and the longest, IMPLEMENTATION, has 14. The upper
  // limit also keeps the copy below within its 14 bytes.
  if (text.size() < 2 || text.size() > 14) return false;
  char upper[14];
  for (std::size_t i = 0; i < text.size(); ++i)
    upper[i] = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i];
  for (const char* word : table)
    if (std::string_view(upper, text.size()) == word) return true;
  return false;
}

// Every token of the file is Reserved exactly when the table holds its upper-case form.
void expectClassesAsTheTableSays(const std::string& path) {
  dos::ByteFile& file = scanner::sourceFile();
  ASSERT_TRUE(file_helpers::openBytesForReading(file, String255(path), 1)) << path;
  scanner::startFile(dos::atEndOfFile(file));
  scanner::clearLexicalState();
  scanner::fetchChar();
  for (;;) {
    scanner::nextToken();
    if (scanner::tokenClass() == TokenClass::EndOfSource) break;
    std::string_view text = scanner::tokenText().view();
    // Both directions are checked: a reserved token missing from the table and a plain token found
    // in it. Words in comments and strings arrive byte by byte, and one byte is too short for the
    // table.
    if ((scanner::tokenClass() == TokenClass::Reserved) != inReservedTable(text)) {
      ADD_FAILURE() << text << " in " << path;
      // Leaves the loop rather than the function, so that the file is still closed.
      break;
    }
  }
  dos::closeByteFile(file);
}

TEST_F(ScannerRuns, ReservedWordsAreWhatTheTableHolds) {
  // The last four words, from "div" on, are not in the table and have to come out plain.
  const std::vector<std::string> words = {
      "absolute",    "and",        "array",     "begin",     "case",   "const",
      "constructor", "destructor", "do",        "downto",    "else",   "end",
      "external",    "file",       "for",       "function",  "if",     "implementation",
      "in",          "inline",     "interface", "interrupt", "label",  "mod",
      "nil",         "not",        "object",    "of",        "or",     "packed",
      "procedure",   "program",    "record",    "repeat",    "set",    "shl",
      "shr",         "string",     "then",      "to",        "type",   "unit",
      "until",       "uses",       "var",       "virtual",   "while",  "with",
      "xor",         "div",        "goto",      "asm",       "forward"};
  std::string contents;
  for (const std::string& word : words) {
    // For "end" these become "END", "eNd" and "ene". A variant may itself be reserved, as "for"
    // without its first letter is "or", so the expected class is looked up for each token instead
    // of being fixed here.
    std::string upper = word, mixed = word, changed = word;
    for (std::size_t i = 0; i < word.size(); ++i) {
      upper[i] = static_cast<char>(word[i] - 32);
      if (i % 2) mixed[i] = upper[i];
    }
    changed.back() = changed.back() == 'z' ? 'a' : static_cast<char>(changed.back() + 1);
    for (const std::string& variant :
         {word, upper, mixed, changed, word + "s", word + "1", word + "_", "a" + word,
          word.substr(1), word.substr(0, word.size() - 1), word + word})
      contents += variant + " ";
  }
  expectClassesAsTheTableSays(dir.write("words.pas", contents));
}

TEST_F(ScannerRuns, CorpusWordsAreReservedAsTheTableSays) {
  const auto& files = testing_support::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "the Free Pascal corpus is not installed";
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    expectClassesAsTheTableSays(dir.write("f.pas", contents.str()));
    if (HasFailure()) return;
  }
}

}  // namespace
