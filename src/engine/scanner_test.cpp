/*
 * Drives one shared scanner over handwritten, generated and corpus sources, and compares its
 * tokens, its comment and string flags and the moments of its block reads with expected values.
 * Handwritten sources are written to a temporary file, cut by scanFile and mostly turned into one
 * line by render. The scanner keeps its state between tests, so each pass opens the file, calls
 * startFile and clearLexicalState, and fetches the first byte before asking for a token. listingOf
 * reads a file by tokens or by pieces and reduces both to one form that can be compared. For the
 * corpus, a small separate model of comments and strings says where reserved words may lie.
 */
#include "engine/scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_services.h"
#include "support/corpus.h"
#include "support/file_helpers.h"
#include "support/reserved_words.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Large: one for the whole test binary, as a run has one.
Scanner scanner;

// Holds its own copy of the text, so a token can be kept while the scanner moves on to the next.
struct Token {
  std::string text;
  TokenClass tokenClass;
};

// Opens the file and drives the scanner over it as the listing pass does, handing each token on.
template <typename Use>
void scanEach(const std::string& path, Use use, Dialect dialect = Dialect::TurboPascal) {
  // The ASSERT below needs a function returning void, which is why tokens go out through `use`.
  // When the open fails, `use` is not called and scanFile returns an empty list.
  dos::ByteFile& file = scanner.sourceFile();
  ASSERT_EQ(file_helpers::openBytesForReading(file, path, 1), 0) << path;
  scanner.startFile(dos::atEndOfFile(file));
  scanner.setDialect(dialect);
  // The dialect and the cleared state have to be in place before fetchChar, because fetching a
  // byte already moves the comment and string flags: with "{" as the first byte, inComment() is
  // true before any token is taken.
  scanner.clearLexicalState();
  scanner.fetchChar();
  for (scanner.nextToken(); scanner.tokenClass() != TokenClass::EndOfSource; scanner.nextToken())
    use(scanner.tokenText().view(), scanner.tokenClass());
  dos::closeByteFile(file);
}

std::vector<Token> scanFile(const std::string& path, Dialect dialect = Dialect::TurboPascal) {
  std::vector<Token> tokens;
  scanEach(
      path,
      [&](std::string_view text, TokenClass tokenClass) {
        tokens.push_back({std::string(text), tokenClass});
      },
      dialect);
  return tokens;
}

// What a listing of the file writes, as it goes: the runs of plain text and the reserved words in
// order (consecutive plain texts joined), and how much had been written when each block was read.
struct Written {
  std::vector<Token> items;
  std::vector<std::size_t> writtenAtRead;
  // Token has no comparison of its own, so its members are compared here. The sizes are compared
  // first, which keeps each index valid in both lists.
  bool operator==(const Written& other) const {
    if (writtenAtRead != other.writtenAtRead || items.size() != other.items.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].text != other.items[i].text || items[i].tokenClass != other.items[i].tokenClass)
        return false;
    return true;
  }
};

// Reads the file once, by nextPiece or by nextToken, and builds the same kind of record from
// either, so two calls on one path can be compared directly. The open is checked with EXPECT
// because the function returns a value.
Written listingOf(const std::string& path, bool inPieces, Dialect dialect = Dialect::TurboPascal) {
  Written written;
  std::size_t total = 0;
  dos::ByteFile& file = scanner.sourceFile();
  EXPECT_EQ(file_helpers::openBytesForReading(file, path, 1), 0) << path;
  scanner.startFile(dos::atEndOfFile(file));
  scanner.setDialect(dialect);
  scanner.clearLexicalState();
  scanner.fetchChar();
  for (;;) {
    // Sampled afresh for each step. What was read before the loop began is therefore not recorded,
    // in either way of reading.
    uint64_t before = file.position;
    if (inPieces) {
      scanner.nextPiece();
    } else {
      scanner.nextToken();
    }
    // `total` does not yet include this step's text, so a read is set against what had been
    // written before the step. Standing ahead of the exit, this also catches a read made by the
    // step that meets the end.
    if (file.position != before) written.writtenAtRead.push_back(total);
    if (scanner.tokenClass() == TokenClass::EndOfSource) break;
    std::string_view text = inPieces ? scanner.pieceText() : scanner.tokenText().view();
    // A step that yields nothing before the end of the source would mean the scanner had not moved
    // on.
    EXPECT_FALSE(text.empty());
    total += text.size();
    // Plain parts are joined to a plain part before them, so "x", ":" and "=" from tokens equal
    // "x:=" from a piece. Empty parts are dropped, as they arise where a span begins or ends a
    // piece.
    auto add = [&](std::string_view part, TokenClass partClass) {
      if (part.empty()) return;
      if (partClass == TokenClass::Plain && !written.items.empty() &&
          written.items.back().tokenClass == TokenClass::Plain) {
        written.items.back().text += part;
      } else {
        written.items.push_back({std::string(part), partClass});
      }
    };
    // A piece's spans are its reserved words.
    std::size_t at = 0;
    // For a piece "a end b" with one span at offset 2 and length 3, the parts are "a " plain,
    // "end" reserved and, after the loop, " b". In token mode the loop does not run and the whole
    // text goes in below.
    for (std::size_t i = 0; inPieces && i < scanner.pieceSpanCount(); ++i) {
      const EmphasisedSpan& span = scanner.pieceSpans()[i];
      // Spans have to be in order and must not overlap. An offset below `at` would make the
      // unsigned subtraction in the next line wrap round.
      EXPECT_GE(span.offset, at);
      add(text.substr(at, span.offset - at), TokenClass::Plain);
      add(text.substr(span.offset, span.length), TokenClass::Reserved);
      at = span.offset + span.length;
    }
    // Takes what follows the last span, or the whole text when there is none, with the class the
    // scanner reports for the step.
    add(text.substr(at), scanner.tokenClass());
  }
  dos::closeByteFile(file);
  return written;
}

// Tokens as one line: "|" between tokens, a reserved word in brackets.
std::string render(const std::vector<Token>& tokens) {
  // The source "x end" gives "x| |[end]": blanks are tokens too and show between their bars.
  std::string line;
  for (const Token& token : tokens) {
    if (!line.empty()) line += '|';
    line += token.tokenClass == TokenClass::Reserved ? "[" + token.text + "]" : token.text;
  }
  return line;
}

// The temporary directory is new for each test while the scanner is shared, so what one test
// leaves in the scanner is there when the next begins. scan writes the same file name each time,
// replacing the previous source.
class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::initDosServices();
    file_helpers::initFileHelpers();
  }
  std::vector<Token> scan(const std::string& contents, Dialect dialect = Dialect::TurboPascal) {
    return scanFile(dir.write("t.pas", contents), dialect);
  }
  TempDir dir;
};

struct Case {
  const char* what;
  std::string source;
  std::string tokens;
};

TEST_F(ScannerTest, CutsSourcesIntoWordsAndSingleBytes) {
  // Longer than the 255 bytes of one token, so it comes out as pieces of 255 and 45 letters.
  const std::string letters300(300, 'q');
  // The expected texts are in render's form. Inside a brace comment or a string each byte is a
  // token, so "{if x}then" gives "i" and "f" apart and only "then" as a word. In "'a''b end'end"
  // the second quote closes the string and the third opens it again, which leaves the first "end"
  // inside and the last one outside.
  const Case cases[] = {
      {"empty file", "", ""},
      {"one letter", "a", "a"},
      {"reserved word at the very end", "x:=1 eNd", "x|:|=|1| |[eNd]"},
      {"line end after the last word", "end\r\n", "[end]|\r|\n"},
      {"letter case kept", "BeGiN begin BEGIN", "[BeGiN]| |[begin]| |[BEGIN]"},
      {"longer words are plain", "begin2 end_ Endif", "begin2| |end_| |Endif"},
      {"underscore and digits start no word", "_end 9do", "_|[end]| |9|[do]"},
      {"words outside the table", "div goto asm forward", "div| |goto| |asm| |forward"},
      {"directives in the table", "absolute external interrupt virtual",
       "[absolute]| |[external]| |[interrupt]| |[virtual]"},
      {"every byte of a brace comment alone", "{if x}then", "{|i|f| |x|}|[then]"},
      {"apostrophe inside a comment", "{don't}or", "{|d|o|n|'|t|}|[or]"},
      {"brace inside a string", "'{'of", "'|{|'|[of]"},
      {"doubled quote stays in the string", "'a''b end'end", "'|a|'|'|b| |e|n|d|'|[end]"},
      {"parenthesis-star comment is code", "(* begin *)", "(|*| |[begin]| |*|)"},
      {"apostrophe in it opens a string", "(* it's *) to'", "(|*| |it|'|s| |*|)| |t|o|'"},
      {"line ends close nothing", "{a\nb}'c\nd'xor", "{|a|\n|b|}|'|c|\n|d|'|[xor]"},
      {"no nesting of comments", "{ { in } in", "{| |{| |i|n| |}| |[in]"},
      {"closing brace outside a comment", "}set", "}|[set]"},
      {"bytes from 128 up", "\xe9nd end\x81x", "\xe9|nd| |[end]|\x81|x"},
      {"long word kept whole in pieces", letters300 + " END",
       std::string(255, 'q') + "|" + std::string(45, 'q') + "| |[END]"},
      {"pieces of a long word are never reserved", std::string(255, 'a') + "end",
       std::string(255, 'a') + "|end"},
      {"a piece may begin with a digit", std::string(255, 'a') + "9_x y",
       std::string(255, 'a') + "|9_x| |y"},
      {"long word at the end of the file", std::string(600, 'z'),
       std::string(255, 'z') + "|" + std::string(255, 'z') + "|" + std::string(90, 'z')},
      {"exactly 255 bytes is one token", std::string(255, 'w') + ";", std::string(255, 'w') + "|;"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(scan(c.source)), c.tokens) << c.what;
}

// The same sources by both sets of rules: Free Pascal's tokens, and Turbo Pascal's where they
// differ ("" where they are the same).
struct DialectCase {
  const char* what;
  std::string source;
  std::string freePascal;
  std::string turboPascal;
};

TEST_F(ScannerTest, FreePascalRulesCutSourcesAsTheCompilerReadsThem) {
  // Numbers decide where the next word begins under Free Pascal. "$FFthen" stops after the two
  // hexadecimal digits and leaves "then", but in "$FFend" the "e" is a digit as well and only "nd"
  // remains. "1e5e3to" takes one exponent, and "e3to" is then a plain word. A "(*)" that opens a
  // comment does not close it, so "end" in "(*) end *)do" stays inside, whereas within a comment
  // "(*)" closes a level.
  const DialectCase cases[] = {
      {"apostrophe in a line comment", "// don't\nbegin", "/|/| |d|o|n|'|t|\n|[begin]",
       "/|/| |don|'|t|\n|b|e|g|i|n"},
      {"parenthesis-star comment", "(* begin *)", "(|*| |b|e|g|i|n| |*|)", "(|*| |[begin]| |*|)"},
      {"brace comments nest", "{ a { b } begin } end", "{| |a| |{| |b| |}| |b|e|g|i|n| |}| |[end]",
       "{| |a| |{| |b| |}| |[begin]| |}| |[end]"},
      {"three deep", "{1{2{3}2}1}or", "{|1|{|2|{|3|}|2|}|1|}|[or]", "{|1|{|2|{|3|}|2|}|1|}|[or]"},
      {"parenthesis-star three deep", "(*1(*2(*3*)2*)1*)or",
       "(|*|1|(|*|2|(|*|3|*|)|2|*|)|1|*|)|[or]", "(|*|1|(|*|2|(|*|3|*|)|2|*|)|1|*|)|[or]"},
      {"(*) at the opening closes nothing", "(*) end *)do", "(|*|)| |e|n|d| |*|)|[do]",
       "(|*|)| |[end]| |*|)|[do]"},
      {"(*) inside closes a level", "(* x (*) end", "(|*| |x| |(|*|)| |[end]", ""},
      {"(*(*) is a whole comment", "(*(*)*)end", "(|*|(|*|)|*|)|[end]", ""},
      {"star and parenthesis shared", "(* **) (**)end", "(|*| |*|*|)| |(|*|*|)|[end]", ""},
      {"line comment at the end, no line end", "end //", "[end]| |/|/", ""},
      {"line comment ends before CR", "// x\rend", "/|/| |x|\r|[end]", "/|/| |x|\r|[end]"},
      {"a single slash is code", "a/b div", "a|/|b| |[div]", "a|/|b| |div"},
      {"string cut by LF", "writeln('open\nbegin", "writeln|(|'|o|p|e|n|\n|[begin]",
       "writeln|(|'|o|p|e|n|\n|b|e|g|i|n"},
      {"string cut by CR", "'a\rend'x", "'|a|\r|[end]|'|x", "'|a|\r|e|n|d|'|x"},
      {"doubled quote", "'it''s' end", "'|i|t|'|'|s|'| |[end]", ""},
      {"escaped and underscored words", "_end &begin goto", "_end| |&|begin| |[goto]",
       "_|[end]| |&|[begin]| |goto"},
      {"escape before an underscore", "&_if if", "&|_if| |[if]", "&|_|[if]| |[if]"},
      {"comments of one kind ignore the other", "{ (* } end (* { *) or",
       "{| |(|*| |}| |[end]| |(|*| |{| |*|)| |[or]", "{| |(|*| |}| |[end]| |(|*| |{| |*|)| |o|r"},
      {"line comment inside braces", "{ // }end", "{| |/|/| |}|[end]", ""},
      {"numbers end where they end", "$FFthen 1e3then 1..9 %101and &17or",
       "$|F|F|[then]| |1|e|3|[then]| |1|.|.|9| |%|1|0|1|[and]| |&|1|7|[or]",
       "$|FFthen| |1|e3then| |1|.|.|9| |%|1|0|1|[and]| |&|1|7|[or]"},
      {"fraction and signed exponent", "1.5e-3div 2E+7do", "1|.|5|e|-|3|[div]| |2|E|+|7|[do]", ""},
      {"an e with no exponent after it begins a word", "1else 1e+x 1end 1.e5of",
       "1|[else]| |1|e|+|x| |1|[end]| |1|.|e5of", ""},
      {"hexadecimal digits take letters", "$FFend $Gto", "$|F|F|e|nd| |$|Gto", ""},
      {"octal and binary digits stop at others", "&8do %12or &79in",
       "&|8|[do]| |%|1|2|[or]| |&|7|9|[in]", ""},
      {"an exponent takes no second exponent", "1e5e3to", "1|e|5|e3to", ""},
      {"caret and brace", "^{x}end", "^|{|x|}|[end]", ""},
      {"long words", std::string(300, 'q') + " try",
       std::string(255, 'q') + "|" + std::string(45, 'q') + "| |[try]",
       std::string(255, 'q') + "|" + std::string(45, 'q') + "| |try"},
  };
  for (const DialectCase& c : cases) {
    EXPECT_EQ(render(scan(c.source, Dialect::FreePascal)), c.freePascal) << c.what;
    // An empty text leaves out the Turbo Pascal run, so such a case checks the Free Pascal rules
    // alone.
    if (!c.turboPascal.empty()) {
      EXPECT_EQ(render(scan(c.source)), c.turboPascal) << c.what << " (Turbo Pascal)";
    }
  }
}

TEST_F(ScannerTest, FreePascalReservedWordsAreTheSeventyTwo) {
  // These 23 words and the 49 of the Turbo Pascal table make the 72.
  ASSERT_EQ(testing_support::freePascalAdditions().size(), 23u);
  std::vector<std::string> words = testing_support::reservedWords();
  for (const std::string& word : testing_support::freePascalAdditions()) {
    std::string mixed = word, longer = word + "S";
    // The words are in upper case, and adding 32 gives the small letter in ASCII. Every second
    // letter from the first is changed, so "TRY" becomes "tRy".
    for (std::size_t i = 0; i < word.size(); i += 2) mixed[i] = static_cast<char>(word[i] + 32);
    for (const std::string& w : {word, mixed, longer, word.substr(0, word.size() - 1)})
      words.push_back(w);
  }
  for (const char* plain : {"FORWARD", "OUT", "SELF", "ON", "CLASSES", "RESULT", "TRYS"})
    words.push_back(plain);
  std::string source;
  for (const std::string& w : words) source += w + " ";
  for (Dialect dialect : {Dialect::FreePascal, Dialect::TurboPascal}) {
    std::vector<Token> tokens = scan(source, dialect);
    // Each word is followed by one blank, which is a token of its own, so word i is token 2 * i.
    // Without this count the indexing below could run past the end.
    ASSERT_EQ(tokens.size(), 2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
      bool reserved = dialect == Dialect::FreePascal
                          ? testing_support::isFreePascalReservedWord(words[i])
                          : testing_support::isReservedWord(words[i]);
      EXPECT_EQ(tokens[2 * i].tokenClass, reserved ? TokenClass::Reserved : TokenClass::Plain)
          << words[i] << (dialect == Dialect::FreePascal ? " (Free Pascal)" : " (Turbo Pascal)");
    }
  }
}

TEST_F(ScannerTest, TracksCommentAndStringAfterEachByte) {
  // After each token the flags describe the byte the next token begins with.
  std::string path = dir.write("t.pas", "{a}'b'c");
  ASSERT_EQ(file_helpers::openBytesForReading(scanner.sourceFile(), path, 1), 0);
  // The file has just been given seven bytes, so it is known not to be at its end.
  scanner.startFile(false);
  scanner.clearLexicalState();
  scanner.fetchChar();
  EXPECT_TRUE(scanner.inComment());  // on "{"
  std::string states;
  for (scanner.nextToken(); scanner.tokenClass() != TokenClass::EndOfSource; scanner.nextToken()) {
    states += scanner.tokenText().str() + (scanner.inComment() ? "C" : "") +
              (scanner.inString() ? "S" : "") + " ";
  }
  dos::closeByteFile(scanner.sourceFile());
  // "{" leaves the scanner on "a" (in the comment), "a" on "}" (closed), "}" on "'" (string
  // opened), "'" on "b", "b" on the closing "'".
  EXPECT_EQ(states, "{C a }S 'S b ' c ");
}

TEST_F(ScannerTest, ReadsAcrossBlockBoundaries) {
  // One byte below, at and above a 2048-byte block, then at and above two blocks.
  for (std::size_t size : {2047u, 2048u, 2049u, 4096u, 4097u}) {
    std::string text;
    while (text.size() < size) text += "begin {x'} 'y{' end;\r\n";
    // The 22-byte line is repeated past the wanted size and then cut, so the source may stop in
    // mid-word: at 2048 bytes it holds 93 whole lines and "be".
    text.resize(size);
    std::string joined;
    for (const Token& token : scan(text)) joined += token.text;
    EXPECT_EQ(joined, text) << size;
  }
  // A word over bytes 2046 to 2050 (1-based) is one token.
  std::string text(2045, ' ');
  text += "until ";
  std::vector<Token> tokens = scan(text);
  // 2045 blanks, the word and the blank after it. The word has three bytes in the first block and
  // two in the second.
  ASSERT_EQ(tokens.size(), 2047u);
  EXPECT_EQ(tokens[2045].text, "until");
  EXPECT_EQ(tokens[2045].tokenClass, TokenClass::Reserved);
  // A long word over a boundary keeps every byte too.
  text = std::string(2000, ' ') + std::string(400, 'k');
  tokens = scan(text);
  // 2000 blanks and two pieces of the long word, 255 and 145 bytes. The block boundary falls
  // inside the first piece.
  ASSERT_EQ(tokens.size(), 2002u);
  EXPECT_EQ(tokens[2000].text.size() + tokens[2001].text.size(), 400u);
}

TEST_F(ScannerTest, EachFileStartsOutsideCommentsAndStrings) {
  // The tokens are dropped, as only the state left in the scanner matters. If the open comment
  // carried over, the next scan would give "e|n|d" instead of "[end]".
  scan("{ never closed");
  EXPECT_EQ(render(scan("end")), "[end]");
  scan("'never closed");
  EXPECT_EQ(render(scan("end")), "[end]");
  scan(std::string(300, 'x'));  // ends in the middle of a long word
  EXPECT_EQ(render(scan("end")), "[end]");
}

using testing_support::isReservedWord;
using testing_support::reservedWords;

TEST_F(ScannerTest, RecognisesExactlyTheReservedWordTable) {
  ASSERT_EQ(reservedWords().size(), 49u);
  // Each word of the table in three letter cases, and near misses: one letter fewer, one more,
  // one in front, the last letter changed. Some near misses are themselves in the table (X+OR).
  std::vector<std::string> words;
  for (const std::string& word : reservedWords()) {
    std::string lower = word, mixed = word;
    // "BEGIN" becomes "begin" in `lower` and "BeGiN" in `mixed`.
    for (std::size_t i = 0; i < word.size(); ++i) {
      lower[i] = static_cast<char>(word[i] + 32);
      if (i % 2) mixed[i] = lower[i];
    }
    std::string changed = word;
    // "END" becomes "ENE"; Z goes round to A so that the result is still a letter.
    changed.back() = changed.back() == 'Z' ? 'A' : static_cast<char>(changed.back() + 1);
    for (const std::string& w :
         {word, lower, mixed, word.substr(0, word.size() - 1), word + "S", "X" + word, changed})
      words.push_back(w);
  }
  for (const char* plain : {"DIV", "GOTO", "ASM", "FORWARD", "I", "ENDS", "IMPLEMENTATIONS"})
    words.push_back(plain);
  std::string source;
  for (const std::string& w : words) source += w + " ";
  std::vector<Token> tokens = scan(source);
  ASSERT_EQ(tokens.size(), 2 * words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The text has to keep the letter case of the source even where the word is recognised as
    // reserved.
    EXPECT_EQ(tokens[2 * i].text, words[i]);
    TokenClass expected = isReservedWord(words[i]) ? TokenClass::Reserved : TokenClass::Plain;
    EXPECT_EQ(tokens[2 * i].tokenClass, expected) << words[i];
  }
}

TEST_F(ScannerTest, PiecesWriteWhatTokensWrite) {
  // Sources made of the bytes that matter to either dialect, at sizes around the block
  // boundaries.
  const std::string alphabet = "{}'  ;\r\nEndoObeginIF_9\x80\xff(*)/&$%.e+1";
  // A constant seed gives the same sources in every run, so the round named in a failure can be
  // repeated.
  uint32_t seed = 12345;
  auto random = [&seed](uint32_t n) {
    // The product wraps at 32 bits by design of unsigned arithmetic. The low bits of such a
    // generator repeat after short periods, so 8 of them are shifted out before the remainder is
    // taken; the result is 0 to n - 1, and n must not be 0.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 60; ++round) {
    // The first 20 rounds have 2040 to 2059 bytes, close around one block; the others have 1 to
    // 9000 and may span several.
    std::size_t size = round < 20 ? 2040 + random(20) : 1 + random(9000);
    std::string text;
    while (text.size() < size) {
      // One pick in ten adds a word of 200 to 599 letters, on both sides of the 255-byte limit;
      // three add a reserved word, and six add a single byte of the alphabet.
      uint32_t pick = random(10);
      if (pick == 0) {
        text += std::string(200 + random(400), 'w');  // long words
      } else if (pick < 4) {
        text += " end ";
      } else {
        text += alphabet[random(static_cast<uint32_t>(alphabet.size()))];
      }
    }
    text.resize(size);
    std::string path = dir.write("r.pas", text);
    for (Dialect dialect : {Dialect::TurboPascal, Dialect::FreePascal}) {
      Written byTokens = listingOf(path, false, dialect);
      Written byPieces = listingOf(path, true, dialect);
      ASSERT_TRUE(byPieces == byTokens) << "round " << round << " dialect " << int(dialect);
      std::string joined;
      // Agreement between the two ways would not show bytes lost by both, so the joined text is
      // compared with the source as well.
      for (const Token& item : byPieces.items) joined += item.text;
      ASSERT_EQ(joined, text) << "round " << round;
    }
  }
}

// A byte of the file lies in code when it is neither inside nor an end of a brace comment or a
// string literal; this model follows the bytes with a state of its own.
std::vector<bool> codeBytes(const std::string& text) {
  enum { Code, Comment, Quoted } state = Code;
  // Every byte starts as not code, and only the Code case sets one. The marks themselves therefore
  // stay false: "a{b}c" gives true for "a" and "c" alone.
  std::vector<bool> code(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (state) {
      case Code:
        if (c == '{') {
          state = Comment;
        } else if (c == '\'') {
          state = Quoted;
        } else {
          code[i] = true;
        }
        break;
      case Comment:
        // A further "{" is ignored here, so comments do not nest, in line with the Turbo Pascal
        // rules that scanEach uses by default.
        if (c == '}') state = Code;
        break;
      case Quoted:
        // A doubled quote closes the string and opens it again at once, with no byte marked as
        // code in between.
        if (c == '\'') state = Code;
        break;
    }
  }
  return code;
}

TEST(ScannerCorpus, TokensAreTheBytesAndReservedWordsLieInCode) {
  const std::vector<std::string>& files = testing_support::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "the Free Pascal sources are not installed";
  // This test has no fixture, so it does the set-up that ScannerTest does in SetUp.
  dos::initDosServices();
  file_helpers::initFileHelpers();
  std::size_t checked = 0, reservedSeen = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string& path = files[f];
    std::string bytes = testing_support::readFile(path);
    // Corpus paths are well within the 255 bytes that the program opens.
    const std::string& opened = path;
    std::vector<bool> code = codeBytes(bytes);
    std::size_t at = 0;  // where the next token should begin in the file
    bool same = true;
    scanEach(opened, [&](std::string_view text, TokenClass tokenClass) {
      // The scan cannot be stopped from the callback, so after a first difference the remaining
      // tokens are passed over.
      if (!same) return;
      // compare looks at no more than the bytes left, so a token running past the end of the file
      // differs. While `same` holds, `at` thus stays within the file, as compare requires.
      same = bytes.compare(at, text.size(), text) == 0 && !text.empty();
      if (same && tokenClass == TokenClass::Reserved) {
        ++reservedSeen;
        EXPECT_TRUE(isReservedWord(text)) << path << ": " << text;
        for (std::size_t i = 0; i < text.size(); ++i)
          if (!code[at + i]) {
            ADD_FAILURE() << path << ": reserved " << text << " at byte " << at;
            same = false;
            break;
          }
      }
      at += text.size();
    });
    // The second condition catches a scan that ended early although each token it gave was right.
    ASSERT_TRUE(same && at == bytes.size()) << path << ": tokens differ from byte " << at;
    ASSERT_TRUE(listingOf(opened, true) == listingOf(opened, false)) << path;
    ASSERT_TRUE(listingOf(opened, true, Dialect::FreePascal) ==
                listingOf(opened, false, Dialect::FreePascal))
        << path << " (Free Pascal)";
    ++checked;
  }
  // Lower limits that keep the test from passing on a corpus with hardly any files or reserved
  // words.
  EXPECT_GT(checked, 100u);
  EXPECT_GT(reservedSeen, 1000u);
}

}  // namespace
