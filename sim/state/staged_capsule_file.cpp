/*
 * Lays a staged capsule out as a fixed head and the capsule's bytes, and reads such a file back
 * from a board directory. Both directions use the same field offsets. Reading checks the size and
 * magic, then the version, the method and the length, and last the capsule itself; each refusal
 * goes through refuse, which names the file and the offset. Writing only makes the bytes and
 * leaves saving them to the caller.
 */
#include "sim/state/staged_capsule_file.h"

#include <optional>
#include <span>

#include "sim/base/byte_words.h"
#include "sim/state/board_directory.h"
#include "sim/state/file_io.h"

namespace sim {
namespace {

constexpr std::string_view kMagic = "TVSTAGED";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kVersionField = 8;
constexpr std::size_t kFlagsField = 12;
constexpr std::size_t kMethodField = 16;
constexpr std::size_t kLengthField = 20;
constexpr std::size_t kHeadSize = 24;
// The head gives the method 32 bits, the result keeps 8. The limit makes the narrowing at the end
// lossless: 0x100 is refused instead of turning into 0.
constexpr std::uint32_t kLargestMethod = 0xFF;

[[noreturn]] void refuse(const std::filesystem::path &file, std::size_t offset, const std::string &what) {
  throw BoardStateError(file.string() + ": offset " + std::to_string(offset) + ": " + what);
}

}  // namespace

std::string staged_capsule_bytes(const StagedCapsule &staged) {
  std::string bytes(kHeadSize + staged.capsule.size(), '\0');
  const std::span head(reinterpret_cast<std::uint8_t *>(bytes.data()), kHeadSize);
  put_text(head, 0, kMagic);
  write_le(head, kVersionField, kVersion);
  write_le(head, kFlagsField, staged.flags);
  write_le(head, kMethodField, std::uint32_t{staged.method});
  write_le(head, kLengthField, static_cast<std::uint32_t>(staged.capsule.size()));
  std::copy(staged.capsule.begin(), staged.capsule.end(), bytes.begin() + kHeadSize);
  return bytes;
}

std::shared_ptr<const StagedCapsule> read_staged_capsule(const std::filesystem::path &directory) {
  const std::filesystem::path file = directory / kStagedCapsuleFileName;
  const std::optional<std::string> text = read_file_if_present(file);
  if (!text) return nullptr;
  const std::span bytes(reinterpret_cast<const std::uint8_t *>(text->data()), text->size());
  // The size is tested first because std::equal reads eight bytes without looking for the end of
  // the file. It also keeps every field read below inside the head.
  if (bytes.size() < kHeadSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
    refuse(file, 0, "not a staged capsule (it starts with \"" + std::string(kMagic) + "\")");
  const auto version = read_le<std::uint32_t>(bytes, kVersionField);
  if (version != kVersion)
    refuse(file, kVersionField,
           "version " + std::to_string(version) + ", not " + std::to_string(kVersion) +
               ", the version this board reads");
  const auto method = read_le<std::uint32_t>(bytes, kMethodField);
  if (method > kLargestMethod) refuse(file, kMethodField, "flash method " + std::to_string(method));
  const auto length = read_le<std::uint32_t>(bytes, kLengthField);
  // The subtraction cannot wrap, as the file holds at least a head by now. A file of 1024 bytes
  // must state 1000; one cut short or with bytes after the capsule fails alike.
  if (length != bytes.size() - kHeadSize)
    refuse(file, kLengthField,
           "the capsule is " + std::to_string(length) + " bytes, the file holds " +
               std::to_string(bytes.size() - kHeadSize) + " after its head");
  const std::span capsule = bytes.subspan(kHeadSize);
  std::size_t offset = 0;
  // The fault's offset counts from the capsule's start, so the head is added to give the place in
  // the file: a fault at 16 is reported at 40.
  if (std::optional<std::string> fault = staged_capsule_fault(capsule, &offset))
    refuse(file, kHeadSize + offset, *fault);
  return std::make_shared<const StagedCapsule>(StagedCapsule{{capsule.begin(), capsule.end()},
                                                             read_le<std::uint32_t>(bytes, kFlagsField),
                                                             static_cast<std::uint8_t>(method)});
}

}  // namespace sim
