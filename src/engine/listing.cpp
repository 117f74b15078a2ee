#include "engine/listing.h"

#include <cstring>
#include <string_view>

#include "devices/device_layer.h"
#include "devices/printer.h"
#include "engine/scanner.h"
#include "platform/console.h"
#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/dos_search.h"
#include "platform/runtime.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "support/file_helpers.h"
#include "support/screen_kit.h"

namespace listing {
namespace {

// Ordinary files only: read-only and archive entries besides those without special attributes.
constexpr uint8_t OrdinaryFiles = 1 | 32;

// The search passes over the run's own output file, so that the listing never reads what it is
// writing and "another file follows" counts only files that are listed.
void passOverOwnOutput(dos::SearchRecord& found) {
  while (dos::dosError() == 0 && printer::isPrinterFile(found.device, found.inode))
    dos::findNext(found);
}

void findFirstSource(std::string_view spec, std::string_view typed, dos::SearchRecord& found) {
  dos::findFirst(spec, OrdinaryFiles, found, typed);
  passOverOwnOutput(found);
}

void findNextSource(dos::SearchRecord& found) {
  dos::findNext(found);
  passOverOwnOutput(found);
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
  console::consoleWrite(name);
  console::restoreStartupAttribute();
  console::consoleEndLine();
  // The user sees which file is being listed while it goes to a slow printer, not at the end.
  runtime::showScreen();
}

void writeText(std::string_view text) {
  if (printer::deviceKind() == DeviceKind::Display) {
    console::consoleWrite(text);
  } else {
    dos::channelWrite(printer::printerFile(), text);
  }
}

}  // namespace

void listAllSources() {
  const std::string_view sourceSpec = command_line::sourceSpec();
  const std::string_view typedSpec = command_line::typedSourceSpec();
  const String255 sourceDir = file_helpers::directoryPart(sourceSpec);
  const String255 typedDir = file_helpers::directoryPart(typedSpec);
  dos::SearchRecord foundFile;
  findFirstSource(sourceSpec, typedSpec, foundFile);
  while (dos::dosError() == 0) {
    showProgress(foundFile.name);
    const JoinedPath path(sourceDir.view(), foundFile.name.view());
    const JoinedPath typedPath(typedDir.view(), foundFile.name.view());
    if (!file_helpers::openBytesForReading(scanner::sourceFile(), path.view(), 1, typedPath.view()))
      driver::reportFatal(file_helpers::lastErrorText() + " - " + path.view());
    scanner::startFile(dos::atEndOfFile(scanner::sourceFile()));
    listSource();
    dos::closeByteFile(scanner::sourceFile());
    findNextSource(foundFile);
    if (dos::dosError() == 0) device_layer::pageEject();
  }
}

void listSource() {
  scanner::clearLexicalState();
  device_layer::emphasisOff();
  scanner::fetchChar();
  // Consecutive plain tokens go out as one piece: the device receives the same bytes and the
  // same requests as token by token, in fewer output statements.
  for (;;) {
    scanner::nextPiece();
    TokenClass pieceClass = scanner::tokenClass();
    if (pieceClass == TokenClass::EndOfSource) break;
    if (pieceClass == TokenClass::Reserved) device_layer::emphasisOn();
    writeText(scanner::pieceText());
    if (pieceClass == TokenClass::Reserved) device_layer::emphasisOff();
  }
}

}  // namespace listing
