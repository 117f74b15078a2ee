// The listing pass: every file that matches the source specification, in search order.
#pragma once

namespace listing {

void listAllSources();
void listSource();

}  // namespace listing
