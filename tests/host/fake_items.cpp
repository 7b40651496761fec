/*
 * Supplies three items with known contents, so that tests can compare what the catalogue returns
 * with what was registered. The descriptors are constant, and describe copies them out. Only the
 * list setting has state, in core_mode: its write handler stores value and request there, and its
 * read handler returns the value. register_items must run before each use, because it clears the
 * catalogue and resets that state.
 */
#include "fake_items.h"

#include "host/catalogue.h"

namespace fake {

namespace {

constexpr std::array<const char *, 3> kCoreModeLabels{"Auto", nullptr, "Manual"};

}  // namespace

// The list setting fills every word, so that a describe that drops one shows.
const std::array<ITEM_INFO, 3> kDescriptors{{
    {.id = 0x000600A0, .name = nullptr, .flags = ITEM_FLAG_READ_ONLY},
    {.id = 0x00060001, .name = "Item flag", .flags = ITEM_FLAG_READ_ONLY},
    {.id = 0x03080002,
     .name = "Core Mode",
     .flags = ITEM_FLAG_ATTRIBUTE27,
     .default_value = 2,
     .minimum = 0x02FFFC19,
     .step = 3,
     .count = 3,
     .labels = kCoreModeLabels.data(),
     .low_limit = -5,
     .high_limit = 90},
}};

SettingState core_mode;

namespace {

// Register takes plain function pointers with no context argument, so each descriptor index needs
// a function of its own.
template <std::size_t N>
void describe(ITEM_INFO *info) {
  *info = kDescriptors[N];
}

ITEM_STATUS *not_implemented(ITEM_STATUS *record) {
  record->status = STS_NOT_IMPLEMENTED;
  return record;
}

ITEM_STATUS *read_nameless(ITEM_STATUS *record) {
  record->status = STS_SUCCESS;
  record->value = 0;
  return record;
}

ITEM_STATUS *read_item_flag(ITEM_STATUS *record) {
  record->status = STS_SUCCESS;
  record->value = kItemFlagValue;
  return record;
}

ITEM_STATUS *read_core_mode(ITEM_STATUS *record) {
  record->value = core_mode.value;
  // The default bit follows from the value alone: writing 2 back makes the setting report its
  // default again.
  record->status =
      record->value == kDescriptors[kCoreMode].default_value ? STS_SUCCESS | STS_DEFAULT : STS_SUCCESS;
  return record;
}

ITEM_STATUS *write_core_mode(ITEM_STATUS *record) {
  core_mode.value = record->value;
  core_mode.request = record->request;
  ++core_mode.writes;
  record->status = STS_SUCCESS;
  return record;
}

}  // namespace

void register_items() {
  host::Catalogue::instance().clear();
  core_mode.value = kDescriptors[kCoreMode].default_value;
  core_mode.request = 0;
  core_mode.writes = 0;
  // The order of these calls decides the positions, so it must match kNameless, kItemFlag and
  // kCoreMode.
  Register(describe<kNameless>, read_nameless, not_implemented);
  Register(describe<kItemFlag>, read_item_flag, not_implemented);
  Register(describe<kCoreMode>, read_core_mode, write_core_mode);
}

}  // namespace fake
