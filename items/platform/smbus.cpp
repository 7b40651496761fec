#include "items/platform/smbus.h"

#include <atomic>
#include <cstring>

#include "common/physical_view.h"
#include "items/core/byte_fields.h"
#include "items/core/spin_guard.h"
#include "items/platform/busy_delay.h"
#include "items/platform/pci_config.h"
#include "items/platform/port_io.h"

namespace {

// The controller is PCI device 31 function 4 on bus 0; register 0x20 holds its I/O base.
constexpr std::uint32_t kPciBus0Length = 0x100000;
constexpr std::uint8_t kSmbusBus = 0;
constexpr std::uint8_t kSmbusDevice = 31;
constexpr std::uint8_t kSmbusFunction = 4;
constexpr std::uint16_t kSmbusBaseRegister = 0x20;
constexpr std::uint16_t kSmbusBaseMask = 0xFFF0;

// Controller registers, as offsets from the base.
constexpr std::uint16_t kHostStatus = 0x00;
constexpr std::uint16_t kHostControl = 0x02;
constexpr std::uint16_t kHostCommand = 0x03;
constexpr std::uint16_t kSlaveAddress = 0x04;
constexpr std::uint16_t kHostData0 = 0x05;
constexpr std::uint16_t kHostBlockData = 0x07;
constexpr std::uint16_t kAuxiliaryControl = 0x0D;

// Host status bits; writing a one clears a bit.
constexpr std::uint8_t kHostStatusBusy = 0x01;
constexpr std::uint8_t kHostStatusDone = 0x02;
constexpr std::uint8_t kHostStatusDeviceError = 0x04;
constexpr std::uint8_t kHostStatusBusError = 0x08;
constexpr std::uint8_t kHostStatusFailed = 0x10;
constexpr std::uint8_t kHostStatusAlert = 0x20;
constexpr std::uint8_t kHostStatusInUse = 0x40;  // the semaphore: set by the read that finds it clear
constexpr std::uint8_t kHostStatusByteDone = 0x80;

// The ways a transfer fails.
constexpr std::uint8_t kHostStatusErrors = kHostStatusDeviceError | kHostStatusBusError | kHostStatusFailed;
// The end of a transfer: done or failed.
constexpr std::uint8_t kHostStatusFinished = kHostStatusDone | kHostStatusErrors;
// What ends the wait for a transfer's completion: its end, or a block byte done.
constexpr std::uint8_t kHostStatusCompletion = kHostStatusFinished | kHostStatusByteDone;
// Every status bit but the semaphore.
constexpr std::uint8_t kClearStatus =
    kHostStatusBusy | kHostStatusFinished | kHostStatusAlert | kHostStatusByteDone;
// Kept apart from kClearStatus (0xBF) because writing 0x40 gives up the semaphore; mixing the two
// would free the controller in the middle of a transfer.
constexpr std::uint8_t kReleaseSemaphore = kHostStatusInUse;
constexpr std::uint8_t kClearByteDone = kHostStatusByteDone;

// Host control values.
constexpr std::uint8_t kProtocolByte = 0x04;
constexpr std::uint8_t kProtocolByteData = 0x08;
constexpr std::uint8_t kProtocolWordData = 0x0C;
constexpr std::uint8_t kProtocolBlock = 0x14;
constexpr std::uint8_t kControlLastByte = 0x20;
constexpr std::uint8_t kControlStart = 0x40;
constexpr std::uint8_t kControlPec = 0x80;
constexpr std::uint8_t kAuxiliaryAppendPec = 0x01;

// The slave address register: the 7-bit address above the read bit.
constexpr std::uint8_t kAddressRead = 0x01;
constexpr std::uint8_t kAddressMask = 0x7F;
constexpr unsigned kAddressShift = 1;

// Port 0xED paces the polls; 0x406 is written before a block transfer starts.
constexpr std::uint16_t kDelayPort = 0xED;
constexpr std::uint16_t kBlockStartPort = 0x406;
constexpr std::uint8_t kBlockStartValue = 0x02;

// One read at once and then up to 1000 more, 1 ms apart, so a busy controller is given up after
// about a second.
constexpr std::uint32_t kSemaphoreWaits = 1000;
constexpr std::uint32_t kSemaphoreWaitMilliseconds = 1;
constexpr std::uint32_t kCompletionPolls = 0x6000;
constexpr std::uint32_t kFinishPolls = 0x4000 - 1;
constexpr std::uint32_t kByteDonePolls = 0x4000;
// One less than kSmbusMaximumBlock, so a full chunk passes SmbusExecute's limit unchanged and fits
// the 32-byte chunk buffers.
constexpr std::uint32_t kBlockChunk = 31;

// Data lengths of the byte and word operations.
constexpr std::uint32_t kByteLength = 1;
constexpr std::uint32_t kWordLength = 2;

// A read returns its data in the low bits and the status above them.
constexpr std::uint32_t kReadByteStatusMask = ~kByteMask;
constexpr std::uint32_t kReadWordStatusMask = ~kWordMask;

std::uint32_t g_smbusBase;
std::atomic_flag g_smbusBaseGuard = ATOMIC_FLAG_INIT;
// Held for a whole transaction, so that the library's own threads take
// turns at the controller instead of timing out on each other at its
// semaphore, which is left to the other agents on the bus.
std::atomic_flag g_smbusControllerGuard = ATOMIC_FLAG_INIT;

// What an operation number means to the controller: the protocol bits for the control register,
// the direction for the address register, and the data length.
struct OperationShape {
  std::uint8_t protocol;
  bool read;
  std::uint32_t fixedCount;  // 0: the caller's count
};

// Fills shape and returns true for a known operation; for any other number shape is left as it was
// and the result is false.
bool ShapeOf(std::uint8_t operation, OperationShape *shape) {
  switch (operation) {
    // Send byte has no separate data phase: the single byte sent is the command itself, which
    // SmbusExecute copies into data[0].
    case kSmbusSendByte:
      *shape = {kProtocolByte, false, kByteLength};
      return true;
    case kSmbusReadByte:
      *shape = {kProtocolByteData, true, kByteLength};
      return true;
    case kSmbusWriteByte:
      *shape = {kProtocolByteData, false, kByteLength};
      return true;
    case kSmbusReadWord:
      *shape = {kProtocolWordData, true, kWordLength};
      return true;
    case kSmbusWriteWord:
      *shape = {kProtocolWordData, false, kWordLength};
      return true;
    // Block lengths vary, so a fixed count of 0 leaves the caller's count in force.
    case kSmbusReadBlock:
      *shape = {kProtocolBlock, true, 0};
      return true;
    case kSmbusWriteBlock:
      *shape = {kProtocolBlock, false, 0};
      return true;
    default:
      return false;
  }
}

// Register access and the polling steps of a transfer. It holds just the base port, so its methods
// are const although they change the hardware; apart from TakeSemaphore, they expect the caller to
// own the semaphore.
class Controller {
 public:
  explicit Controller(std::uint16_t base) : base_(base) {}
  std::uint8_t Read(std::uint16_t reg) const { return ReadPortByte(static_cast<std::uint16_t>(base_ + reg)); }
  void Write(std::uint16_t reg, std::uint8_t value) const {
    WritePortByte(static_cast<std::uint16_t>(base_ + reg), value);
  }

  // The read that finds the in-use bit clear takes the semaphore.
  bool TakeSemaphore() const {
    // Reading the status has a side effect: if the bit was clear, this read has set it and the
    // caller now owns the controller. A true result must therefore be followed by Release, or
    // later callers will wait in vain.
    if ((Read(kHostStatus) & kHostStatusInUse) == 0) {
      return true;
    }
    for (std::uint32_t wait = 0; wait < kSemaphoreWaits; ++wait) {
      DelayMilliseconds(kSemaphoreWaitMilliseconds);
      if ((Read(kHostStatus) & kHostStatusInUse) == 0) {
        return true;
      }
    }
    return false;
  }

  // The wait for byte done is bounded: a controller that never raises it
  // nor an error bit fails the transfer.
  std::uint32_t WaitForByteDone() const {
    for (std::uint32_t poll = 0; poll < kByteDonePolls; ++poll) {
      const std::uint8_t status = Read(kHostStatus);
      // The value written does not matter here; the port access itself slows the loop.
      WritePortByte(kDelayPort, status);
      // Errors are tested before byte done, so a status with both, such as 0x84, counts as a
      // failure.
      if ((status & kHostStatusErrors) != 0) {
        return kStatusDeviceError;
      }
      if ((status & kHostStatusByteDone) != 0) {
        return kStatusSuccess;
      }
    }
    return kStatusDeviceError;
  }

  // Waits for the first sign that the transfer has moved on, then judges the last status read. A
  // block transfer has to show byte done (0x80), the others done (0x02). Running out of polls
  // needs no test of its own: the wanted bit is still clear, which gives the error.
  std::uint32_t WaitForCompletion(std::uint8_t protocol) const {
    std::uint8_t status = 0;
    for (std::uint32_t poll = 0; poll < kCompletionPolls; ++poll) {
      ReadPortByte(kDelayPort);
      status = Read(kHostStatus);
      if ((status & kHostStatusCompletion) != 0) {
        break;
      }
    }
    const std::uint8_t done = protocol == kProtocolBlock ? kHostStatusByteDone : kHostStatusDone;
    // For a byte read, 0x02 is success, 0x06 fails on the device error bit, and 0x00 after the
    // last poll fails as a timeout.
    return (status & done) == 0 || (status & kHostStatusErrors) != 0 ? kStatusDeviceError : kStatusSuccess;
  }

  // Reads the device's block, no more than the caller's buffer holds; count
  // receives the block count as the controller holds it.
  std::uint32_t FetchBlock(std::uint32_t *count, std::uint8_t *data) const {
    // The caller's limit must be saved first, because the next statement replaces *count with the
    // device's own block count.
    const std::uint32_t limit = *count;
    *count = Read(kHostData0);
    // With a limit of 31, a device count of 32 stores 31 bytes and a count of 8 stores 8; *count
    // still reports 32 or 8, so callers must take the smaller value themselves.
    const std::uint32_t length = *count < limit ? *count : limit;
    for (std::uint32_t index = 0; index < length; ++index) {
      // For the first byte this returns at once, since WaitForCompletion saw byte done but did not
      // clear it.
      if (WaitForByteDone() != kStatusSuccess) {
        return kStatusDeviceError;
      }
      data[index] = Read(kHostBlockData);
      if (index + 1 == length) {
        Write(kHostControl, kControlLastByte | kProtocolBlock);
      }
      // Clearing byte done lets the controller go on to the next byte, so the data has to be read
      // out before this write.
      Write(kHostStatus, kClearByteDone);
    }
    return kStatusSuccess;
  }

  // Sends bytes 1 to count - 1; SmbusTransaction loaded byte 0 before the start. Each wait
  // confirms the byte before it: with a count of 3, the loop waits for byte 0, sends byte 1, waits
  // again and sends byte 2.
  std::uint32_t SendRemainingBlock(std::uint32_t count, const std::uint8_t *data) const {
    for (std::uint32_t index = 1; index < count; ++index) {
      if (WaitForByteDone() != kStatusSuccess) {
        return kStatusDeviceError;
      }
      // The new byte must be in the data register before byte done is cleared, because the clear
      // lets the controller continue.
      Write(kHostBlockData, data[index]);
      Write(kHostStatus, kClearByteDone);
    }
    // The last byte sent has no following loop pass to confirm it, so its wait is made here and
    // gives the result.
    const std::uint32_t result = WaitForByteDone();
    Write(kHostStatus, kClearByteDone);
    return result;
  }

  // Waits a bounded time for the done or an error bit and clears the status either way, so no old
  // bits are left for the next transfer. The in-use bit is left alone because the semaphore is
  // still held.
  void Finish() const {
    for (std::uint32_t poll = 0; poll < kFinishPolls; ++poll) {
      if ((Read(kHostStatus) & kHostStatusFinished) != 0) {
        break;
      }
    }
    Write(kHostStatus, kClearStatus);
  }

  // The semaphore goes last: once it is free another user may program the controller, so the PEC
  // setting must be undone before that.
  void Release() const {
    Write(kAuxiliaryControl, static_cast<std::uint8_t>(Read(kAuxiliaryControl) & ~kAuxiliaryAppendPec));
    Write(kHostStatus, kReleaseSemaphore);
  }

 private:
  std::uint16_t base_;
};

std::uint32_t SmbusTransaction(std::uint16_t base, std::uint8_t slaveAddress, std::uint8_t command,
                               std::uint8_t protocol, bool pec, std::uint32_t *count, std::uint8_t *data) {
  SpinGuard guard(g_smbusControllerGuard);
  const Controller controller(base);
  if (!controller.TakeSemaphore()) {
    return kStatusDeviceError;
  }
  controller.Read(kHostStatus);
  controller.Write(kHostStatus, kClearStatus);
  controller.Write(kHostCommand, command);
  controller.Write(kSlaveAddress, slaveAddress);
  const bool read = (slaveAddress & kAddressRead) != 0;
  if (!read) {
    if (protocol == kProtocolBlock) {
      controller.Write(kHostData0, static_cast<std::uint8_t>(*count));
      controller.Write(kHostBlockData, data[0]);
    } else {
      for (std::uint32_t index = 0; index < *count; ++index) {
        controller.Write(static_cast<std::uint16_t>(kHostData0 + index), data[index]);
      }
    }
  }
  std::uint8_t control = protocol;
  if (pec) {
    controller.Write(kAuxiliaryControl, controller.Read(kAuxiliaryControl) | kAuxiliaryAppendPec);
    control = static_cast<std::uint8_t>(control | kControlPec);
  }
  controller.Write(kHostControl, control);
  if (protocol == kProtocolBlock) {
    WritePortByte(kBlockStartPort, kBlockStartValue);
  }
  controller.Write(kHostControl, control | kControlStart);

  std::uint32_t result = controller.WaitForCompletion(protocol);
  if (result != kStatusSuccess && read && protocol == kProtocolBlock) {
    *count = 0;
  }
  if (result == kStatusSuccess && read) {
    if (protocol == kProtocolBlock) {
      result = controller.FetchBlock(count, data);
    } else {
      for (std::uint32_t index = 0; index < *count; ++index) {
        data[index] = controller.Read(static_cast<std::uint16_t>(kHostData0 + index));
      }
    }
  } else if (result == kStatusSuccess && protocol == kProtocolBlock) {
    result = controller.SendRemainingBlock(*count, data);
  }
  controller.Finish();
  controller.Release();
  return result;
}

// The base, looked up again while it is unknown.
std::uint16_t KnownSmbusBase() {
  SpinGuard guard(g_smbusBaseGuard);
  if (g_smbusBase == 0) {
    g_smbusBase = GetSmbusBase();
  }
  return static_cast<std::uint16_t>(g_smbusBase);
}

// Common path of the byte and word calls, without PEC. count is a local copy, so any change
// SmbusExecute makes to it is dropped.
std::uint32_t Execute(std::uint8_t operation, std::uint8_t address, std::uint8_t command, std::uint32_t count,
                      std::uint8_t *data) {
  const std::uint16_t base = KnownSmbusBase();
  if (base == 0) {
    return kStatusDeviceError;
  }
  return SmbusExecute(base, operation, address, command, false, &count, data);
}

}  // namespace

std::uint16_t GetSmbusBase() {
  PhysicalView bus0(kPciConfigWindow, kPciBus0Length);
  if (!bus0.mapped()) {
    return 0;
  }
  // The view starts at the configuration window, so the window's address is taken off to get an
  // offset into it.
  const std::uint32_t offset =
      PciConfigAddress(kSmbusBus, kSmbusDevice, kSmbusFunction, kSmbusBaseRegister) - kPciConfigWindow;
  std::uint16_t base;
  std::memcpy(&base, bus0.bytes() + offset, sizeof base);
  // The low four bits are not part of the port address: 0xF041 gives 0xF040.
  return static_cast<std::uint16_t>(base & kSmbusBaseMask);
}

// Checks the request and translates it for SmbusTransaction. An unknown operation or a zero count
// returns before any port is touched. data must be writable and hold the operation's full length.
std::uint32_t SmbusExecute(std::uint16_t base, std::uint8_t operation, std::uint8_t address,
                           std::uint8_t command, bool pec, std::uint32_t *count, std::uint8_t *data) {
  OperationShape shape{};
  if (!ShapeOf(operation, &shape)) {
    return kSmbusUnsupportedOperation;
  }
  // A count of 40 becomes 32, while 0x100 becomes 0 and is refused below.
  std::uint32_t length = *count & kByteMask;  // the caller's count is a byte
  if (length > kSmbusMaximumBlock) {
    length = kSmbusMaximumBlock;
  }
  // Tested before the fixed length is applied, so byte and word operations also need a count other
  // than zero.
  if (length == 0) {
    return kStatusInvalidParameter;
  }
  if (shape.fixedCount != 0) {
    length = shape.fixedCount;
  }
  if (operation == kSmbusSendByte) {
    data[0] = command;
  }
  // Device address 0x50 becomes 0xA1 for a read and 0xA0 for a write; bit 7 of the address is
  // dropped.
  const std::uint8_t slaveAddress = static_cast<std::uint8_t>(((address & kAddressMask) << kAddressShift) |
                                                              (shape.read ? kAddressRead : 0));
  const std::uint32_t result =
      SmbusTransaction(base, slaveAddress, command, shape.protocol, pec, &length, data);
  // Only block operations report a length; for the others the caller's count stays as given.
  if (shape.protocol == kProtocolBlock) {
    *count = length;
  }
  return result;
}

// The data takes the place of the status's low 8 bits, also on failure, so a failure is recognised
// by bit 31 and not by comparing with a whole status code.
std::uint32_t SmbusReadByte(std::uint8_t address, std::uint8_t command) {
  std::uint8_t data[kByteLength] = {};
  const std::uint32_t status = Execute(kSmbusReadByte, address, command, kByteLength, data);
  return (status & kReadByteStatusMask) | data[0];
}

std::uint32_t SmbusWriteByte(std::uint8_t address, std::uint8_t command, std::uint32_t value) {
  std::uint8_t data[kByteLength] = {static_cast<std::uint8_t>(value)};
  return Execute(kSmbusWriteByte, address, command, kByteLength, data);
}

std::uint32_t SmbusReadWord(std::uint8_t address, std::uint8_t command) {
  std::uint8_t data[kWordLength] = {};
  const std::uint32_t status = Execute(kSmbusReadWord, address, command, kWordLength, data);
  // The low byte comes first: data of 0x34, 0x12 returns 0x1234 in the low 16 bits.
  return (status & kReadWordStatusMask) | std::uint32_t{data[1]} << kBitsPerByte | data[0];
}

std::uint32_t SmbusWriteWord(std::uint8_t address, std::uint8_t command, std::uint32_t value) {
  std::uint8_t data[kWordLength] = {static_cast<std::uint8_t>(value),
                                    static_cast<std::uint8_t>(value >> kBitsPerByte)};
  return Execute(kSmbusWriteWord, address, command, kWordLength, data);
}

// Reads length bytes in chunks of up to 31, raising the command by the bytes already read. A
// length of 70 asks for 31, 31 and 8 if the device fills each chunk. A length of 0 returns success
// without using the bus; after a failure the earlier chunks remain in buffer.
std::uint32_t SmbusReadBlock(std::uint8_t address, std::uint8_t command, std::uint32_t length,
                             std::uint8_t *buffer) {
  std::uint32_t result = kStatusSuccess;
  for (std::uint32_t done = 0; done < length;) {
    std::uint8_t chunk[kSmbusMaximumBlock] = {};
    std::uint32_t count = length - done > kBlockChunk ? kBlockChunk : length - done;
    const std::uint16_t base = KnownSmbusBase();
    if (base == 0) {
      return kStatusDeviceError;
    }
    const std::uint32_t asked = count;
    result = SmbusExecute(base, kSmbusReadBlock, address, static_cast<std::uint8_t>(command + done), false,
                          &count, chunk);
    // A chunk that failed ends the read with its error, whatever count the
    // device gave.
    if (result != kStatusSuccess) {
      break;
    }
    // The device may hold more than was asked for; only the bytes fetched
    // are copied, and the next chunk starts after them.
    const std::uint32_t fetched = count < asked ? count : asked;
    // Without this exit a device that answers with an empty block would keep the loop at the same
    // place for good.
    if (fetched == 0) {
      break;
    }
    std::memcpy(buffer + done, chunk, fetched);
    done += fetched;
  }
  return result;
}

// Splits the data into pieces of up to 31 bytes, each written at command plus the bytes already
// sent. The pieces go through a local buffer because SmbusExecute takes a writable pointer and the
// caller's data is const.
std::uint32_t SmbusWriteBlock(std::uint8_t address, std::uint8_t command, std::uint32_t length,
                              const std::uint8_t *buffer) {
  std::uint32_t result = kStatusSuccess;
  for (std::uint32_t done = 0; done < length;) {
    std::uint8_t chunk[kSmbusMaximumBlock] = {};
    std::uint32_t count = length - done > kBlockChunk ? kBlockChunk : length - done;
    std::memcpy(chunk, buffer + done, count);
    const std::uint16_t base = KnownSmbusBase();
    if (base == 0) {
      return kStatusDeviceError;
    }
    result = SmbusExecute(base, kSmbusWriteBlock, address, static_cast<std::uint8_t>(command + done), false,
                          &count, chunk);
    if (count == 0) {
      break;
    }
    done += count;
  }
  return result;
}
