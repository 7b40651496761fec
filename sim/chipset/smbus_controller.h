// The chipset's SMBus host controller: 32 byte registers from its I/O base,
// run by polling. Reading host status when its in-use bit is clear sets the
// bit: that read takes the semaphore, and writing 0x40 releases it. The
// other status bits are write-1-to-clear too, except busy. Writing host
// control with its start bit runs a transfer on the device whose address
// the transmit-slave-address register holds: byte (send or receive),
// byte data, word data, or block. A block transfer moves one byte at a
// time: the controller raises byte done for each, and clearing byte done
// lets the next byte go, until the block's count is reached or the last
// byte bit stops a read; the transfer then ends with the interrupt bit.
// An address nobody answers ends in device error. Fault knobs make a
// device NAK, the bus fail, another agent hold the semaphore, or a
// transfer (every one, or those to one device) never end. Each transfer
// that ends is logged as a DeviceEvent with its device, register, value
// and result.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/chipset/smbus_register_file.h"
#include "sim/core/access_log.h"
#include "sim/core/clock.h"
#include "sim/core/ports.h"

namespace sim {

constexpr std::uint16_t kSmbusIoSize = 0x20;

// Registers, as offsets from the base.
constexpr std::uint8_t kSmbusHostStatus = 0x00;
constexpr std::uint8_t kSmbusHostControl = 0x02;
constexpr std::uint8_t kSmbusHostCommand = 0x03;
constexpr std::uint8_t kSmbusSlaveAddress = 0x04;  // 7-bit address in bits 7..1, bit 0 set to read
constexpr std::uint8_t kSmbusHostData0 = 0x05;     // the block count of a block transfer
constexpr std::uint8_t kSmbusHostData1 = 0x06;
constexpr std::uint8_t kSmbusBlockData = 0x07;
constexpr std::uint8_t kSmbusAuxControl = 0x0D;

// Host status bits.
constexpr std::uint8_t kSmbusBusy = 0x01;
constexpr std::uint8_t kSmbusInterrupt = 0x02;  // the transfer is done
constexpr std::uint8_t kSmbusDeviceError = 0x04;
constexpr std::uint8_t kSmbusBusError = 0x08;
constexpr std::uint8_t kSmbusFailed = 0x10;
constexpr std::uint8_t kSmbusInUse = 0x40;
constexpr std::uint8_t kSmbusByteDone = 0x80;

// Host control bits and protocols.
constexpr std::uint8_t kSmbusProtocolMask = 0x1C;
constexpr std::uint8_t kSmbusByteProtocol = 0x04;
constexpr std::uint8_t kSmbusByteDataProtocol = 0x08;
constexpr std::uint8_t kSmbusWordDataProtocol = 0x0C;
constexpr std::uint8_t kSmbusBlockProtocol = 0x14;
constexpr std::uint8_t kSmbusLastByte = 0x20;
constexpr std::uint8_t kSmbusStart = 0x40;

class SmbusController : public PortDevice {
 public:
  SmbusController(BoardMutex &mutex, AccessLog &log, Clock &clock, std::uint16_t base);

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override;

  std::uint16_t base() const { return base_; }
  // Puts a device on the bus at a 7-bit address, under the name the log gives it.
  void add_device(std::uint8_t address, std::string name, SmbusRegisterFile device);
  // The device at the address; std::out_of_range when there is none.
  SmbusRegisterFile &device(std::uint8_t address);
  // The addresses of the devices on the bus, lowest first.
  std::vector<std::uint8_t> addresses() const;
  std::uint8_t status() const;

  // Fault knobs.
  // The device at the address stops acknowledging (device error), or answers again.
  void set_naks(std::uint8_t address, bool naks);
  // While set, every transfer ends in a bus error.
  void set_bus_error(bool failing);
  // Another agent takes the semaphore, for `ticks` milliseconds or for good.
  void hold_semaphore(std::optional<std::uint64_t> ticks);
  // From now on every transfer started stays busy and never ends.
  void hang_transfers();
  // The next block transfer ends in a device error once `bytes` bytes have moved.
  void fail_next_block_after(std::size_t bytes);
  // A transfer to the address stays busy and never ends, or the device answers again.
  void set_silent(std::uint8_t address, bool silent);
  // What the scenario says of the device at the address.
  void set_answer(std::uint8_t address, SmbusDeviceAnswer answer);

 private:
  // A transfer between its start and its end, as it was started.
  struct Transfer {
    std::uint8_t address = 0;
    bool reading = false;
    std::uint8_t protocol = 0;
    std::uint8_t command = 0;
  };
  // A device on the bus.
  struct BusDevice {
    std::string name;
    SmbusRegisterFile registers;
  };

  // A block transfer between its start and its end.
  struct Block {
    bool read = false;
    std::uint8_t address = 0;
    std::uint8_t command = 0;
    std::vector<std::uint8_t> bytes{};  // what a read delivers
    std::size_t moved = 0;              // bytes delivered or sent so far
    std::size_t count = 0;
  };

  void write_status(std::uint8_t bits);
  void start();
  // Runs a transfer that is not a block; false when the protocol is none of them.
  bool run_short(SmbusRegisterFile &device, bool reading, std::uint8_t protocol);
  void start_block(SmbusRegisterFile &device, bool reading);
  void next_block_byte();
  void end_transfer(std::uint8_t result);
  // The line the log keeps of a transfer that ended with the result.
  std::string transfer_text(const Transfer &transfer, std::uint8_t result) const;

  BoardMutex &mutex_;
  AccessLog &log_;
  Clock &clock_;
  std::uint16_t base_;
  std::map<std::uint8_t, BusDevice> devices_;
  std::optional<Transfer> running_;
  std::uint8_t status_ = 0;
  std::uint8_t control_ = 0;
  std::uint8_t command_ = 0;
  std::uint8_t slave_address_ = 0;
  std::uint8_t data0_ = 0;
  std::uint8_t data1_ = 0;
  std::uint8_t block_data_ = 0;
  std::uint8_t aux_control_ = 0;
  std::optional<Block> block_;
  // Faults.
  std::set<std::uint8_t> naking_;
  std::set<std::uint8_t> silent_;
  bool bus_error_ = false;
  bool hanging_ = false;
  std::optional<std::size_t> block_fails_after_;
  // Counts the other agent's holds, so that a timer ends only its own.
  std::uint64_t foreign_hold_ = 0;
  bool foreign_holding_ = false;
};

}  // namespace sim
