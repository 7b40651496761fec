// The recorder loaded beside the board this program links, forwarding to
// it: driver calls made through it answer as the same calls made on the
// board directly, and the recording holds them in their order with those
// answers, the same on Linux and on Windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "contract/driver.h"
#include "recorder/recording_reader.h"
#include "sim/board/board.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using recorder::Fields;
using recorder::RecordKind;

constexpr std::uint16_t kSensorPort = 0xA00;
constexpr std::uint32_t kPlatformInfoMsr = 0xCE;
constexpr std::uint32_t kVendorLeaf = 0;
// The firmware control structure, which the ACPI tables place in low memory.
constexpr XELT_PHYS kFacs = 0x9E300;
constexpr std::uint32_t kFacsLength = 0x18;

struct DriverCalls {
  decltype(&GetPortVal) get_port_val;
  decltype(&Xelt_ReadMSR) read_msr;
  decltype(&Xelt_ReadCPUID) read_cpuid;
  decltype(&MapPhysToLin) map;
  decltype(&UnmapPhysicalMemory) unmap;
};

template <typename Function>
Function function_of(void *library, const char *name) {
#ifdef _WIN32
  // Through the generic function type, which any function pointer casts to.
  using Generic = void (*)();
  return reinterpret_cast<Function>(
      reinterpret_cast<Generic>(GetProcAddress(static_cast<HMODULE>(library), name)));
#else
  return reinterpret_cast<Function>(dlsym(library, name));
#endif
}

void set_variable(const char *name, const std::string &value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// The recorder, recording into `recording`; loaded once, so the first test
// that loads it names the file.
const DriverCalls &recorder_calls(const std::string &recording) {
  static const DriverCalls calls = [&] {
    set_variable("XELT_RECORD_DRIVER", DRIVER_PATH);
    set_variable("XELT_RECORD_FILE", recording);
#ifdef _WIN32
    void *library = LoadLibraryA(RECORDER_PATH);
#else
    void *library = dlopen(RECORDER_PATH, RTLD_NOW | RTLD_LOCAL);
#endif
    EXPECT_NE(library, nullptr) << RECORDER_PATH;
    return DriverCalls{function_of<decltype(&GetPortVal)>(library, "GetPortVal"),
                       function_of<decltype(&Xelt_ReadMSR)>(library, "Xelt_ReadMSR"),
                       function_of<decltype(&Xelt_ReadCPUID)>(library, "Xelt_ReadCPUID"),
                       function_of<decltype(&MapPhysToLin)>(library, "MapPhysToLin"),
                       function_of<decltype(&UnmapPhysicalMemory)>(library, "UnmapPhysicalMemory")};
  }();
  return calls;
}

struct Answers {
  std::uint32_t port = 0;
  std::uint32_t msr[2] = {};
  std::uint32_t cpuid[4] = {};
  std::vector<std::uint8_t> mapped;
  int released = 0;
};

// The calls on a fresh shipped board.
Answers answers_of(const DriverCalls &calls) {
  sim::reset_board();
  Answers answers;
  EXPECT_EQ(calls.get_port_val(kSensorPort, &answers.port, 1), 1);
  EXPECT_EQ(calls.read_msr(kPlatformInfoMsr, answers.msr), 1);
  EXPECT_EQ(calls.read_cpuid(kVendorLeaf, 0, answers.cpuid), 1);
  XELT_HANDLE handle = nullptr;
  const auto *bytes = static_cast<const std::uint8_t *>(calls.map(kFacs, kFacsLength, &handle));
  if (bytes != nullptr) answers.mapped.assign(bytes, bytes + kFacsLength);
  answers.released = calls.unmap(handle, const_cast<std::uint8_t *>(bytes));
  return answers;
}

TEST(RecorderCalls, AnswerAsTheBoardAndAreRecordedInOrderWithTheirAnswers) {
  const std::filesystem::path recording = std::filesystem::path(testing::TempDir()) / "recorder_calls.rec";
  const Answers direct =
      answers_of({&GetPortVal, &Xelt_ReadMSR, &Xelt_ReadCPUID, &MapPhysToLin, &UnmapPhysicalMemory});
  const Answers recorded = answers_of(recorder_calls(recording.string()));
  EXPECT_EQ(recorded.port, direct.port);
  EXPECT_EQ(recorded.msr[0], direct.msr[0]);
  EXPECT_EQ(recorded.msr[1], direct.msr[1]);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(recorded.cpuid[index], direct.cpuid[index]) << index;
  EXPECT_EQ(recorded.mapped, direct.mapped);
  EXPECT_EQ(recorded.released, 1);

  const recorder::Recording read = recorder::read_recording(recording);
  EXPECT_EQ(read.physical_address_size, sizeof(XELT_PHYS));
  std::vector<RecordKind> kinds;
  for (const recorder::Record &record : read.records) kinds.push_back(record.kind);
  EXPECT_EQ(kinds, (std::vector<RecordKind>{RecordKind::kProgram, RecordKind::kPortRead, RecordKind::kMsrRead,
                                            RecordKind::kCpuid, RecordKind::kMap, RecordKind::kMappingBytes,
                                            RecordKind::kMappingBytes, RecordKind::kUnmap}));
  ASSERT_EQ(read.records.size(), kinds.size());
  EXPECT_FALSE(recorder::program_arguments(read.records[0]).empty());
  Fields port(read.records[1].payload);
  EXPECT_EQ(port.u16(), kSensorPort);
  EXPECT_EQ(port.u8(), 1);
  EXPECT_EQ(port.u32(), direct.port);
  Fields msr(read.records[2].payload);
  EXPECT_EQ(msr.u32(), kPlatformInfoMsr);
  EXPECT_EQ(msr.u32(), direct.msr[0]);
  EXPECT_EQ(msr.u32(), direct.msr[1]);
  Fields cpuid(read.records[3].payload);
  EXPECT_EQ(cpuid.u32(), kVendorLeaf);
  EXPECT_EQ(cpuid.u32(), 0u);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(cpuid.u32(), direct.cpuid[index]) << index;
  const recorder::MappingBytes mapped = recorder::mapping_bytes(read.records[5]);
  EXPECT_EQ(mapped.physical, kFacs);
  EXPECT_EQ(mapped.whole, direct.mapped);
  EXPECT_TRUE(recorder::mapping_bytes(read.records[6]).runs.empty()) << "the calls wrote nothing there";
}

}  // namespace
