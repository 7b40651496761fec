// Named blocks of bytes that two programs may change at once (the NVRAM's
// variables, the running state's registers): what one program changed is
// written into what the directory holds now, byte by byte, so that the
// other program's changes stay.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace sim {

template <typename Name>
using ByteBlocks = std::map<Name, std::vector<std::uint8_t>>;

// Writes into `into` the block's change from `before` to `after`: byte by
// byte where all three have the same size, else the whole block (or its
// removal).
template <typename Name>
void merge_block(const Name &name, const ByteBlocks<Name> &before, const ByteBlocks<Name> &after,
                 ByteBlocks<Name> &into) {
  const auto was = before.find(name);
  const auto now = after.find(name);
  const auto there = into.find(name);
  if (now == after.end()) {
    into.erase(name);
    return;
  }
  const bool same_sizes = was != before.end() && there != into.end() &&
                          was->second.size() == now->second.size() &&
                          there->second.size() == now->second.size();
  if (!same_sizes) {
    into[name] = now->second;
    return;
  }
  for (std::size_t at = 0; at < now->second.size(); ++at) {
    if (was->second[at] != now->second[at]) there->second[at] = now->second[at];
  }
}

// Every block's change from `before` to `after`, written into `into`.
template <typename Name>
void merge_blocks(const ByteBlocks<Name> &before, const ByteBlocks<Name> &after, ByteBlocks<Name> &into) {
  for (const auto &[name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end() || now->second != bytes) merge_block(name, before, after, into);
  }
  for (const auto &[name, bytes] : after) {
    if (!before.contains(name)) merge_block(name, before, after, into);
  }
}

}  // namespace sim
