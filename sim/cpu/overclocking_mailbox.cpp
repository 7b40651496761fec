#include "sim/cpu/overclocking_mailbox.h"

#include <sstream>
#include <stdexcept>

#include "sim/base/hex.h"
#include "sim/cpu/processor.h"

namespace sim {
namespace {

// A template so that const and non-const callers share one lookup and get a reference of matching
// constness. A missing domain throws here, whereas a command naming one ends with a completion
// code.
template <typename Domains>
auto &find_domain(Domains &domains, std::uint8_t number) {
  auto found = domains.find(number);
  if (found == domains.end()) throw std::out_of_range("the processor has no such overclocking domain");
  return found->second;
}

constexpr std::uint32_t kOcVfTargetFields = kOcVfTargetMask << kOcVfTargetShift | kOcVfTargetMode;
constexpr std::uint32_t kOcVfOffsetField = kOcVfOffsetMask << kOcVfOffsetShift;

// Why the domain refuses the V/F record, or null when it takes it.
const char *vf_record_refusal(const OcDomain &domain, std::uint32_t record) {
  const std::uint32_t changed = record ^ domain.vf_record;
  const std::uint32_t ratio = record & kOcVfRatioMask;
  if ((changed & kOcVfRatioMask) != 0) {
    if ((domain.capability & kOcRatioOcSupported) == 0)
      return "a ratio on a domain without ratio overclocking";
    if (ratio > (domain.capability & kOcMaxRatioLimitMask)) return "a ratio above the domain's limit";
  }
  if ((changed & kOcVfTargetFields) != 0 && (domain.capability & kOcVoltageTargetSupported) == 0) {
    return "a voltage target on a domain without voltage targets";
  }
  if ((changed & kOcVfOffsetField) != 0 && (domain.capability & kOcVoltageOffsetSupported) == 0) {
    return "a voltage offset on a domain without voltage offsets";
  }
  return nullptr;
}

}  // namespace

std::map<std::uint8_t, OcDomain> unlocked_desktop_oc_domains() {
  return oc_domains_for(ProcessorDescription{});
}

OverclockingMailbox::OverclockingMailbox(BoardMutex &mutex, AccessLog &log, const OcMailboxSettings &settings)
    : mutex_(mutex),
      log_(log),
      domains_(settings.domains),
      global_config_(settings.global_config),
      avx_ratio_offset_(settings.avx_ratio_offset),
      busy_reads_(settings.busy_reads) {}

std::uint64_t OverclockingMailbox::read(std::uint32_t) {
  BoardLock lock(mutex_);
  // Tested first, so a stuck mailbox neither counts down nor ends its command; once released, a
  // running command carries on from the count it had. The busy bit is added because a finished
  // result has it clear.
  if (stuck_) return value_ | kOcMailboxBusy;
  // With two busy reads configured, the first two reads count 2 down to 0 and return the command
  // as written, and the third ends it and returns the result. With none configured, the first read
  // already returns the result.
  end_command_if_due();
  if (running_) {
    --busy_reads_left_;
    return value_;
  }
  return read_back();
}

void OverclockingMailbox::write(std::uint32_t, std::uint64_t value) {
  BoardLock lock(mutex_);
  // A command whose busy reads are used up must end here too, or a write that follows it without a
  // read between would be lost. With no busy reads, two writes in a row both take effect.
  if (!stuck_) end_command_if_due();
  if (stuck_ || running_) {
    log_.add(Fault{"write to the overclocking mailbox while it is busy"});
    return;
  }
  if ((value & kOcMailboxBusy) == 0) return;
  value_ = value;
  running_ = true;
  // The count is copied at the start, so a later change of the setting leaves the running command
  // alone.
  busy_reads_left_ = busy_reads_;
}

// A command ends once its busy reads are used up.
void OverclockingMailbox::end_command_if_due() {
  if (running_ && busy_reads_left_ == 0) end_command();
}

void OverclockingMailbox::end_command() {
  const auto command = static_cast<std::uint8_t>(value_ >> kOcCommandShift & kOcByteMask);
  const auto domain = static_cast<std::uint8_t>(value_ >> kOcDomainShift & kOcByteMask);
  const auto param2 = static_cast<std::uint8_t>(value_ >> kOcParam2Shift & kOcByteMask);
  const auto data = static_cast<std::uint32_t>(value_ & kOcDataMask);
  const auto forced = forced_completions_.find(command);
  const Outcome outcome = forced != forced_completions_.end() ? Outcome{forced->second, data}
                                                              : run(command, domain, param2, data);
  const std::uint64_t kept = value_ & ~kOcMailboxBusy & ~(kOcByteMask << kOcCommandShift) & ~kOcDataMask;
  value_ = kept | std::uint64_t{outcome.completion} << kOcCommandShift | outcome.data;
  running_ = false;
  reads_since_end_ = 0;
}

OverclockingMailbox::Outcome OverclockingMailbox::run(std::uint8_t command, std::uint8_t domain,
                                                      std::uint8_t param2, std::uint32_t data) {
  switch (command) {
    case kOcReadCapability:
    case kOcReadVfRecord:
    case kOcWriteVfRecord: {
      auto found = domains_.find(domain);
      if (found == domains_.end()) return {kOcCompletionUnsupportedDomain, data};
      if (param2 != 0) return refuse(command, "a second parameter other than 0", data);
      return run_for_domain(command, found->second, data);
    }
    case kOcReadGlobalConfig:
    case kOcWriteGlobalConfig:
    case kOcReadAvxRatioOffset:
    case kOcWriteAvxRatioOffset:
      if (domain != 0 || param2 != 0) return refuse(command, "parameters on a whole-processor command", data);
      return run_for_processor(command, data);
    default:
      return {kOcCompletionUnknownCommand, data};
  }
}

OverclockingMailbox::Outcome OverclockingMailbox::run_for_processor(std::uint8_t command,
                                                                    std::uint32_t data) {
  switch (command) {
    case kOcReadGlobalConfig:
      return {kOcCompletionSuccess, global_config_};
    case kOcWriteGlobalConfig:
      global_config_ = data;
      return {kOcCompletionSuccess, data};
    case kOcReadAvxRatioOffset:
      return {kOcCompletionSuccess, avx_ratio_offset_};
    default:
      avx_ratio_offset_ = data;
      return {kOcCompletionSuccess, data};
  }
}

OverclockingMailbox::Outcome OverclockingMailbox::run_for_domain(std::uint8_t command, OcDomain &domain,
                                                                 std::uint32_t data) {
  switch (command) {
    case kOcReadCapability:
      return {kOcCompletionSuccess, domain.capability};
    case kOcReadVfRecord:
      return {kOcCompletionSuccess, domain.vf_record};
    default:
      if (const char *refusal = vf_record_refusal(domain, data)) return refuse(command, refusal, data);
      domain.vf_record = data;
      return {kOcCompletionSuccess, data};
  }
}

OverclockingMailbox::Outcome OverclockingMailbox::refuse(std::uint8_t command, const char *why,
                                                         std::uint32_t data) {
  std::ostringstream what;
  what << "overclocking mailbox command " << Hex{command} << " refused: " << why;
  log_.add(Fault{what.str()});
  return {kOcCompletionInvalidParameter, data};
}

std::uint64_t OverclockingMailbox::read_back() {
  // The first read after completion has number 0, so data 0x10 reads as 0x10, then 0x11, then 0x12
  // when the data is to differ. The count advances even with no difference chosen, and in the
  // parameter byte it wraps after 255.
  const std::uint64_t number = reads_since_end_++;
  std::uint64_t value = value_;
  const bool data_differs =
      difference_ == OcReadBackDifference::kData || difference_ == OcReadBackDifference::kBoth;
  const bool command_differs =
      difference_ == OcReadBackDifference::kCommand || difference_ == OcReadBackDifference::kBoth;
  if (data_differs) value ^= number & kOcDataMask;
  if (command_differs) {
    value = (value & ~(kOcByteMask << kOcParam2Shift)) | (number & kOcByteMask) << kOcParam2Shift;
  }
  return value;
}

bool OverclockingMailbox::busy() const {
  BoardLock lock(mutex_);
  // Asking does not end a due command, so this stays true with the count at zero until the
  // register is next accessed.
  return stuck_ || running_;
}

std::uint32_t OverclockingMailbox::capability(std::uint8_t number) const {
  BoardLock lock(mutex_);
  return find_domain(domains_, number).capability;
}

std::uint32_t OverclockingMailbox::vf_record(std::uint8_t number) const {
  BoardLock lock(mutex_);
  return find_domain(domains_, number).vf_record;
}

void OverclockingMailbox::set_vf_record(std::uint8_t number, std::uint32_t record) {
  BoardLock lock(mutex_);
  find_domain(domains_, number).vf_record = record;
}

std::uint32_t OverclockingMailbox::global_config() const {
  BoardLock lock(mutex_);
  return global_config_;
}

void OverclockingMailbox::set_global_config(std::uint32_t config) {
  BoardLock lock(mutex_);
  global_config_ = config;
}

std::uint32_t OverclockingMailbox::avx_ratio_offset() const {
  BoardLock lock(mutex_);
  return avx_ratio_offset_;
}

void OverclockingMailbox::set_avx_ratio_offset(std::uint32_t offset) {
  BoardLock lock(mutex_);
  avx_ratio_offset_ = offset;
}

std::vector<std::uint8_t> OverclockingMailbox::domains() const {
  BoardLock lock(mutex_);
  std::vector<std::uint8_t> numbers;
  for (const auto &[number, domain] : domains_) numbers.push_back(number);
  return numbers;
}

void OverclockingMailbox::set_busy_reads(unsigned reads) {
  BoardLock lock(mutex_);
  busy_reads_ = reads;
}

void OverclockingMailbox::set_stuck_busy(bool stuck) {
  BoardLock lock(mutex_);
  stuck_ = stuck;
}

void OverclockingMailbox::force_completion(std::uint8_t command, std::uint8_t completion) {
  BoardLock lock(mutex_);
  if (completion == kOcCompletionSuccess) {
    forced_completions_.erase(command);
  } else {
    forced_completions_[command] = completion;
  }
}

void OverclockingMailbox::set_read_back_difference(OcReadBackDifference difference) {
  BoardLock lock(mutex_);
  difference_ = difference;
}

}  // namespace sim
