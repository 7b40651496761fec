// The ID|NAME operand of the commands that work on one item.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "contract/host_api.h"
#include "host/catalogue.h"

namespace tool {

constexpr std::string_view kItemOperandHelp =
    "ID is an ITEM_ID of eight hex digits, with or without 0x, in either case;\n"
    "anything else is taken as an item's name, in any letter case; a name that\n"
    "several items share is refused with their ITEM_IDs, of which one is given.\n";

// The ITEM_ID that the operand spells, or nothing when it is not eight hex
// digits (optionally after 0x or 0X).
std::optional<ITEM_ID> parse_item_id(std::string_view operand);

// The catalogue position of the item that the operand names, by ITEM_ID or by
// name (name_match.h): the items of exactly that name, else those that
// differ from it only in letter case. Throws ValueError, listing each
// ITEM_ID with its name and kind, when the name fits more than one item,
// and host::ItemNotFound, whose message names the closest names when there
// are any, when it fits none.
std::size_t find_item(const host::Catalogue &catalogue, std::string_view operand);

}  // namespace tool
