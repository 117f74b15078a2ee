// Cuts a printer stream into what a printer acts on: printable bytes, control bytes, ESC/P
// commands with their parameters, and the 3812's PMP frames (ESC "[" "C", a 16-bit count low
// byte first, the data). Commands are taken by their defined length, so that a command's
// parameters and data are never printed as text; the stream may arrive in pieces of any size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

class StreamHandler {
 public:
  virtual ~StreamHandler() = default;
  virtual void printable(uint8_t byte) = 0;
  virtual void control(uint8_t byte) = 0;
  // A whole ESC/P command: its letter and parameters (for ESC D, ESC B and ESC b the list
  // without its end). Graphics and download data are skipped and not passed on.
  virtual void escape(uint8_t command, const uint8_t* params, std::size_t count) = 0;
  // A whole PMP frame: its data, of which at most MaxFrameData bytes are kept; `declared` is
  // the frame's own count.
  virtual void frame(const uint8_t* data, std::size_t kept, std::size_t declared) = 0;
  // An ESC followed by a byte that is no ESC/P command; both are skipped.
  virtual void unknownEscape(uint8_t command) = 0;
};

class StreamParser {
 public:
  static constexpr std::size_t MaxFrameData = 257;

  // `frames`: ESC "[" "C" opens a PMP frame (the 3812); otherwise ESC "[" is unknown.
  StreamParser(StreamHandler& handler, bool frames) : handler_(handler), frames_(frames) {}

  void feed(const uint8_t* bytes, std::size_t count);
  // True when the stream ended inside a command; `commandStart` is then the offset of its ESC.
  bool cutInsideCommand(uint64_t& commandStart) const;
  uint64_t offset() const { return offset_; }

  // Whether a stream that begins with these bytes is the 3812's (its first command a PMP frame).
  static bool looksLikePageprinter(const uint8_t* bytes, std::size_t count);

 private:
  enum class State : uint8_t {
    Text,
    Escape,
    Params,
    List,
    Skip,
    DownloadHeader,
    FrameLetter,
    FrameCount,
    FrameData,
    RasterCounter,
  };

  void step(uint8_t byte);
  void startCommand(uint8_t command);
  void paramsDone();
  void finishList();
  void skipThen(uint64_t count);
  void afterSkip();
  void nextDownload();

  StreamHandler& handler_;
  bool frames_;
  State state_ = State::Text;
  uint64_t offset_ = 0;
  uint64_t commandStart_ = 0;

  uint8_t command_ = 0;
  uint8_t params_[MaxFrameData] = {};
  std::size_t have_ = 0;
  std::size_t need_ = 0;
  uint64_t skip_ = 0;
  // ESC & downloads: characters left; frames: data bytes left.
  uint64_t left_ = 0;
  std::size_t declared_ = 0;
  // Packed raster graphics: data bytes its counters have yet to account for.
  uint64_t rasterLeft_ = 0;
};

}  // namespace render
