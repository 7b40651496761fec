// PCI configuration space through the memory-mapped configuration window,
// and the integrated graphics' presence as the host bridge reports it.
#pragma once

#include <cstdint>

#include "items/platform/platform_status.h"

constexpr std::uint32_t kPciConfigWindow = 0xC0000000;

// The physical address of a configuration register in the window.
std::uint32_t PciConfigAddress(std::uint8_t bus, std::uint8_t device, std::uint8_t function,
                               std::uint16_t reg);

// kStatusSuccess, or kStatusInvalidParameter when the access failed.
std::uint32_t ReadPciConfig8(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                             std::uint8_t *value);
std::uint32_t ReadPciConfig16(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                              std::uint16_t *value);
std::uint32_t ReadPciConfig32(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                              std::uint32_t *value);
std::uint32_t WritePciConfig8(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                              std::uint8_t value);
std::uint32_t WritePciConfig16(std::uint8_t bus, std::uint8_t device, std::uint8_t function,
                               std::uint16_t reg, std::uint16_t value);
std::uint32_t WritePciConfig32(std::uint8_t bus, std::uint8_t device, std::uint8_t function,
                               std::uint16_t reg, std::uint32_t value);

// 1 in enabled when the host bridge has the integrated graphics enabled.
void IsIgdEnabled(std::uint8_t *enabled);
// The graphics device's vendor identifier; 0xFFFF when it is absent.
constexpr std::uint16_t kIntelVendorId = 0x8086;
void ReadIgdVendorId(std::uint16_t *vendor);
