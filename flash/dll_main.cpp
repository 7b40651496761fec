// The Windows DLL's entry point: loading the library runs no code of its own.
extern "C" int TavrinFlashDllMain(void *, unsigned long, void *) { return 1; }
