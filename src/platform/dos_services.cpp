/*
 * Restarts the DOS layer by resetting its channels, byte files and searches.
 */
#include "platform/dos_services.h"

#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/dos_search.h"

namespace dos {

void initDosServices() {
  resetChannels();
  resetByteFiles();
  resetSearches();
}

}  // namespace dos
