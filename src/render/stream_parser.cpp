#include "render/stream_parser.h"

#include <array>

namespace render {

namespace {

constexpr uint8_t Esc = 0x1B;

// How the bytes after ESC and its letter are counted.
enum class Shape : uint8_t {
  Unknown,
  Fixed,       // a fixed number of parameters
  List,        // values up to NUL or a value not above the one before (ESC D, B, b)
  Graphics,    // n1 n2, then n1 + 256 n2 bytes of data (ESC K, L, Y, Z)
  BitImage,    // m n1 n2, then (n1 + 256 n2) columns of 1, 3 or 6 bytes by m (ESC *)
  NineDot,     // m n1 n2, then (n1 + 256 n2) columns of 2 bytes (ESC ^)
  Extended,    // c nL nH, then nL + 256 nH bytes (ESC ( c)
  Download,    // NUL n m, then for each character a0 a1 a2 and 3 a1 bytes (ESC &)
  PageLength,  // n, or NUL n for a length in inches (ESC C)
  Raster,  // c v h m nL nH, then m rows of (nL + 256 nH + 7) / 8 bytes, packed if c is 1 (ESC .)
};

struct CommandShape {
  Shape shape = Shape::Unknown;
  uint8_t count = 0;
};

constexpr std::array<CommandShape, 256> makeShapes() {
  std::array<CommandShape, 256> shapes{};
  auto set = [&shapes](const char* letters, Shape shape, uint8_t count) {
    for (const char* p = letters; *p; ++p) shapes[static_cast<uint8_t>(*p)] = {shape, count};
  };
  set("@012456789<=>#EFGHMOPTg\x0f\x0e", Shape::Fixed, 0);
  set("3A+Jj!-WwSURQlkxtspqri/ aI%Nhm\x19", Shape::Fixed, 1);
  set("ef$\\c?", Shape::Fixed, 2);
  set("X:", Shape::Fixed, 3);
  set("DBb", Shape::List, 0);
  set("KLYZ", Shape::Graphics, 2);
  set("*", Shape::BitImage, 3);
  set("^", Shape::NineDot, 3);
  set("(", Shape::Extended, 3);
  set("&", Shape::Download, 3);
  set("C", Shape::PageLength, 1);
  set(".", Shape::Raster, 1);
  return shapes;
}

constexpr std::array<CommandShape, 256> Shapes = makeShapes();

std::size_t listLimit(uint8_t command) {
  return command == 'D' ? 32 : 16;
}

uint64_t word(const uint8_t* p) {
  return p[0] + 256u * p[1];
}

}  // namespace

bool StreamParser::looksLikePageprinter(const uint8_t* bytes, std::size_t count) {
  return count >= 3 && bytes[0] == Esc && bytes[1] == '[' && bytes[2] == 'C';
}

bool StreamParser::cutInsideCommand(uint64_t& commandStart) const {
  if (state_ == State::Text) return false;
  commandStart = commandStart_;
  return true;
}

void StreamParser::feed(const uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Long runs of text and of skipped data are the common case: take them without the switch.
    if (state_ == State::Text) {
      uint8_t b = bytes[i];
      if (b >= 0x20 && b != 0x7F) {
        handler_.printable(b);
        ++offset_;
        continue;
      }
    } else if (state_ == State::Skip) {
      uint64_t take = count - i < skip_ ? count - i : skip_;
      skip_ -= take;
      offset_ += take;
      i += take - 1;
      if (skip_ == 0) afterSkip();
      continue;
    }
    step(bytes[i]);
    ++offset_;
  }
}

void StreamParser::step(uint8_t byte) {
  switch (state_) {
    case State::Text:
      if (byte == Esc) {
        state_ = State::Escape;
        commandStart_ = offset_;
      } else if (byte < 0x20 || byte == 0x7F) {
        handler_.control(byte);
      } else {
        handler_.printable(byte);
      }
      return;
    case State::Escape:
      startCommand(byte);
      return;
    case State::Params:
      params_[have_++] = byte;
      if (have_ == need_) paramsDone();
      return;
    case State::List: {
      bool ends = byte == 0 || (have_ > 0 && byte <= params_[have_ - 1]);
      if (!ends) params_[have_++] = byte;
      if (ends || have_ == listLimit(command_)) finishList();
      return;
    }
    case State::DownloadHeader:
      params_[have_++] = byte;
      if (have_ == 3) {
        --left_;
        have_ = 0;
        skipThen(3 * static_cast<uint64_t>(params_[1]));
      }
      return;
    case State::FrameLetter:
      if (byte == 'C') {
        state_ = State::FrameCount;
        have_ = 0;
        return;
      }
      // ESC "[" and another letter is no frame: the two are skipped, the letter is read again.
      state_ = State::Text;
      handler_.unknownEscape('[');
      step(byte);
      return;
    case State::FrameCount:
      params_[have_++] = byte;
      if (have_ == 2) {
        declared_ = static_cast<std::size_t>(word(params_));
        have_ = 0;
        left_ = declared_;
        state_ = State::FrameData;
        if (left_ == 0) {
          state_ = State::Text;
          handler_.frame(params_, 0, 0);
        }
      }
      return;
    case State::FrameData:
      if (have_ < MaxFrameData) params_[have_++] = byte;
      if (--left_ == 0) {
        state_ = State::Text;
        handler_.frame(params_, have_, declared_);
      }
      return;
    case State::RasterCounter: {
      // A counter below 128 is followed by that many bytes and one more; another by one byte
      // repeated 257 less the counter times.
      const uint64_t run = byte < 128 ? byte + 1u : 257u - byte;
      rasterLeft_ = run < rasterLeft_ ? rasterLeft_ - run : 0;
      skipThen(byte < 128 ? run : 1);
      return;
    }
    case State::Skip:
      return;  // taken in feed
  }
}

void StreamParser::startCommand(uint8_t command) {
  command_ = command;
  have_ = 0;
  if (frames_ && command == '[') {
    state_ = State::FrameLetter;
    return;
  }
  const CommandShape& shape = Shapes[command];
  switch (shape.shape) {
    case Shape::Unknown:
      state_ = State::Text;
      handler_.unknownEscape(command);
      return;
    case Shape::List:
      state_ = State::List;
      return;
    default:
      need_ = shape.count;
      if (need_ == 0) {
        state_ = State::Text;
        handler_.escape(command, params_, 0);
      } else {
        state_ = State::Params;
      }
      return;
  }
}

void StreamParser::paramsDone() {
  const CommandShape& shape = Shapes[command_];
  switch (shape.shape) {
    case Shape::PageLength:
      if (have_ == 1 && params_[0] == 0) {
        need_ = 2;  // ESC C NUL n: n inches
        return;
      }
      break;
    case Shape::Graphics:
      skipThen(word(params_));
      return;
    case Shape::BitImage: {
      uint8_t m = params_[0];
      uint64_t perColumn = m < 32 ? 1 : (m < 64 ? 3 : 6);
      skipThen(perColumn * word(params_ + 1));
      return;
    }
    case Shape::NineDot:
      skipThen(2 * word(params_ + 1));
      return;
    case Shape::Extended:
      skipThen(word(params_ + 1));
      return;
    case Shape::Raster: {
      if (have_ == 1) {
        if (params_[0] > 1) {
          // Other modes' data has no length of its own: ESC . is unknown, and the mode byte
          // and what follows are read again.
          state_ = State::Text;
          handler_.unknownEscape(command_);
          step(params_[0]);
          return;
        }
        need_ = 6;
        return;
      }
      const uint64_t rows = params_[3];
      const uint64_t bytes = rows * ((word(params_ + 4) + 7) / 8);
      if (params_[0] == 0) {
        skipThen(bytes);
      } else {
        rasterLeft_ = bytes;
        state_ = bytes > 0 ? State::RasterCounter : State::Text;
      }
      return;
    }
    case Shape::Download: {
      uint8_t first = params_[1], last = params_[2];
      left_ = last >= first ? last - first + 1u : 0;
      have_ = 0;
      nextDownload();
      return;
    }
    default:
      break;
  }
  state_ = State::Text;
  handler_.escape(command_, params_, have_);
}

void StreamParser::finishList() {
  state_ = State::Text;
  handler_.escape(command_, params_, have_);
}

void StreamParser::skipThen(uint64_t count) {
  skip_ = count;
  if (count > 0)
    state_ = State::Skip;
  else
    afterSkip();
}

void StreamParser::afterSkip() {
  if (left_ > 0)
    nextDownload();
  else if (rasterLeft_ > 0)
    state_ = State::RasterCounter;
  else
    state_ = State::Text;
}

void StreamParser::nextDownload() {
  if (left_ == 0) {
    state_ = State::Text;
    return;
  }
  have_ = 0;
  state_ = State::DownloadHeader;
}

}  // namespace render
