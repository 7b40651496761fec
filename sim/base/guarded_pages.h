// Host memory between inaccessible pages, so that an access past either end
// of a run of bytes faults at once: the board's guarded mode gives every
// mapping such a view.
//
// A run of its own (anonymous) ends exactly where the inaccessible page
// begins. A view of a RAM block's memory file keeps the physical address's
// place within its page, so the block's own bytes share the first and the
// last page with the run; under AddressSanitizer those bytes are poisoned,
// so that there too the first access past the run is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sim {

// The host's page: what guarded runs and views are made of.
inline constexpr std::size_t kHostPageSize = 4096;

class GuardedPages {
 public:
  // Whether a use of hidden pages is reported: AddressSanitizer is there to
  // see it. Pages are kept hidden for later only then; otherwise they go
  // back to the system, so that a use of them faults.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kHiddenUseReported = true;
#elif defined(__has_feature)
  static constexpr bool kHiddenUseReported = __has_feature(address_sanitizer);
#else
  static constexpr bool kHiddenUseReported = false;
#endif

  // `length` zero-filled bytes that end where an inaccessible page begins:
  // a run put aside before over as many pages when there is one, else new.
  static std::unique_ptr<GuardedPages> anonymous(std::size_t length);
  // A run from anonymous() that its user is done with, hidden and kept for
  // a later one while few are kept and kHiddenUseReported.
  static void put_aside(std::unique_ptr<GuardedPages> run);
  // The bytes at [offset, offset + length) of a memory file, as every other
  // view of the file sees them; writes reach the file only when shared, and
  // are otherwise the view's own, lost when it goes.
  static std::unique_ptr<GuardedPages> of_file(int descriptor, std::uint64_t offset, std::size_t length,
                                               bool shared_writes);
  ~GuardedPages();
  GuardedPages(const GuardedPages &) = delete;
  GuardedPages &operator=(const GuardedPages &) = delete;

  std::uint8_t *data() const { return data_; }

  // A view put aside for later: under AddressSanitizer every byte of it is
  // poisoned until it is shown again, so that a use of the old run is
  // reported.
  void hide();
  // Shows the run of `length` bytes that starts `within` bytes into the
  // view's first page, in the same pages (which must hold it).
  void show(std::size_t within, std::size_t length);

 private:
  GuardedPages(std::uint8_t *reserved, std::size_t reserved_size, std::uint8_t *data, std::size_t length);
  void poison_edges();
  // A kept run of this reserved size, or null.
  static std::unique_ptr<GuardedPages> take_kept(std::size_t reserved_size);

  std::uint8_t *reserved_;
  std::size_t reserved_size_;
  std::uint8_t *data_;
  std::size_t length_;
};

}  // namespace sim
