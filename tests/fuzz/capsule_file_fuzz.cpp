// tavrin-flash's check of a capsule file with any bytes: the tool reads the
// file (refusing one that is not a whole capsule, or one made for another
// board) and hands it to TavrinFlash64 on a fresh guarded board, the
// library's state as loaded.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sim/board.h"
#include "tests/fuzz/flash_calls.h"
#include "tests/fuzz/library_snapshot.h"
#include "tools/flash/command.h"

namespace {

struct Harness {
  Harness() {
    // The tool's messages would fill the fuzzer's output.
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(discarded.rdbuf());
  }
  std::ostringstream discarded;
  // The tool loads the library beside itself; this handle keeps it loaded
  // between inputs, so that its snapshot stays valid.
  fuzz::FlashCalls library{TAVRIN_FLASH64_PATH};
  fuzz::LibrarySnapshot snapshot{"libTavrinFlash64.so"};
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("capsule-file-fuzz-" + std::to_string(getpid()) + ".bin");
  ~Harness() { std::filesystem::remove(file); }
};

Harness &harness() {
  static Harness instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Harness &h = harness();
  {
    std::ofstream out(h.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  sim::reset_board(sim::Scenario{.guarded_mappings = true});
  h.snapshot.restore();
  h.discarded.str({});
  try {
    tavrin_flash::kCheckCommand.run(tavrin_flash::Invocation{.input = h.file.string()});
  } catch (const std::exception &) {
    // A refused file: the tool reports it and exits 1.
  }
  return 0;
}
