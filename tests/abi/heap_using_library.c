/* A library with the item library's exports that takes memory from the heap:
   the binary-edge check must refuse it. */
#include <stdlib.h>

void *taken;

void main(void) { taken = malloc(sizeof(int)); }
void mainA(void) {}
void mainW(void) {}
