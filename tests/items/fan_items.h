// The fan control items through the host, on the board's fan headers: calls
// with a host buffer, and buffers that end where the host's memory ends.
#pragma once

#include <cstring>
#include <vector>

#include "tests/buffer_at_page_end.h"
#include "tests/items/loaded_library.h"

class FanItems : public LoadedLibrary {
 protected:
  static ITEM_STATUS Read(ITEM_ID id, std::int32_t value = 0, std::uint32_t *data = nullptr,
                          std::uint32_t size = 0) {
    ITEM_STATUS record{.value = value, .data_size = size, .data = data};
    catalogue().callbacks(catalogue().position_of(id)).read(&record);
    return record;
  }
  static ITEM_STATUS Write(ITEM_ID id, std::int32_t value, std::uint32_t *data = nullptr,
                           std::uint32_t size = 0) {
    ITEM_STATUS record{.value = value, .data_size = size, .data = data};
    catalogue().callbacks(catalogue().position_of(id)).write(&record);
    return record;
  }
  static std::size_t PortAccesses() {
    return sim::board().log().of<sim::PortRead>().size() + sim::board().log().of<sim::PortWrite>().size();
  }
  static bool Traced(const std::string &line) {
    for (const std::string &traced : sim::board().debug().lines()) {
      if (traced == line) return true;
    }
    return false;
  }
};
