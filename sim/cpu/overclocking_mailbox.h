// The processor's overclocking mailbox, MSR 0x150. Software writes a
// command byte (bits 39..32), the domain (bits 47..40), a second parameter
// (bits 55..48) and a data word (bits 31..0) with the busy bit (63) set.
// The register then reads back as written, busy bit and all, for the
// configured number of reads; the read after those finds the command done:
// busy clear, the completion code in bits 39..32 (0 for success) and the
// answer in bits 31..0. A read command answers with the record it reads, a
// write command stores the data word and leaves it in place. Capability
// and V/F records are kept per domain; the global configuration and AVX
// ratio-offset words are the whole processor's, whatever the domain says.
// An unknown command, or a per-domain command for a domain the processor
// does not have, ends with a non-zero completion code and changes nothing.
// So does a command with a field the processor refuses, which is also
// logged as a fault: a second parameter other than 0 (each domain has one
// V/F record), a domain or second parameter on a whole-processor command,
// and a V/F record the domain cannot take: a new ratio where the domain
// offers no ratio overclocking or above its limit, a new voltage target or
// offset the domain does not offer.
// A write without the busy bit starts nothing; a write while a command is
// busy is lost and logged as a fault. Fault knobs keep the mailbox busy,
// make a command end with a chosen completion code, or make successive
// reads of a finished command differ.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/core/access_log.h"
#include "sim/cpu/msrs.h"
#include "sim/cpu/overclocking_mailbox_settings.h"

namespace sim {

constexpr std::uint32_t kOcMailboxMsr = 0x150;

// The register's fields.
constexpr std::uint64_t kOcMailboxBusy = 1ull << 63;
constexpr unsigned kOcCommandShift = 32;  // command on the way in, completion code on the way out
constexpr unsigned kOcDomainShift = 40;
constexpr unsigned kOcParam2Shift = 48;
constexpr std::uint64_t kOcByteMask = 0xFF;
constexpr std::uint64_t kOcDataMask = 0xFFFFFFFF;

// Commands.
constexpr std::uint8_t kOcReadCapability = 0x01;
constexpr std::uint8_t kOcReadVfRecord = 0x10;
constexpr std::uint8_t kOcWriteVfRecord = 0x11;
constexpr std::uint8_t kOcReadGlobalConfig = 0x14;
constexpr std::uint8_t kOcWriteGlobalConfig = 0x15;
constexpr std::uint8_t kOcReadAvxRatioOffset = 0x1A;
constexpr std::uint8_t kOcWriteAvxRatioOffset = 0x1B;

// Completion codes.
constexpr std::uint8_t kOcCompletionSuccess = 0x00;
constexpr std::uint8_t kOcCompletionUnknownCommand = 0x01;
constexpr std::uint8_t kOcCompletionUnsupportedDomain = 0x02;
constexpr std::uint8_t kOcCompletionInvalidParameter = 0x03;

// Which halves of the register change from one read of a finished command
// to the next: the data word is XORed with the read's number since the
// command ended, and the second parameter byte is replaced by it.
enum class OcReadBackDifference { kNone, kData, kCommand, kBoth };

class OverclockingMailbox : public MsrDevice {
 public:
  OverclockingMailbox(BoardMutex &mutex, AccessLog &log, const OcMailboxSettings &settings);

  std::uint64_t read(std::uint32_t index) override;
  void write(std::uint32_t index, std::uint64_t value) override;

  // True from a command's write until the read that finds it done, and while stuck.
  bool busy() const;
  // The domain's words; std::out_of_range for a domain the processor does not have.
  std::uint32_t capability(std::uint8_t domain) const;
  std::uint32_t vf_record(std::uint8_t domain) const;
  void set_vf_record(std::uint8_t domain, std::uint32_t record);
  std::uint32_t global_config() const;
  void set_global_config(std::uint32_t config);
  std::uint32_t avx_ratio_offset() const;
  void set_avx_ratio_offset(std::uint32_t offset);
  // The domains the processor has, by number.
  std::vector<std::uint8_t> domains() const;
  // Reads that find each later command still busy.
  void set_busy_reads(unsigned reads);

  // Fault knobs.
  // While set, the register reads busy and no command ends.
  void set_stuck_busy(bool stuck);
  // The command ends with this completion code and changes nothing; code 0
  // gives the command its own behaviour back.
  void force_completion(std::uint8_t command, std::uint8_t completion);
  void set_read_back_difference(OcReadBackDifference difference);

 private:
  struct Outcome {
    std::uint8_t completion;
    std::uint32_t data;
  };

  void end_command_if_due();
  void end_command();
  Outcome run(std::uint8_t command, std::uint8_t domain, std::uint8_t param2, std::uint32_t data);
  Outcome run_for_domain(std::uint8_t command, OcDomain &domain, std::uint32_t data);
  Outcome run_for_processor(std::uint8_t command, std::uint32_t data);
  // Logs the refusal as a fault; the data word stays as written.
  Outcome refuse(std::uint8_t command, const char *why, std::uint32_t data);
  std::uint64_t read_back();

  BoardMutex &mutex_;
  AccessLog &log_;
  std::map<std::uint8_t, OcDomain> domains_;
  std::uint32_t global_config_;
  std::uint32_t avx_ratio_offset_;
  unsigned busy_reads_;
  // The register as it reads: the command as written while it runs, its result after.
  std::uint64_t value_ = 0;
  bool running_ = false;
  unsigned busy_reads_left_ = 0;
  std::uint64_t reads_since_end_ = 0;
  // Faults.
  bool stuck_ = false;
  std::map<std::uint8_t, std::uint8_t> forced_completions_;
  OcReadBackDifference difference_ = OcReadBackDifference::kNone;
};

}  // namespace sim
