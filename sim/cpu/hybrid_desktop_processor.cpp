/*
 * Fills a CpuidTable with the answers of one hybrid processor, mostly fixed values, with the core
 * counts and the turbo setting taken from the description. Leaves whose answer depends on the
 * sub-leaf are stored per sub-leaf, so their other sub-leaves read zeros.
 */
#include "sim/cpu/hybrid_desktop_processor.h"

#include <array>
#include <cstring>
#include <string_view>

namespace sim {
namespace {

constexpr std::uint32_t kThreadsPerPerformanceCore = 2;

constexpr std::uint32_t kHighestBasicLeaf = 0x20;
constexpr std::uint32_t kHighestExtendedLeaf = 0x80000008;
constexpr std::uint32_t kVendorEbx = 0x756E6547;  // "Genu"
constexpr std::uint32_t kVendorEdx = 0x49656E69;  // "ineI"
constexpr std::uint32_t kVendorEcx = 0x6C65746E;  // "ntel"

// Family 6, extended model 0xB, model 7, stepping 1.
constexpr std::uint32_t kSignature = 0x000B0671;
// Counted in units of 8 bytes, which makes a 64-byte line.
constexpr std::uint32_t kClflushLineQwords = 8;
constexpr std::uint32_t kAddressableLogicalIds = 64;

constexpr std::uint32_t kThermalPowerTurboAvailable = 1u << 1;
constexpr std::uint32_t kThermalPowerFeatures = 0x00DFCFF5;  // every feature but turbo

constexpr std::uint32_t kStructuredHybrid = 1u << 15;

// Extended topology: the level type in ECX bits 15..8, the shift from one
// level's x2APIC identifiers to the next in EAX.
constexpr std::uint32_t kTopologyLevelSmt = 1;
constexpr std::uint32_t kTopologyLevelCore = 2;
constexpr std::uint32_t kSmtIdShift = 1;
constexpr std::uint32_t kPackageIdShift = 6;

constexpr std::uint32_t kBaseMhz = 3000;
constexpr std::uint32_t kMaximumMhz = 5800;
constexpr std::uint32_t kBusMhz = 100;

constexpr std::uint32_t kCoreTypePerformance = 0x40;
constexpr std::uint32_t kNativeModelId = 1;

constexpr std::uint32_t kPhysicalAddressBits = 39;
constexpr std::uint32_t kLinearAddressBits = 48;

constexpr std::string_view kBrand = "Intel(R) Core(TM) hybrid desktop processor";
constexpr std::uint32_t kFirstBrandLeaf = 0x80000002;
constexpr std::size_t kBrandLeaves = 3;

// Cuts the zero-padded 48-byte text into three 16-byte answers. The copy relies on CpuidResult
// being four dwords in the order EAX, EBX, ECX, EDX, which is the order software joins them in.
void load_brand(CpuidTable &table) {
  std::array<char, kBrandLeaves * sizeof(CpuidResult)> text{};
  static_assert(kBrand.size() < sizeof(text), "the brand string ends in a NUL");
  std::memcpy(text.data(), kBrand.data(), kBrand.size());
  for (std::size_t leaf = 0; leaf < kBrandLeaves; ++leaf) {
    CpuidResult result;
    std::memcpy(&result, text.data() + leaf * sizeof(result), sizeof(result));
    table.set(kFirstBrandLeaf + static_cast<std::uint32_t>(leaf), result);
  }
}

}  // namespace

void load_hybrid_desktop_processor(CpuidTable &table, const ProcessorDescription &processor) {
  // 8 performance and 16 efficient cores give 8 * 2 + 16 = 32.
  const std::uint32_t logical_processors =
      processor.performance_cores * kThreadsPerPerformanceCore + processor.efficient_cores;
  // The fixed mask has bit 1 clear, so the low byte reads 0xF5 with turbo disabled and 0xF7
  // otherwise.
  const std::uint32_t thermal_power =
      kThermalPowerFeatures | (processor.turbo_disabled ? 0 : kThermalPowerTurboAvailable);
  // The fields go in as EAX, EBX, ECX, EDX, though the vendor text reads EBX, EDX, ECX.
  table.set(0, {kHighestBasicLeaf, kVendorEbx, kVendorEcx, kVendorEdx});
  table.set(1,
            {kSignature, (kAddressableLogicalIds << 16) | (kClflushLineQwords << 8), 0x7FFAFBFF, 0xBFEBFBFF});
  table.set(6, {thermal_power, 0x00000002, 0x00000409, 0x00010003});
  table.set(7, 0, {2, 0x239C27EB, 0x98C007BC, 0xFC1CC410 | kStructuredHybrid});
  table.set(0xB, 0, {kSmtIdShift, kThreadsPerPerformanceCore, kTopologyLevelSmt << 8, 0});
  // ECX is 0x201: level type 2, with the sub-leaf number echoed in the low byte. Sub-leaf 2 is not
  // set and reads level type 0, which ends software's walk through the levels.
  table.set(0xB, 1, {kPackageIdShift, logical_processors, (kTopologyLevelCore << 8) | 1, 0});
  table.set(0x16, {kBaseMhz, kMaximumMhz, kBusMhz, 0});
  // The table does not know which core asks, so every core reports the performance type,
  // 0x40000001.
  table.set(0x1A, {(kCoreTypePerformance << 24) | kNativeModelId, 0, 0, 0});
  table.set(0x80000000, {kHighestExtendedLeaf, 0, 0, 0});
  table.set(0x80000001, {0, 0, 0x00000121, 0x2C100800});
  load_brand(table);
  // Linear bits above physical bits: 48 and 39 give 0x3027.
  table.set(kHighestExtendedLeaf, {(kLinearAddressBits << 8) | kPhysicalAddressBits, 0, 0, 0});
}

}  // namespace sim
