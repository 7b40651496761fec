// The entry point of the read callbacks' baseline as a DLL: loading it runs
// no code of its own, as with the item library.
extern "C" int __stdcall VirtualCallDllMain(void *, unsigned long, void *) { return 1; }
