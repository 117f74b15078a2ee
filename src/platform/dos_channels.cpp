// Placeholder until the DOS services land.
#include "platform/dos_channels.h"

namespace dos {
void createTextChannel(TextChannel&, std::string_view) {}
void channelWrite(TextChannel&, std::string_view) {}
void channelWrite(TextChannel&, uint8_t) {}
void closeTextChannel(TextChannel&) {}
uint8_t flushOpenChannels() { return 0; }
}  // namespace dos
