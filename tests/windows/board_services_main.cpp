// The main of the Windows test programs: the board libraries that their
// tests load run on the board's services, as the Linux libraries do, so
// that the board's clock and debug channel are theirs too.
#include <gmock/gmock.h>

#include <cstdio>

#include "sim/exports/windows/board_services_binding.h"

int main(int argc, char **argv) {
  if (!sim::services::bind_program_dlls_to_board_services()) {
    std::fputs("the loader gives no notice of the DLLs it loads\n", stderr);
    return 1;
  }
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
