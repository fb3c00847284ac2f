// The program on POSIX: the command-line conventions, then one run.
#include <cstdio>

int main() {
  std::puts("leap " LEAP_VERSION);
  return 0;
}
