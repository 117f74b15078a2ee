#include "devices/output_guard.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/dos_channels.h"
#include "platform/dos_paths.h"
#include "platform/dos_search.h"

namespace output_guard {

namespace {

// The listing's own search: ordinary files, read-only and archive ones included.
constexpr uint8_t ListingSearchMask = dos::ReadOnly | dos::Archive;

}  // namespace

bool namesListedSource(const String255& outputName, const String255& sourcePattern) {
  if (outputName.empty() || dos::isDeviceName(outputName.view())) return false;
  std::string linuxPath;
  if (dos::resolveExisting(outputName.view(), linuxPath) != 0) return false;
  struct stat output;
  if (stat(linuxPath.c_str(), &output) != 0 || !S_ISREG(output.st_mode)) return false;

  bool found = false;
  dos::SearchRecord record;
  // The search runs to its end, as the listing's does, so that it leaves nothing behind.
  for (dos::findFirst(ShortString<79>(sourcePattern), ListingSearchMask, record);
       dos::dosError() == 0; dos::findNext(record)) {
    if (record.device == output.st_dev && record.inode == output.st_ino) found = true;
  }
  return found;
}

}  // namespace output_guard
