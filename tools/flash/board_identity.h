// The board identification record of a 16 MB ROM image: the first
// "$BOOTEFI$" in its top megabyte, followed by the model, brand, project
// code and version the image was made for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavrin_flash {

struct BoardIdentity {
  std::string model;
  std::string brand;
  std::string project_code;
  std::string version;

  bool operator==(const BoardIdentity &) const = default;
};

// The record of the image, or none when its top megabyte has none.
std::optional<BoardIdentity> find_board_identity(std::span<const std::uint8_t> rom);

// Why an image must not be flashed on the board running `running`: made
// for another board, all zeros, or without a record; none when it fits.
std::optional<std::string> image_mismatch(std::span<const std::uint8_t> rom,
                                          const std::optional<BoardIdentity> &running);

}  // namespace tavrin_flash
