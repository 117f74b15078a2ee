#include "platform/console.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charset/utf8.h"
#include "platform/runtime.h"

namespace console {

namespace {

constexpr int MaxSide = 255;
constexpr uint8_t Blank = 32;

// Characters and attributes are kept apart, so that drawing a run is a copy and a fill, and a
// renderer reads a row's characters as plain text.
// Each stored row takes Stride bytes, so that a row is blanked with a fixed number of stores.
constexpr int Stride = 256;
// Sixteen bytes more, so that a renderer may read sixteen at a time past any row's end.
// Both leave sixteen bytes after the last row, so that the store of a row's last run may reach
// beyond its end (keeping what is there).
alignas(16) uint8_t characters[MaxSide * Stride + 16];
alignas(16) uint8_t attributes[MaxSide * Stride + 16];
uint8_t extents[MaxSide];          // per stored row: columns at or beyond it were not drawn
uint8_t blankAttributes[MaxSide];  // per stored row: the attribute of its undrawn blanks
// Code points of the cells decoded from UTF-8, kept only for rows that hold one: a row whose
// flag is clear has only zeros here.
alignas(16) char32_t decodedCells[MaxSide * Stride];
bool rowDecodedFlags[MaxSide];
// The first bytes of a UTF-8 sequence that a write left incomplete.
uint8_t pendingBytes[utf8::MaxLength];
uint8_t pendingCount = 0;
uint8_t columns = 80;
uint8_t rows = 25;
// The stored rows form a ring of the screen's rows and up to SpareRows more, which hold the rows
// that left the top while whole lines are drawn, until the renderer is told them together.
constexpr int SpareRows = 32;
uint8_t ringSize = 25;
uint8_t ringTop = 0;  // the stored row that shows as screen row 0
Point cursorAt{0, 0};
uint8_t attribute = 7;
uint8_t startAttribute = 7;
uint8_t mode = 2;
Renderer* renderer = nullptr;
// The cursor's row, kept at hand for drawing: updated whenever the cursor changes rows or the
// ring turns.
uint8_t* cursorCharacters = characters;
uint8_t* cursorAttributes = attributes;
uint8_t* cursorExtent = extents;
int cursorStored = 0;
bool tellDrawnText = false;  // the renderer wants textDrawn
bool keepAttributes = true;  // the renderer may show attributes
bool tellLeftRows = false;   // the renderer takes rows that left together

// The bytes the console acts on instead of drawing them: 7, 8, 9, 10 and 13.
constexpr uint32_t ControlMask = (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 13);
constexpr bool isControl(uint8_t byte) {
  return byte < 14 && ((ControlMask >> byte) & 1u) != 0;
}
constexpr int TabStop = 8;

inline int storedRow(int row) {
  int stored = ringTop + row;
  return stored >= ringSize ? stored - ringSize : stored;
}

inline Row rowStoredAt(int stored) {
  return Row{characters + stored * Stride, attributes + stored * Stride,
             rowDecodedFlags[stored] ? decodedCells + stored * Stride : nullptr, extents[stored]};
}

void followCursorRow() {
  int stored = storedRow(cursorAt.row);
  cursorStored = stored;
  cursorCharacters = characters + stored * Stride;
  cursorAttributes = attributes + stored * Stride;
  cursorExtent = extents + stored;
}

// Blanks a stored row without storing a cell: from its extent on a row's cells count as blanks
// in its blank attribute, whatever the arrays hold there, and drawing beyond the extent first
// fills the gap (reachCursor).
void blankRow(int stored, uint8_t withAttribute) {
  extents[stored] = 0;
  blankAttributes[stored] = withAttribute;
  if (rowDecodedFlags[stored]) {
    std::memset(decodedCells + stored * Stride, 0, Stride * sizeof(char32_t));
    rowDecodedFlags[stored] = false;
  }
}

// Before drawing at the cursor: the cells between the row's extent and the cursor become the
// blanks they stand for, so that the drawn part of a row is always stored.
inline void reachCursor() {
  const int column = cursorAt.column;
  const int extent = *cursorExtent;
  if (column <= extent) return;
  const auto gap = static_cast<std::size_t>(column - extent);
  std::memset(cursorCharacters + extent, Blank, gap);
  std::memset(cursorAttributes + extent, blankAttributes[cursorStored], gap);
  *cursorExtent = static_cast<uint8_t>(column);
}

// The ring turns by one: the top row leaves, and the stored row after the bottom one comes in
// blank as the cursor's, the cursor on the last row.
[[gnu::always_inline]] inline void turnRing() {
  ringTop = static_cast<uint8_t>(ringTop + 1 == ringSize ? 0 : ringTop + 1);
  const int arriving = storedRow(rows - 1);
  blankRow(arriving, attribute);
  cursorStored = arriving;
  cursorCharacters = characters + arriving * Stride;
  cursorAttributes = attributes + arriving * Stride;
  cursorExtent = extents + arriving;
}

// The cursor is on the last row, and stays there. Inlined where every line scrolls.
[[gnu::always_inline]] inline void scrollUpInline() {
  if (renderer) renderer->windowScrolling();
  turnRing();
  if (renderer) renderer->windowScrolled(attribute);
}

void scrollUp() {
  scrollUpInline();
}

void lineFeed() {
  if (cursorAt.row + 1 >= rows) {
    scrollUp();
  } else {
    ++cursorAt.row;
    followCursorRow();
  }
}

// The bytes the console acts on, as a table: one load per byte. When decoding UTF-8 a plain run
// stops at every byte above 127 as well.
struct StopTable {
  bool stops[256] = {};
  constexpr explicit StopTable(bool decoding) {
    for (int b = 0; b < 256; ++b)
      stops[b] = isControl(static_cast<uint8_t>(b)) || (decoding && b > 127);
  }
};
constexpr StopTable Controls(false);
constexpr StopTable DecodingStops(true);

constexpr uint8_t Blanks[MaxSide + 1] = {
#define B8 Blank, Blank, Blank, Blank, Blank, Blank, Blank, Blank
#define B64 B8, B8, B8, B8, B8, B8, B8, B8
    B64,
    B64,
    B64,
    B64,
#undef B64
#undef B8
};

// A cell that leaves a wide character by being drawn over blanks the wide character's other
// cell, on the model and on the renderer; the decoded code points of [from, to) are forgotten.
// Only rows that hold decoded characters need this.
void releaseCells(int from, int to) {
  char32_t* decoded = decodedCells + cursorStored * Stride;
  auto blankCell = [&](int column) {
    cursorCharacters[column] = Blank;
    decoded[column] = 0;
    if (tellDrawnText)
      renderer->cellBlanked(Point{static_cast<uint8_t>(column), cursorAt.row},
                            cursorAttributes[column]);
  };
  if (from > 0 && decoded[from] == WideTail) blankCell(from - 1);
  if (to < columns && decoded[to] == WideTail) blankCell(to);
  for (int column = from; column < to; ++column) decoded[column] = 0;
}

constexpr uint64_t Ones = 0x0101010101010101ULL;
constexpr uint64_t Highs = 0x8080808080808080ULL;

// True when none of the eight bytes is one the console acts on (7, 8, 9, 10, 13).
inline bool noControlIn(uint64_t bytes) {
  if (((bytes - Ones * 14) & ~bytes & Highs) == 0) return true;  // no byte below 14 at all
  auto hasZero = [](uint64_t v) { return (v - Ones) & ~v & Highs; };
  // Any byte above 6 and below 11, lane by lane without borrows: the low seven bits of each
  // byte are below 11 and above 6, and its top bit is clear.
  uint64_t low = bytes & (Ones * 127);
  uint64_t sevenToTen = (Ones * (127 + 11) - low) & ~bytes & (low + Ones * (127 - 6)) & Highs;
  return (sevenToTen | hasZero(bytes ^ (Ones * 13))) == 0;
}

#if defined(__SSE2__)
// The bytes among sixteen that the console acts on (7, 8, 9, 10, 13), as bits.
inline unsigned controlLanes(__m128i sixteen) {
  // 7 to 10 as the four lowest signed values after a shift, and 13 by itself.
  const __m128i shifted = _mm_sub_epi8(sixteen, _mm_set1_epi8(static_cast<char>(7 + 128)));
  const __m128i stops = _mm_or_si128(_mm_cmplt_epi8(shifted, _mm_set1_epi8(-128 + 4)),
                                     _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(13)));
  return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
#endif

// The blanks a tab draws from `column`: up to the next stop, or to the right edge.
inline int tabWidth(int column) {
  const int stop = (column / TabStop + 1) * TabStop;
  return (stop < columns ? stop : columns) - column;
}

// After `count` cells were drawn from `column` on in the cursor's row: the row's extent, the
// renderer, wide characters drawn over, and the cursor after them (wrapping at the right edge).
inline void ranOver(int column, const uint8_t* drawn, int count, uint8_t drawIn) {
  const int next = column + count;
  if (next > *cursorExtent) *cursorExtent = static_cast<uint8_t>(next);
  if (tellDrawnText) renderer->textDrawn(cursorAt, drawn, static_cast<std::size_t>(count), drawIn);
  if (rowDecodedFlags[cursorStored]) releaseCells(column, next);
  if (next == columns) {
    cursorAt.column = 0;
    lineFeed();
  } else {
    cursorAt.column = static_cast<uint8_t>(next);
  }
}

// Draws the bytes from p on up to the first byte the console acts on (or, when decoding, the
// first above 127), the end of the text or the row's right edge, whichever comes first; returns
// where it stopped. Plain text is copied eight bytes at a time.
template <bool Decoding>
const uint8_t* drawRun(const uint8_t* p, const uint8_t* end) {
  constexpr const StopTable& table = Decoding ? DecodingStops : Controls;
  reachCursor();
  const int column = cursorAt.column;
  const int room = columns - column;
  const uint8_t* stop = end - p > room ? p + room : end;
  uint8_t* toCharacter = cursorCharacters + column;
  uint8_t* toAttribute = cursorAttributes + column;
  const uint8_t drawIn = attribute;
  const uint64_t drawInEight = Ones * drawIn;
  const uint8_t* start = p;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a mask of the ones that stop the run, then the bytes before the
  // first of them copied at once.
  while (stop - p >= 16) {
    __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int mask = static_cast<int>(controlLanes(sixteen));
    if (Decoding) mask |= _mm_movemask_epi8(sixteen);
    if (mask != 0) {
      const int run = __builtin_ctz(static_cast<unsigned>(mask));
      std::memcpy(toCharacter, p, static_cast<std::size_t>(run));
      std::memset(toAttribute, drawIn, static_cast<std::size_t>(run));
      p += run;
      toCharacter += run;
      toAttribute += run;
      stop = p;  // the run ends here
      break;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(toCharacter), sixteen);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(toAttribute),
                     _mm_set1_epi8(static_cast<char>(drawIn)));
    p += 16;
    toCharacter += 16;
    toAttribute += 16;
  }
#endif
  while (stop - p >= 8) {
    uint64_t eight;
    std::memcpy(&eight, p, 8);
    if ((Decoding && (eight & Highs) != 0) || !noControlIn(eight)) break;
    std::memcpy(toCharacter, &eight, 8);
    std::memcpy(toAttribute, &drawInEight, 8);
    p += 8;
    toCharacter += 8;
    toAttribute += 8;
  }
  while (p != stop && !table.stops[*p]) {
    *toCharacter++ = *p++;
    *toAttribute++ = drawIn;
  }
  ranOver(column, start, static_cast<int>(p - start), drawIn);
  return p;
}

#if defined(__SSE2__)
// Sixteen bytes of 0xFF, then sixteen zeros: the sixteen from 16 - n on select the first n lanes.
alignas(16) constexpr uint8_t LaneSelect[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Stores the first `count` lanes of `bytes` at `to` and keeps the sixteen bytes' others as they
// are: a row's cells after a run, or the next row's first ones (the arrays leave room beyond).
inline void storeFirst(uint8_t* to, __m128i bytes, int count) {
  const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LaneSelect + 16 - count));
  const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_or_si128(_mm_and_si128(lanes, bytes), _mm_andnot_si128(lanes, kept)));
}

// drawRun for a text that may be read sixteen bytes beyond its end: sixteen bytes are looked at
// a time to the run's end, and its last ones stored at once under a mask.
template <bool Decoding>
const uint8_t* drawRunPadded(const uint8_t* p, const uint8_t* end) {
  reachCursor();
  const int column = cursorAt.column;
  const std::ptrdiff_t room = columns - column;
  const int limit = static_cast<int>(end - p > room ? room : end - p);
  uint8_t* toCharacter = cursorCharacters + column;
  uint8_t* toAttribute = cursorAttributes + column;
  const uint8_t drawIn = attribute;
  const __m128i fill = _mm_set1_epi8(static_cast<char>(drawIn));
  int done = 0;
  for (;;) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + done));
    unsigned mask = controlLanes(sixteen);
    if (Decoding) mask |= static_cast<unsigned>(_mm_movemask_epi8(sixteen));
    if (const int left = limit - done; left < 16) mask |= ~0u << left;
    if ((mask & 0xFFFF) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(toCharacter + done), sixteen);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(toAttribute + done), fill);
      done += 16;
      continue;
    }
    const int run = std::countr_zero(mask);
    if (run != 0) {
      storeFirst(toCharacter + done, sixteen, run);
      storeFirst(toAttribute + done, fill, run);
      done += run;
    }
    break;
  }
  ranOver(column, p, done, drawIn);
  return p + done;
}

// Listed text in its common case, with the cursor's row kept at hand: runs of bytes drawn as
// themselves, tabs, carriage returns and line feeds, for a renderer that does not follow the
// drawing and on rows without decoded characters; the attributes are stored only when kept. The
// text may be read sixteen bytes beyond its end. Stops at a byte it leaves to the general path
// (7, 8, one above 127) or on coming to a row with decoded characters; returns where it stopped.
template <bool KeepAttributes>
const uint8_t* drawListedRuns(const uint8_t* p, const uint8_t* end) {
  reachCursor();
  const __m128i fill = _mm_set1_epi8(static_cast<char>(attribute));
  const __m128i blanks = _mm_set1_epi8(static_cast<char>(Blank));
  int column = cursorAt.column;
  int reach = *cursorExtent;
  uint8_t* toCharacter = cursorCharacters;
  uint8_t* toAttribute = cursorAttributes;
  // Leaves the row for the next one, as a line feed or a wrap does; false when that row holds
  // decoded characters.
  auto nextRow = [&] {
    if (column > reach) reach = column;
    *cursorExtent = static_cast<uint8_t>(reach);
    cursorAt.column = 0;
    lineFeed();
    column = 0;
    reach = *cursorExtent;
    toCharacter = cursorCharacters;
    toAttribute = cursorAttributes;
    return !rowDecodedFlags[cursorStored];
  };
  while (p != end) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned mask = controlLanes(sixteen) | static_cast<unsigned>(_mm_movemask_epi8(sixteen));
    const std::ptrdiff_t room = columns - column;
    const std::ptrdiff_t left = end - p < room ? end - p : room;
    if (left < 16) mask |= ~0u << left;
    if ((mask & 0xFFFF) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(toCharacter + column), sixteen);
      if (KeepAttributes) _mm_storeu_si128(reinterpret_cast<__m128i*>(toAttribute + column), fill);
      p += 16;
      column += 16;
      if (column == columns && !nextRow()) return p;
      continue;
    }
    if (const int run = std::countr_zero(mask); run != 0) {
      storeFirst(toCharacter + column, sixteen, run);
      if (KeepAttributes) storeFirst(toAttribute + column, fill, run);
      p += run;
      column += run;
      if (column == columns) {
        if (!nextRow()) return p;
        continue;
      }
      if (p == end) break;
    }
    switch (*p) {
      case 10:
        ++p;
        if (!nextRow()) return p;
        // A fresh bottom row: whole lines may follow (drawListedLines).
        if (!KeepAttributes && cursorAt.row + 1 == rows) goto stopped;
        continue;
      case 13:
        ++p;
        if (column > reach) reach = column;
        column = 0;
        continue;
      case 9: {
        ++p;
        const int count = tabWidth(column);
        storeFirst(toCharacter + column, blanks, count);
        if (KeepAttributes) storeFirst(toAttribute + column, fill, count);
        column += count;
        if (column == columns && !nextRow()) return p;
        continue;
      }
      default:  // 7, 8 or a byte above 127
        goto stopped;
    }
  }
stopped:
  if (column > reach) reach = column;
  *cursorExtent = static_cast<uint8_t>(reach);
  cursorAt.column = static_cast<uint8_t>(column);
  return p;
}

// The line from p drawn into `row`, `width` columns wide, for drawListedLines: how many of its
// bytes the row takes, with the bytes that end it in `ending`, none when it fills the row and
// goes on in the next; -1 when it is not one to draw there. Unless NearEnd, the text holds more
// than `width` bytes from p, so that a line that fits, or a row's worth of one that does not,
// lies inside it.
template <bool NearEnd>
[[gnu::always_inline]] inline int wholeLine(const uint8_t* p, const uint8_t* end, uint8_t* row,
                                            int width, int& ending) {
  // A line ends at the first byte below 14 or above 127, the bytes that less 14 (saturating,
  // signed) are negative: the bytes the console acts on and those that need decoding are among
  // them, and a line with any of the others (drawn as their glyphs) is left to drawListedRuns too.
  const __m128i fourteen = _mm_set1_epi8(14);
  int length = 0;
  unsigned mask;
  for (;;) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + length));
    mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_subs_epi8(sixteen, fourteen)));
    if (NearEnd) {
      if (const std::ptrdiff_t left = end - p - length; left < 16) mask |= ~0u << left;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + length), sixteen);
    if ((mask & 0xFFFF) != 0) break;
    length += 16;
    if (length >= width) break;
  }
  if ((mask & 0xFFFF) != 0) length += std::countr_zero(mask);
  if (length >= width) {
    // Every cell of the row is drawn: it wraps, as at the right edge.
    ending = 0;
    return width;
  }
  if (NearEnd && end - p == length) return -1;
  ending = 1;
  if (p[length] != 10) {
    if (p[length] != 13 || (NearEnd && end - p == length + 1) || p[length + 1] != 10) return -1;
    ending = 2;
  }
  return length;
}

// Whole lines for a renderer that reads rows only as they leave and shows no attributes, from
// the left edge of a fresh bottom row: each line ended by a line feed (or CR LF), with no other
// byte the console acts on and none above 127, is copied into the row and scrolled up at once,
// a row's worth at a time where it wraps, as drawListedRuns would draw it. The text may be read
// sixteen bytes beyond its end. Returns at the first byte it leaves to drawListedRuns.
// A renderer that takes left rows together is told them whenever the spare rows are all taken,
// and before returning; the ring turns here with the cursor's row held at hand.
const uint8_t* drawListedLines(const uint8_t* p, const uint8_t* end) {
  // Sixteen bytes are stored at a time from the row's start, beyond the line into cells that
  // count as blank (the row is fresh), and within the row's stride.
  if (columns + 16 > Stride) return p;
  const int spare = tellLeftRows ? ringSize - rows : 0;
  if (spare == 0) {
    while (p != end) {
      int ending;
      const int length = end - p > columns + 1
                             ? wholeLine<false>(p, end, cursorCharacters, columns, ending)
                             : wholeLine<true>(p, end, cursorCharacters, columns, ending);
      if (length < 0) return p;
      *cursorExtent = static_cast<uint8_t>(length);
      p += length + ending;
      scrollUpInline();
    }
    return p;
  }
  Row left[SpareRows];
  int top = ringTop, bottom = cursorStored, leftCount = 0;
  uint8_t* row = cursorCharacters;
  // Held here, where the stores into the rows might otherwise be taken to change them.
  const int width = columns, size = ringSize;
  const uint8_t blankIn = attribute;
  // The model as the renderer may find it (or the run's end, should telling it fail).
  auto settle = [&] {
    ringTop = static_cast<uint8_t>(top);
    cursorStored = bottom;
    cursorCharacters = row;
    cursorAttributes = attributes + bottom * Stride;
    cursorExtent = extents + bottom;
  };
  while (p != end) {
    int ending;
    const int length = end - p > width + 1 ? wholeLine<false>(p, end, row, width, ending)
                                           : wholeLine<true>(p, end, row, width, ending);
    if (length < 0) break;
    extents[bottom] = static_cast<uint8_t>(length);
    p += length + ending;
    // The top row stays in its stored row, which comes in again only after `spare` turns.
    left[leftCount] = rowStoredAt(top);
    top = top + 1 == size ? 0 : top + 1;
    bottom = bottom + 1 == size ? 0 : bottom + 1;
    blankRow(bottom, blankIn);
    row = characters + bottom * Stride;
    if (++leftCount == spare) {
      settle();
      renderer->rowsLeft(left, static_cast<std::size_t>(leftCount));
      leftCount = 0;
    }
  }
  settle();
  if (leftCount != 0) renderer->rowsLeft(left, static_cast<std::size_t>(leftCount));
  return p;
}
#else
template <bool Decoding>
const uint8_t* drawRunPadded(const uint8_t* p, const uint8_t* end) {
  return drawRun<Decoding>(p, end);
}
#endif

// Blanks up to the column before the next tab stop, or to the right edge.
void tab() {
  // Blanks holds sixteen more than any tab's, so they may be read beyond.
  drawRunPadded<false>(Blanks, Blanks + tabWidth(cursorAt.column));
}

void act(uint8_t byte) {
  switch (byte) {
    case 7:
      if (renderer) renderer->bell();
      break;
    case 8:
      if (cursorAt.column > 0) --cursorAt.column;
      break;
    case 9:
      tab();
      break;
    case 10:
      cursorAt.column = 0;
      lineFeed();
      break;
    case 13:
      cursorAt.column = 0;
      break;
  }
}

// Bytes drawn each as its code page 437 character, none of them one the console acts on.
void drawBytes(const uint8_t* p, const uint8_t* end) {
  while (p != end) p = drawRun<false>(p, end);
}

// One character decoded from UTF-8, `width` cells (at most the screen's width).
void drawCharacter(const utf8::Decoded& decoded, uint8_t lead) {
  if (cursorAt.column + decoded.width > columns) {
    cursorAt.column = 0;
    lineFeed();
  }
  reachCursor();
  const int column = cursorAt.column;
  const int next = column + decoded.width;
  releaseCells(column, next);
  rowDecodedFlags[cursorStored] = true;
  char32_t* codePoints = decodedCells + cursorStored * Stride;
  for (int c = column; c < next; ++c) {
    cursorCharacters[c] = lead;
    cursorAttributes[c] = attribute;
    codePoints[c] = c == column ? decoded.codePoint : WideTail;
  }
  if (next > *cursorExtent) *cursorExtent = static_cast<uint8_t>(next);
  if (tellDrawnText)
    renderer->characterDrawn(cursorAt, decoded.codePoint, decoded.width, attribute);
  if (next == columns) {
    cursorAt.column = 0;
    lineFeed();
  } else {
    cursorAt.column = static_cast<uint8_t>(next);
  }
}

bool drawable(const utf8::Decoded& decoded) {
  return decoded.kind == utf8::Decoded::Kind::Character && decoded.width <= columns;
}

// Completes the sequence left incomplete with the first bytes of the new text; returns where the
// new text goes on.
const uint8_t* continuePending(const uint8_t* p, const uint8_t* end) {
  uint8_t sequence[utf8::MaxLength];
  const std::size_t held = pendingCount;
  std::memcpy(sequence, pendingBytes, held);
  std::size_t taken = static_cast<std::size_t>(end - p);
  if (taken > utf8::MaxLength - held) taken = utf8::MaxLength - held;
  std::memcpy(sequence + held, p, taken);
  utf8::Decoded decoded = utf8::decode(sequence, held + taken);
  if (decoded.kind == utf8::Decoded::Kind::Incomplete) {  // every new byte continues it
    std::memcpy(pendingBytes + held, p, taken);
    pendingCount = static_cast<uint8_t>(held + taken);
    return end;
  }
  pendingCount = 0;
  if (drawable(decoded)) {
    drawCharacter(decoded, sequence[0]);
    return p + (decoded.length - held);
  }
  // Cut by the new text's first byte, or a sequence for no printable character: the held bytes
  // are drawn as themselves and the new text starts afresh.
  drawBytes(sequence, sequence + held);
  return p;
}

void write(const uint8_t* p, const uint8_t* end) {
  if (runtime::breakPending()) runtime::endWithBreak();
  drawPendingBytes();
  while (p != end) {
    if (Controls.stops[*p]) {
      act(*p++);
    } else {
      p = drawRun<false>(p, end);
    }
  }
}

// Text from a file, once a sequence left incomplete before it has been dealt with.
template <bool Padded>
void drawDecoding(const uint8_t* p, const uint8_t* end) {
  while (p != end) {
#if defined(__SSE2__)
    if (Padded && !tellDrawnText && !rowDecodedFlags[cursorStored]) {
      if (keepAttributes) {
        p = drawListedRuns<true>(p, end);
      } else {
        if (cursorAt.column == 0 && cursorAt.row + 1 == rows && *cursorExtent == 0)
          p = drawListedLines(p, end);
        p = drawListedRuns<false>(p, end);
        // Back at the start of a bottom row, unless at a byte left to the general path.
        if (p != end && *p != 7 && *p != 8 && *p < 128) continue;
      }
      if (p == end) break;
    }
#endif
    if (*p < 128) {
      if (Controls.stops[*p])
        act(*p++);
      else
        p = Padded ? drawRunPadded<true>(p, end) : drawRun<true>(p, end);
      continue;
    }
    utf8::Decoded decoded = utf8::decode(p, static_cast<std::size_t>(end - p));
    if (drawable(decoded)) {
      drawCharacter(decoded, *p);
      p += decoded.length;
    } else if (decoded.kind == utf8::Decoded::Kind::Incomplete) {
      std::memcpy(pendingBytes, p, decoded.length);
      pendingCount = decoded.length;
      p = end;
    } else {
      drawBytes(p, p + 1);
      ++p;
    }
  }
}

void writeDecoding(const uint8_t* p, const uint8_t* end) {
  if (runtime::breakPending()) runtime::endWithBreak();
  if (pendingCount > 0 && p != end) p = continuePending(p, end);
  drawDecoding<false>(p, end);
}

}  // namespace

void initConsole(const Setup& setup, Renderer* newRenderer) {
  columns = setup.columns ? setup.columns : 1;
  rows = setup.rows ? setup.rows : 1;
  ringSize = static_cast<uint8_t>(rows + (MaxSide - rows < SpareRows ? MaxSide - rows : SpareRows));
  ringTop = 0;
  cursorAt.column = setup.cursor.column < columns ? setup.cursor.column : columns - 1;
  cursorAt.row = setup.cursor.row < rows ? setup.cursor.row : rows - 1;
  startAttribute = setup.startupAttribute & 0x7F;
  attribute = startAttribute;
  mode = setup.videoMode;
  pendingCount = 0;
  setRenderer(newRenderer);
  std::memset(characters, Blank, sizeof characters);
  std::memset(attributes, startAttribute, sizeof attributes);
  for (int r = 0; r < ringSize; ++r) blankRow(r, startAttribute);
  followCursorRow();
}

void setRenderer(Renderer* newRenderer) {
  renderer = newRenderer;
  tellDrawnText = renderer != nullptr && renderer->wantsDrawnText();
  keepAttributes = renderer == nullptr || renderer->wantsAttributes();
  tellLeftRows = renderer != nullptr && renderer->takesLeftRows();
}

Point windowMin() {
  return {0, 0};
}
Point windowMax() {
  return {static_cast<uint8_t>(columns - 1), static_cast<uint8_t>(rows - 1)};
}
uint8_t screenColumns() {
  return columns;
}
uint8_t screenRows() {
  return rows;
}

Cell cellAt(Point where) {
  if (where.column >= columns || where.row >= rows) return Cell{Blank, startAttribute};
  const int stored = storedRow(where.row);
  if (where.column >= extents[stored]) return Cell{Blank, blankAttributes[stored]};
  const int offset = stored * Stride + where.column;
  return Cell{characters[offset], attributes[offset], decodedCells[offset]};
}

Row screenRow(uint8_t row) {
  return rowStoredAt(storedRow(row < rows ? row : rows - 1));
}

Row topRow() {
  return rowStoredAt(ringTop);
}

Point cursor() {
  return cursorAt;
}

bool keepsAttributes() {
  return keepAttributes;
}

uint8_t textAttribute() {
  return attribute;
}
void setTextAttribute(uint8_t value) {
  drawPendingBytes();
  attribute = value;
}
uint8_t startupAttribute() {
  return startAttribute;
}
uint8_t videoMode() {
  return mode;
}

void consoleWrite(uint8_t byte) {
  write(&byte, &byte + 1);
}

void consoleWrite(std::string_view text) {
  auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  write(bytes, bytes + text.size());
}

void consoleWriteUtf8(std::string_view text) {
  auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  writeDecoding(bytes, bytes + text.size());
}

void consoleWriteUtf8Marked(std::string_view text, const EmphasisedSpan* spans, std::size_t count,
                            uint8_t emphasised, uint8_t plain) {
  if (runtime::breakPending()) runtime::endWithBreak();
  const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* end = begin + text.size();
  const uint8_t* p = begin;
  if (pendingCount > 0 && p != end) p = continuePending(p, end);
  if (!keepAttributes) {
    // Only the characters show: the words draw with the text around them, as one text (a
    // sequence cut by a word's first byte draws byte by byte either way).
    drawDecoding<true>(p, end);
    if (count > 0) attribute = plain;
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // A span is a word: it neither continues a sequence nor leaves one incomplete.
    const uint8_t* word = begin + spans[i].offset;
    drawDecoding<true>(p, word);
    drawPendingBytes();
    attribute = emphasised;
    p = word + spans[i].length;
    drawDecoding<true>(word, p);
    drawPendingBytes();
    attribute = plain;
  }
  drawDecoding<true>(p, end);
}

void drawPendingBytes() {
  if (pendingCount == 0) return;
  uint8_t held[utf8::MaxLength];
  const uint8_t count = pendingCount;
  std::memcpy(held, pendingBytes, count);
  pendingCount = 0;
  drawBytes(held, held + count);
}

void consoleEndLine() {
  static constexpr uint8_t lineEnd[] = {13, 10};
  write(lineEnd, lineEnd + 2);
}

void clearWindow() {
  drawPendingBytes();
  if (renderer) renderer->windowClearing();
  ringTop = 0;
  for (int r = 0; r < rows; ++r) blankRow(r, attribute);
  cursorAt = Point{0, 0};
  followCursorRow();
  if (renderer) renderer->windowCleared(attribute);
}

void moveCursor(uint8_t column, uint8_t row) {
  drawPendingBytes();
  if (column < 1 || row < 1 || column > columns || row > rows) return;
  cursorAt = Point{static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1)};
  followCursorRow();
}

uint8_t cursorColumn() {
  return static_cast<uint8_t>(cursorAt.column + 1);
}
uint8_t cursorRow() {
  return static_cast<uint8_t>(cursorAt.row + 1);
}

void setForeground(uint8_t colour) {
  drawPendingBytes();
  attribute = static_cast<uint8_t>((attribute & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
}

void setBackground(uint8_t colour) {
  drawPendingBytes();
  attribute = static_cast<uint8_t>((attribute & 0x8F) | ((colour & 0x07) << 4));
}

void restoreStartupAttribute() {
  drawPendingBytes();
  attribute = startAttribute;
}

}  // namespace console
