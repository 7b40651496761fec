#include "tools/flash/board_identity.h"

#include <algorithm>
#include <cstring>

#include "sim/firmware/firmware_image.h"

namespace tavrin_flash {
namespace {

constexpr std::size_t kTopMegabyte = 0xF00000;
constexpr std::size_t kTextFieldLength = 32;

std::string text_at(std::span<const std::uint8_t> record, std::size_t offset, std::size_t longest) {
  const auto *start = reinterpret_cast<const char *>(record.data()) + offset;
  return {start, strnlen(start, std::min(longest, record.size() - offset))};
}

std::string difference(std::string_view field, const std::string &image, const std::string &board) {
  return "the image is for another board: its " + std::string(field) + " is '" + image +
         "', this board's is '" + board + "'";
}

}  // namespace

std::optional<BoardIdentity> find_board_identity(std::span<const std::uint8_t> rom) {
  if (rom.size() <= kTopMegabyte) return std::nullopt;
  const auto top = rom.subspan(kTopMegabyte);
  // The text search looks for the marker's first byte with the C library's
  // scan, fast over the megabyte it walks.
  const std::string_view text(reinterpret_cast<const char *>(top.data()), top.size());
  const auto marker =
      top.begin() + static_cast<std::ptrdiff_t>(std::min(text.find(sim::kBoardIdMarker), text.size()));
  if (top.end() - marker < static_cast<std::ptrdiff_t>(sim::kBoardIdRecordSize)) return std::nullopt;
  const auto record = top.subspan(static_cast<std::size_t>(marker - top.begin()), sim::kBoardIdRecordSize);
  return BoardIdentity{text_at(record, sim::kBoardIdModelOffset, kTextFieldLength),
                       text_at(record, sim::kBoardIdBrandOffset, kTextFieldLength),
                       text_at(record, sim::kBoardIdProjectOffset, sim::kBoardProjectCode.size()),
                       text_at(record, sim::kBoardIdVersionOffset, kTextFieldLength)};
}

std::optional<std::string> image_mismatch(std::span<const std::uint8_t> rom,
                                          const std::optional<BoardIdentity> &running) {
  if (std::ranges::all_of(rom, [](std::uint8_t byte) { return byte == 0; }))
    return "the ROM image is all zeros";
  const std::optional<BoardIdentity> image = find_board_identity(rom);
  if (!image) return "the image has no board identification record";
  if (!running) return "the running firmware has no board identification record to compare the image with";
  if (image->model != running->model) return difference("model", image->model, running->model);
  if (image->brand != running->brand) return difference("brand", image->brand, running->brand);
  if (image->project_code != running->project_code)
    return difference("project code", image->project_code, running->project_code);
  return std::nullopt;
}

}  // namespace tavrin_flash
