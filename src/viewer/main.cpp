#include <cstdio>

int main(int argc, char** argv) {
  (void)argv;
  if (argc < 2) {
    std::fprintf(stderr, "usage: vellox MESSAGE\n");
    return 2;
  }
  return 0;
}
