// Placeholder until the listing pass lands.
#include "engine/listing.h"

namespace listing {
void listAllSources() {}
void listSource() {}
}  // namespace listing
