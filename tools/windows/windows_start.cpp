// What a Windows tool sets up before its main runs: the board libraries it
// loads from its folder run on the board's services, as a Linux tool's
// bind to them at load, from their first call; and its standard output and
// error carry the bytes it writes, lines ending in a line feed alone, as on
// Linux, so that its text and JSON are the same files on both.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "sim/exports/windows/board_services_binding.h"

namespace {

const bool kStarted = [] {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (sim::services::bind_program_dlls_to_board_services()) return true;
  std::fputs("the loader gives no notice of the DLLs it loads\n", stderr);
  std::exit(EXIT_FAILURE);
}();

}  // namespace
