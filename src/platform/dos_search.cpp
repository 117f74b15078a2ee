// Placeholder until the DOS services land.
#include "platform/dos_search.h"

namespace dos {
void findFirst(const ShortString<79>&, uint8_t, SearchRecord&) {}
void findNext(SearchRecord&) {}
uint8_t dosError() { return 18; }
}  // namespace dos
