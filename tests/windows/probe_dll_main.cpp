// The entry point of the tests' probe DLLs: loading one runs no code of its
// own, so that each load starts with the library's state as a fresh load of
// the library has it.
#include "contract/abi.h"

extern "C" int TAVRIN_STDCALL ProbeDllMain(void *, unsigned long, void *) { return 1; }
