#include "sim/devices/sensor_window/sensor_window.h"

namespace sim {

// A wider read takes the following bytes too, lowest port in the lowest bits.
std::uint32_t SensorWindow::read(std::uint16_t port, std::uint8_t size) {
  std::uint32_t value = 0;
  for (std::uint8_t i = 0; i < size && port + i <= kSensorWindowLast; ++i)
    value |= std::uint32_t{model_->byte(static_cast<std::uint8_t>(port + i - kSensorWindowBase))} << (8 * i);
  return value;
}

}  // namespace sim
