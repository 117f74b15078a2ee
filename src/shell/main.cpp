#include <cstdio>

int main() {
  std::fputs("quorlix: the listing is not built yet\n", stderr);
  return 1;
}
