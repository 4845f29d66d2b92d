/* Stands in for a program of the portable folder: prints its arguments. Built
 * twice: plain, and linked to a library the loader cannot find. */
#include <stdio.h>

#ifdef WITH_HIDDEN_LIBRARY
int HiddenProbeValue(void);
#endif

int main(int argc, char** argv) {
#ifdef WITH_HIDDEN_LIBRARY
  if (HiddenProbeValue() != 7) return 3;
#endif
  printf("ran:");
  for (int i = 1; i < argc; ++i) printf(" %s", argv[i]);
  printf("\n");
  return 0;
}
