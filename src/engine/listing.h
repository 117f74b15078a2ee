// The listing pass: every file that matches the source pattern, in search order.
#pragma once

namespace listing {

void listAllSources();
void listSource();

}  // namespace listing
