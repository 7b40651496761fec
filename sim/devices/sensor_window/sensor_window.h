// The sensor window: 256 read-only byte ports from 0xA00, each the byte of
// the sensor model at that offset. Writes are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "sim/core/ports.h"
#include "sim/devices/sensor_window/sensor_window_model.h"

namespace sim {

constexpr std::uint16_t kSensorWindowBase = 0xA00;
constexpr std::uint16_t kSensorWindowLast = kSensorWindowBase + kSensorWindowSize - 1;

class SensorWindow : public PortDevice {
 public:
  explicit SensorWindow(std::shared_ptr<const SensorModel> model) : model_(std::move(model)) {}

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t, std::uint32_t, std::uint8_t) override {}

 private:
  std::shared_ptr<const SensorModel> model_;
};

}  // namespace sim
