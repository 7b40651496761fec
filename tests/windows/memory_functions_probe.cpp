// A DLL made of the board libraries' memory functions alone, linked as they
// are, exporting them under names of their own so that a test program can
// hold them against its C runtime's.
extern "C" int __stdcall MemoryFunctionsProbeMain(void *, unsigned long, void *) { return 1; }
