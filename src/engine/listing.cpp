#include "engine/listing.h"

#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_search.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "support/error_texts.h"
#include "support/file_helpers.h"
#include "support/screen_kit.h"

namespace listing {
namespace {

// Ordinary files only: read-only and archive entries besides those without special attributes.
constexpr uint8_t OrdinaryFiles = dos::ReadOnly | dos::Archive;

// The search passes over the run's own output files, the printer's and the one standard output
// is redirected to, so that the listing never reads what it is writing (it would list its own
// output while it grows) and "another file follows" counts only files that are listed.
bool isOwnOutput(const OutputDevice& device, const dos::SearchRecord& found) {
  return device.isOwnOutput(found.device, found.inode) ||
         (platform::hasHost() && platform::host().isStandardOutputFile(found.device, found.inode));
}

void passOverOwnOutput(const OutputDevice& device, dos::SearchRecord& found) {
  while (dos::dosError() == 0 && isOwnOutput(device, found)) dos::findNext(found);
}

// A directory part followed directly by a found name, held whole: a path longer than the
// platform takes is refused there, never cut into a shorter path that could name another file.
class JoinedPath {
 public:
  JoinedPath(std::string_view directory, std::string_view name) {
    std::memcpy(bytes_, directory.data(), directory.size());
    std::memcpy(bytes_ + directory.size(), name.data(), name.size());
    length_ = directory.size() + name.size();
  }
  std::string_view view() const { return std::string_view(bytes_, length_); }

 private:
  char bytes_[2 * String255::capacity];
  std::size_t length_;
};

void showProgress(const String255& name) {
  screen_kit::highVideo();
  console::consoleWrite("Beautifying: ");
  console::consoleWriteUtf8(name);
  console::restoreStartupAttribute();
  console::consoleEndLine();
  // The user sees which file is being listed while it goes to a slow printer, not at the end.
  runtime::showScreen();
}

}  // namespace

std::optional<Fatal> listAllSources(const GivenName& sourcePattern, Scanner& scanner,
                                    OutputDevice& device, std::optional<Dialect> dialectSetting) {
  // The directory as typed is opened, the one in capitals shown.
  const String255 sourceDir = file_helpers::directoryPart(sourcePattern.typed);
  const String255 shownDir = file_helpers::directoryPart(sourcePattern.capitals);
  dos::SearchRecord foundFile;
  dos::findFirst(sourcePattern.typed, OrdinaryFiles, foundFile);
  // The directory was found before the output was opened; now it cannot be read for want of a
  // file handle: that is no empty listing.
  if (dos::dosError() == dos::TooManyOpenFiles)
    return Fatal{error_texts::errorText(dos::TooManyOpenFiles) + " - " + sourcePattern.capitals};
  passOverOwnOutput(device, foundFile);
  while (dos::dosError() == 0) {
    showProgress(foundFile.name);
    dos::ByteFile& file = scanner.sourceFile();
    const JoinedPath path(sourceDir.view(), foundFile.name.view());
    if (uint8_t code = file_helpers::openBytesForReading(file, path.view(), 1)) {
      const JoinedPath shown(shownDir.view(), foundFile.name.view());
      return Fatal{error_texts::errorText(code) + " - " + shown.view()};
    }
    scanner.startFile(dos::atEndOfFile(file));
    scanner.setDialect(dialect::choose(dialectSetting, foundFile.name.view(),
                                       [&scanner] { return scanner.lookForModeDirective(); }));
    if (uint8_t code = listSource(scanner, device))
      return Fatal{error_texts::errorText(code) + ": " + sourcePattern.capitals};
    dos::closeByteFile(file);
    dos::findNext(foundFile);
    passOverOwnOutput(device, foundFile);
    if (dos::dosError() == 0) device.pageEject();
  }
  return std::nullopt;
}

uint8_t listSource(Scanner& scanner, OutputDevice& device) {
  scanner.clearLexicalState();
  scanner.findReservedWords(device.showsEmphasis());
  device.emphasisOff();
  scanner.fetchChar();
  // Consecutive tokens go out as one piece, their reserved words marked in it: the device
  // receives the same bytes and the same requests as token by token, in fewer output statements.
  for (;;) {
    scanner.nextPiece();
    if (scanner.readError() != 0) return scanner.readError();
    TokenClass pieceClass = scanner.tokenClass();
    if (pieceClass == TokenClass::EndOfSource) break;
    if (pieceClass == TokenClass::Reserved) {
      device.writeEmphasised(scanner.pieceText());
    } else if (scanner.pieceInBlock()) {
      device.writeMarked(scanner.pieceText(), scanner.pieceSpans(), scanner.pieceSpanCount());
    } else {
      device.write(scanner.pieceText());
    }
  }
  return 0;
}

}  // namespace listing
