/*
 * Joins the arguments into one string and hands out pieces of it by index. setArguments rebuilds
 * both the string and its spans, and paramStr cuts to size what paramText finds. A view from
 * paramText points into that string, so it lasts only until the next setArguments.
 */
#include "platform/dos_params.h"

#include <cstring>
#include <string>
#include <vector>

namespace dos {

namespace {

// The command tail, argv[1..] joined with single blanks, and where each parameter starts and
// ends in it. Built once at start-up.
std::string commandTail;
struct Span {
  std::size_t start;
  std::size_t length;
};
std::vector<Span> parameters;

// Unsigned, since a signed char would make bytes from 128 up negative and so separators.
bool separates(unsigned char byte) {
  return byte <= 32;
}

}  // namespace

void setArguments(int argc, const char* const* argv) {
  commandTail.clear();
  parameters.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail.push_back(' ');
    commandTail.append(argv[i]);
  }
  std::size_t i = 0;
  while (i < commandTail.size()) {
    if (separates(static_cast<unsigned char>(commandTail[i]))) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < commandTail.size() && !separates(static_cast<unsigned char>(commandTail[i]))) ++i;
    // Arguments "a b" and "c" give the tail "a b c" and spans {0,1}, {2,1}, {4,1}.
    parameters.push_back({start, i - start});
  }
}

int paramCount() {
  return static_cast<int>(parameters.size());
}

String255 paramStr(int i) {
  return String255(paramText(i));
}

std::string_view paramText(int i) {
  if (i < 1 || i > paramCount()) return {};
  const Span& span = parameters[static_cast<std::size_t>(i - 1)];
  return std::string_view(commandTail).substr(span.start, span.length);
}

}  // namespace dos
