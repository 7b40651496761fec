/*
 * Runs SMBus transfers in response to port writes, against register files held by address. A host
 * control write with the start bit enters start(), which applies the faults, then finishes a short
 * transfer within that same write or opens a block. A block then advances from write_status(), one
 * byte each time software clears byte done. Every transfer that ends does so through
 * end_transfer(), which swaps busy for a result bit and logs it; a hung or silent one stays busy.
 */
#include "sim/chipset/smbus_controller.h"

#include <stdexcept>
#include <utility>

#include "sim/base/byte_words.h"
#include "sim/base/hex.h"

namespace sim {

namespace {

// Codes other than the four named are all logged as quick, and run_short() refuses them.
std::string protocol_name(std::uint8_t protocol) {
  switch (protocol) {
    case kSmbusByteProtocol:
      return "byte";
    case kSmbusByteDataProtocol:
      return "byte data";
    case kSmbusWordDataProtocol:
      return "word data";
    case kSmbusBlockProtocol:
      return "block";
    default:
      return "quick";
  }
}

// Matches the whole byte, so it must be given a single result bit and not the full status.
std::string result_text(std::uint8_t result) {
  switch (result) {
    case kSmbusInterrupt:
      return "ok";
    case kSmbusDeviceError:
      return "device error";
    case kSmbusBusError:
      return "bus error";
    default:
      return "failed";
  }
}

bool carries_data(std::uint8_t protocol) {
  return protocol == kSmbusByteProtocol || protocol == kSmbusByteDataProtocol ||
         protocol == kSmbusWordDataProtocol;
}

}  // namespace

SmbusController::SmbusController(BoardMutex &mutex, AccessLog &log, Clock &clock, std::uint16_t base)
    : mutex_(mutex), log_(log), clock_(clock), base_(base) {}

std::uint32_t SmbusController::read(std::uint16_t port, std::uint8_t) {
  BoardLock lock(mutex_);
  switch (port - base_) {
    case kSmbusHostStatus: {
      // Copied before the bit is set, so the caller that takes the semaphore sees it free: from
      // 0x00, a first read returns 0x00 and the next 0x40.
      const std::uint8_t status = status_;
      status_ |= kSmbusInUse;  // the read that finds the semaphore free takes it
      return status;
    }
    case kSmbusHostControl:
      return control_;
    case kSmbusHostCommand:
      return command_;
    case kSmbusSlaveAddress:
      return slave_address_;
    case kSmbusHostData0:
      return data0_;
    case kSmbusHostData1:
      return data1_;
    case kSmbusBlockData:
      return block_data_;
    case kSmbusAuxControl:
      return aux_control_;
    default:
      return 0;
  }
}

void SmbusController::write(std::uint16_t port, std::uint32_t value, std::uint8_t) {
  BoardLock lock(mutex_);
  // The registers are one byte wide, so only the low byte counts, whatever the access size.
  const auto byte = static_cast<std::uint8_t>(value);
  switch (port - base_) {
    case kSmbusHostStatus:
      write_status(byte);
      break;
    case kSmbusHostControl:
      // Stored before start(), which takes the protocol from it, and without the start bit, which
      // therefore reads back as 0. A write during a block still lands here, which is how software
      // sets the last-byte bit midway.
      control_ = byte & ~kSmbusStart;
      if (byte & kSmbusStart) start();
      break;
    case kSmbusHostCommand:
      command_ = byte;
      break;
    case kSmbusSlaveAddress:
      slave_address_ = byte;
      break;
    case kSmbusHostData0:
      data0_ = byte;
      break;
    case kSmbusHostData1:
      data1_ = byte;
      break;
    case kSmbusBlockData:
      block_data_ = byte;
      break;
    case kSmbusAuxControl:
      aux_control_ = byte;
      break;
    default:
      break;
  }
}

void SmbusController::write_status(std::uint8_t bits) {
  // Worked out before the status changes: writing 0x80 moves a block on only if byte done was
  // really set.
  const bool byte_done_cleared = (bits & status_ & kSmbusByteDone) != 0;
  // Releasing the semaphore also ends another agent's hold, so its timer cannot later clear a
  // semaphore taken since.
  if (bits & kSmbusInUse) foreign_holding_ = false;
  // With status 0xC1, writing 0x80 leaves 0x41 and writing 0xFF leaves 0x01, as busy is masked out
  // of the clear.
  status_ &= static_cast<std::uint8_t>(~(bits & ~kSmbusBusy));
  // Comes after the clear because the next byte raises byte done again, and clearing later would
  // wipe that out.
  if (byte_done_cleared && block_) next_block_byte();
}

void SmbusController::start() {
  // A start during a transfer is ignored. Busy cannot be written away, so after a transfer that
  // never ends no other can start.
  if (status_ & kSmbusBusy) return;
  status_ |= kSmbusBusy;
  // A register value of 0xA1 means address 0x50, reading.
  const std::uint8_t address = slave_address_ >> 1;
  const bool reading = (slave_address_ & 1) != 0;
  const std::uint8_t protocol = control_ & kSmbusProtocolMask;
  // Set before any path to end_transfer(), which dereferences it. The copy keeps the log right
  // when software rewrites the address or command register during a block.
  running_ = Transfer{.address = address, .reading = reading, .protocol = protocol, .command = command_};
  // The order ranks the faults: a hang wins over a bus error, that over silence, and silence over
  // a missing or NAKing device. A silent address hangs even with no device there.
  if (hanging_) return;
  if (bus_error_) return end_transfer(kSmbusBusError);
  if (silent_.contains(address)) return;
  auto found = devices_.find(address);
  if (found == devices_.end() || naking_.contains(address)) return end_transfer(kSmbusDeviceError);
  if (protocol == kSmbusBlockProtocol) return start_block(found->second.registers, reading);
  end_transfer(run_short(found->second.registers, reading, protocol) ? kSmbusInterrupt : kSmbusDeviceError);
}

bool SmbusController::run_short(SmbusRegisterFile &device, bool reading, std::uint8_t protocol) {
  // Wraps in 8 bits: a word at command 0xFF has its second byte in register 0x00.
  const auto next_command = static_cast<std::uint8_t>(command_ + 1);
  switch (protocol) {
    case kSmbusByteProtocol:
      if (reading) {
        data0_ = device.receive_byte();
      } else {
        // A send byte has no separate data: the byte sent is the command register itself.
        device.send_byte(command_);
      }
      return true;
    case kSmbusByteDataProtocol:
      if (reading) {
        data0_ = device.read_byte(command_);
      } else {
        device.write_byte(command_, data0_);
      }
      return true;
    case kSmbusWordDataProtocol:
      if (reading) {
        data0_ = device.read_byte(command_);
        data1_ = device.read_byte(next_command);
      } else {
        device.write_byte(command_, data0_);
        device.write_byte(next_command, data1_);
      }
      return true;
    default:
      return false;
  }
}

void SmbusController::start_block(SmbusRegisterFile &device, bool reading) {
  Block block{
      .read = reading, .address = static_cast<std::uint8_t>(slave_address_ >> 1), .command = command_};
  if (reading) {
    // The whole block is fetched at the start, so later changes to the device's registers do not
    // reach a read under way.
    block.bytes = device.read_block(command_);
    block.count = block.bytes.size();
    data0_ = static_cast<std::uint8_t>(block.count);
  } else {
    block.count = data0_;
    // A write must announce 1 to 32 bytes; otherwise it ends before any byte moves.
    if (block.count == 0 || block.count > kSmbusBlockMax) return end_transfer(kSmbusDeviceError);
  }
  block_ = std::move(block);
  // The first byte moves at once, so a write needs its first byte in the block data register
  // before the start bit is written.
  next_block_byte();
}

// Moves the block's next byte and raises byte done, or ends the block when
// its count is reached or a read has been told its last byte has come.
void SmbusController::next_block_byte() {
  Block &block = *block_;
  // The bit is looked at only after a byte has moved, so a read started with it set still delivers
  // one byte.
  const bool last_byte_read = block.read && block.moved > 0 && (control_ & kSmbusLastByte) != 0;
  // The end comes one clear after the last byte: with a count of 2, the start moves the first
  // byte, one clear the second, and the next clear ends the block. end_transfer() destroys what
  // block refers to, hence the immediate return.
  if (block.moved == block.count || last_byte_read) return end_transfer(kSmbusInterrupt);
  // An unset fault equals no count, and 0 fails before the first byte. It fires once; a block that
  // ends earlier leaves it armed for a later one.
  if (block_fails_after_ == block.moved) {
    block_fails_after_.reset();
    return end_transfer(kSmbusDeviceError);
  }
  if (block.read) {
    block_data_ = block.bytes[block.moved];
  } else {
    devices_.at(block.address)
        .registers.write_byte(static_cast<std::uint8_t>(block.command + block.moved), block_data_);
  }
  ++block.moved;
  status_ |= kSmbusByteDone;
}

void SmbusController::end_transfer(std::uint8_t result) {
  // Result bits of earlier transfers stay set until software clears them.
  status_ = static_cast<std::uint8_t>((status_ & ~kSmbusBusy) | result);
  block_.reset();
  // Must precede the reset of running_, which the text is built from.
  log_.add(DeviceEvent{"smbus", transfer_text(*running_, result)});
  running_.reset();
}

// A read's value is its answer, when it had one; a write's what it sent.
std::string SmbusController::transfer_text(const Transfer &transfer, std::uint8_t result) const {
  const auto device = devices_.find(transfer.address);
  std::string text = "transaction " + std::string(transfer.reading ? "read " : "write ") +
                     protocol_name(transfer.protocol) + " address " + hex(transfer.address) +
                     (device == devices_.end() ? "" : " (" + device->second.name + ")") + " register " +
                     hex(transfer.command);
  if (carries_data(transfer.protocol) && (result == kSmbusInterrupt || !transfer.reading)) {
    // Data0 is the low byte: 0x34 with data1 0x12 is logged as the word 1234.
    text += transfer.protocol == kSmbusWordDataProtocol ? " value " + hex(data0_ | data1_ << kBitsPerByte, 4)
                                                        : " value " + hex(data0_);
  }
  return text + ": " + result_text(result);
}

void SmbusController::fail_next_block_after(std::size_t bytes) {
  BoardLock lock(mutex_);
  block_fails_after_ = bytes;
}

void SmbusController::add_device(std::uint8_t address, std::string name, SmbusRegisterFile device) {
  BoardLock lock(mutex_);
  // A second device at the same address replaces the first.
  devices_.insert_or_assign(address, BusDevice{std::move(name), std::move(device)});
}

std::vector<std::uint8_t> SmbusController::addresses() const {
  BoardLock lock(mutex_);
  std::vector<std::uint8_t> found;
  for (const auto &[address, device] : devices_) found.push_back(address);
  return found;
}

// The lock covers only the lookup. The reference stays valid afterwards because map entries do not
// move and no method erases one.
SmbusRegisterFile &SmbusController::device(std::uint8_t address) {
  BoardLock lock(mutex_);
  auto found = devices_.find(address);
  if (found == devices_.end()) throw std::out_of_range("no SMBus device at that address");
  return found->second.registers;
}

// Unlike a port read of host status, this does not take the semaphore.
std::uint8_t SmbusController::status() const {
  BoardLock lock(mutex_);
  return status_;
}

void SmbusController::set_naks(std::uint8_t address, bool naks) {
  BoardLock lock(mutex_);
  if (naks) {
    naking_.insert(address);
  } else {
    naking_.erase(address);
  }
}

void SmbusController::set_bus_error(bool failing) {
  BoardLock lock(mutex_);
  bus_error_ = failing;
}

void SmbusController::hold_semaphore(std::optional<std::uint64_t> ticks) {
  BoardLock lock(mutex_);
  status_ |= kSmbusInUse;
  foreign_holding_ = true;
  // Numbers this hold. If a hold of 100 ticks is followed by one of 500, the first timer finds
  // number 2 instead of 1 and leaves the semaphore alone.
  const std::uint64_t hold = ++foreign_hold_;
  if (!ticks) return;
  clock_.after(*ticks, [this, hold] {
    if (!foreign_holding_ || foreign_hold_ != hold) return;
    foreign_holding_ = false;
    status_ &= static_cast<std::uint8_t>(~kSmbusInUse);
  });
}

void SmbusController::hang_transfers() {
  BoardLock lock(mutex_);
  // Checked only in start(), so a block already under way can still finish.
  hanging_ = true;
}

void SmbusController::set_silent(std::uint8_t address, bool silent) {
  BoardLock lock(mutex_);
  if (silent) {
    silent_.insert(address);
  } else {
    silent_.erase(address);
  }
}

// Sets both faults each time, so the new answer replaces the old one and kAnswers clears both.
// Each call takes the lock itself.
void SmbusController::set_answer(std::uint8_t address, SmbusDeviceAnswer answer) {
  set_naks(address, answer == SmbusDeviceAnswer::kDeviceError);
  set_silent(address, answer == SmbusDeviceAnswer::kNoAnswer);
}

}  // namespace sim
