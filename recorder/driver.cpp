// The driver library's functions as the recorder exports them: each one
// forwards the call unchanged to the real driver, then records the call
// with its arguments and its answer. A call the real driver lacks answers
// as a failed one (0, or null) and is recorded so.
#include "contract/driver.h"

#include "recorder/recorder.h"

namespace {

using recorder::BytesMoment;
using recorder::RecordKind;

constexpr int kFailed = 0;

// An MSR read or write: forwarded to the real driver's function, then
// recorded with the value's two words as the call left them.
template <typename Function, typename Value>
int forward_msr(RecordKind kind, Function recorder::RealDriver::*function, std::uint32_t index,
                Value *value) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().*function;
  const int result = real ? real(index, value) : kFailed;
  auto record = recorder.record(kind);
  record.u32(index).u32(value ? value[0] : 0).u32(value ? value[1] : 0).i32(result);
  recorder.write(record);
  return result;
}

}  // namespace

extern "C" {

TAVRIN_EXPORT int TAVRIN_STDCALL GetPortVal(std::uint16_t port, std::uint32_t *value, std::uint8_t size) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().get_port_val;
  const int result = real ? real(port, value, size) : kFailed;
  auto record = recorder.record(RecordKind::kPortRead);
  record.u16(port).u8(size).u32(value ? *value : 0).i32(result);
  recorder.write(record);
  return result;
}

TAVRIN_EXPORT int TAVRIN_STDCALL SetPortVal(std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().set_port_val;
  const int result = real ? real(port, value, size) : kFailed;
  auto record = recorder.record(RecordKind::kPortWrite);
  record.u16(port).u8(size).u32(value).i32(result);
  recorder.write(record);
  return result;
}

TAVRIN_EXPORT int TAVRIN_STDCALL SetPortValReg(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                               const std::uint32_t registers[7]) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().set_port_val_reg;
  recorder.held_mappings(BytesMoment::kBeforeSmi);
  const int result = real ? real(port, value, size, registers) : kFailed;
  auto record = recorder.record(RecordKind::kSmiWrite);
  record.u16(port).u8(size).u32(value);
  for (int index = 0; index < 7; ++index) record.u32(registers ? registers[index] : 0);
  record.i32(result);
  recorder.write(record);
  recorder.held_mappings(BytesMoment::kAfterSmi);
  return result;
}

TAVRIN_EXPORT int TAVRIN_STDCALL Xelt_ReadMSR(std::uint32_t index, std::uint32_t value[2]) {
  return forward_msr(RecordKind::kMsrRead, &recorder::RealDriver::read_msr, index, value);
}

TAVRIN_EXPORT int TAVRIN_STDCALL Xelt_WriteMSR(std::uint32_t index, const std::uint32_t value[2]) {
  return forward_msr(RecordKind::kMsrWrite, &recorder::RealDriver::write_msr, index, value);
}

TAVRIN_EXPORT int TAVRIN_STDCALL Xelt_ReadCPUID(std::uint32_t leaf, std::uint32_t subleaf,
                                                std::uint32_t regs[4]) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().read_cpuid;
  const int result = real ? real(leaf, subleaf, regs) : kFailed;
  auto record = recorder.record(RecordKind::kCpuid);
  record.u32(leaf).u32(subleaf);
  for (int index = 0; index < 4; ++index) record.u32(regs ? regs[index] : 0);
  record.i32(result);
  recorder.write(record);
  return result;
}

TAVRIN_EXPORT void *TAVRIN_STDCALL MapPhysToLin(XELT_PHYS physical, std::uint32_t length,
                                                XELT_HANDLE *handle) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().map_phys_to_lin;
  void *linear = real ? real(physical, length, handle) : nullptr;
  XELT_HANDLE made = handle ? *handle : nullptr;
  auto record = recorder.record(RecordKind::kMap);
  record.u64(physical).u32(length).pointer(made).pointer(linear);
  recorder.write(record);
  if (linear != nullptr) recorder.mapped(made, linear, physical, length);
  return linear;
}

TAVRIN_EXPORT int TAVRIN_STDCALL UnmapPhysicalMemory(XELT_HANDLE handle, void *linear) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().unmap_physical_memory;
  recorder.unmapping(handle, linear);
  const int result = real ? real(handle, linear) : kFailed;
  auto record = recorder.record(RecordKind::kUnmap);
  record.pointer(handle).pointer(linear).i32(result);
  recorder.write(record);
  return result;
}

TAVRIN_EXPORT XELT_PHYS TAVRIN_STDCALL AllocatePhysMemory(std::uint32_t size, XELT_HANDLE *handle) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().allocate_phys_memory;
  const XELT_PHYS physical = real ? real(size, handle) : 0;
  auto record = recorder.record(RecordKind::kAllocate);
  record.u32(size).pointer(handle ? *handle : nullptr).u64(physical);
  recorder.write(record);
  return physical;
}

TAVRIN_EXPORT int TAVRIN_STDCALL FreePhysMemory(XELT_HANDLE handle) {
  recorder::Recorder &recorder = recorder::the_recorder();
  std::lock_guard lock(recorder.mutex());
  const auto real = recorder.driver().free_phys_memory;
  const int result = real ? real(handle) : kFailed;
  auto record = recorder.record(RecordKind::kFree);
  record.pointer(handle).i32(result);
  recorder.write(record);
  return result;
}

// Recorded before it is forwarded and without the recorder's lock: the
// caller's callback may call the driver itself.
TAVRIN_EXPORT void TAVRIN_STDCALL SEG32_CALLBACK(std::uint64_t callback, void *record) {
  recorder::Recorder &recorder = recorder::the_recorder();
  {
    std::lock_guard lock(recorder.mutex());
    auto call = recorder.record(RecordKind::kProgressCall);
    call.u64(callback);
    recorder.write(call);
  }
  if (const auto real = recorder.driver().seg32_callback) real(callback, record);
}

}  // extern "C"
