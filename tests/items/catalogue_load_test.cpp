// The item library as it loads on the default board: what the host
// receives, in which order, and what each item answers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "host/item_text.h"
#include "sim/chipset/smbus_controller.h"
#include "tests/items/catalogue_table.h"
#include "tests/items/loaded_library.h"

namespace {

// Compares what the loaded library hands the host with tables written out here: registration
// order, trace lines, descriptions and the answers of constant items. The order comes from the
// visible catalogue; leaving out the hidden item gives the registrations, and adding the
// constructors' lines gives the full load trace. Both are compared as whole lists, so an extra,
// missing or misplaced entry fails. A few id predicates mark the group headers and the items whose
// callbacks trace, which other checks treat differently.
struct ExpectedItem {
  ITEM_ID id;
  const char *name;  // null for nameless items
  std::int32_t value;
  std::int32_t step;
  std::int32_t count;
};

// Group 0x00 and the group headers: the catalogue's constants.
const std::vector<ExpectedItem> kConstantItems = {
    {0x000600A0, nullptr, 0, 0, 0},
    {0x00060001, "Item flag", 64, 0, 0},
    {0x00060008, "Item capability", 0, 0, 0},
    {0x00060009, "Item control", 0, 0, 0},
    {0x00070005, "New CPU Installed", 0, 1, 2},
    {0x0006000C, nullptr, 0, 0, 0},
    {0x030600A0, nullptr, 0, 0, 0},
    {0x040600A0, nullptr, 23, 0, 0},
    {0x060600A0, nullptr, 3, 0, 0},
    {0x090600A0, nullptr, 1, 0, 0},
    {0x0B0600A0, nullptr, 3, 0, 0},
    {0x0E0600A0, nullptr, 3, 0, 0},
    {0x100600A0, nullptr, 0, 0, 0},
    {0x110600A0, nullptr, 0, 0, 0},
};

// Every visible-item step in chain order.
const std::vector<ITEM_ID> kBuildOrder = [] {
  std::vector<ITEM_ID> ids;
  for (const CatalogueEntry &entry : kVisibleCatalogue) ids.push_back(entry.id);
  return ids;
}();

// The board's voltage mode byte is 0, under which the regulator's core
// voltage item hides itself.
const std::set<ITEM_ID> kHiddenOnThisBoard = {0x03020012};

// Filters the build order without sorting it, so the remaining items keep their chain positions.
std::vector<ITEM_ID> RegistrationOrder() {
  std::vector<ITEM_ID> ids;
  for (const ITEM_ID id : kBuildOrder)
    if (!kHiddenOnThisBoard.contains(id)) ids.push_back(id);
  return ids;
}

// Built during static initialisation, so it has to stay below the build order and the hidden set:
// within one source file such objects are initialised from top to bottom.
const std::vector<ITEM_ID> kRegistrationOrder = RegistrationOrder();

// What the regulator items trace while they find the graphics and the board variant.
const std::vector<std::string> kGraphicsTraces = {"Reg50 = 0x0.\r\n", "Reg54 = 0x11.\r\n",
                                                  "IGD Present = 0x8086.\r\n"};
// Neighbouring pads lie 0x10 apart, so pads 0x13, 0x14 and 0x15 map to offsets 0xA30, 0xA40 and
// 0xA50.
const std::vector<std::string> kStrapPadTraces = {
    "PchGpioPadToMmioAddress, GpioPad = 0x8070013, Pid = 0x6D, Offset = 0xA30.\r\n",
    "PchGpioPadToMmioAddress, GpioPad = 0x8070014, Pid = 0x6D, Offset = 0xA40.\r\n",
    "PchGpioPadToMmioAddress, GpioPad = 0x8070015, Pid = 0x6D, Offset = 0xA50.\r\n"};

// Joins the parts in the order given and keeps repeats, which matters for the item that traces the
// strap pads both before and after the graphics lines.
std::vector<std::string> Concatenated(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto &part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// The lines that constructors of the default board trace between an item's two load lines.
const std::map<ITEM_ID, std::vector<std::string>> kConstructorTraces = {
    {0x03010011, {"C_OCMR_ITEM_BCLK::C_OCMR_ITEM_BCLK"}},
    {0x03010060,
     {"GT_RATIO_ITEM::Constructor Start...\r\n", "Reg50 = 0x0.\r\n", "Reg54 = 0x11.\r\n",
      "IGD Present = 0x8086.\r\n", "GT_RATIO_ITEM::Constructor End...\r\n"}},
    {0x03020012, Concatenated({kStrapPadTraces, kGraphicsTraces, kStrapPadTraces})},
    {0x03020061, Concatenated({kGraphicsTraces, kStrapPadTraces})},
    {0x030600FD,
     {"C_RING_RATIO_ITEM::Constructor Start...\r\n", "C_RING_RATIO_ITEM::Constructor End...\r\n"}},
    {0x0B060024, {"C_TURBO_PROFILE::C_TURBO_PROFILE\r\n"}},
};

// Ignores the group byte at the top: 0x040600A0 and 0x000600A0 both match, while 0x0006000C does
// not.
bool IsGroupHeader(ITEM_ID id) { return (id & 0x00FFFFFF) == 0x000600A0; }

// Group 0x03's ratio items trace their reads and writes and ask the
// processor; so do the fan mode and source items, the turbo profile and the
// power-save profile.
const std::set<ITEM_ID> kTracingItems = {0x04060018, 0x04070078, 0x04070068, 0x040D007D,
                                         0x040D006D, 0x040D002B, 0x0B060024, 0x0B060055};

bool TracesItsCallbacks(ITEM_ID id) {
  // The group 0x03 header is a plain constant and stays silent, so 0x030600A0 gives false while
  // 0x03010060 gives true. Items of other groups have to be listed in the set.
  return (id >> 24 == 0x03 && !IsGroupHeader(id)) || kTracingItems.contains(id);
}

std::vector<std::string> ExpectedLoadTraces() {
  std::vector<std::string> lines;
  // Walks the build order, not the registration order, because a hidden item is constructed and
  // traced as well. For 0x03020012 this gives the opening line, nine constructor lines and then
  // the internal registration line.
  for (const ITEM_ID id : kBuildOrder) {
    lines.push_back("to initialize item " + host::id_text(id) + "\r\n");
    if (auto traces = kConstructorTraces.find(id); traces != kConstructorTraces.end()) {
      lines.insert(lines.end(), traces->second.begin(), traces->second.end());
    }
    const char *registration = kHiddenOnThisBoard.contains(id) ? "register internal item " : "register item ";
    lines.push_back(registration + host::id_text(id) + "\r\n");
  }
  return lines;
}

using CatalogueOnLoad = LoadedLibrary;

TEST_F(CatalogueOnLoad, RegistersEveryItemInChainOrder) { EXPECT_EQ(RegisteredIds(), kRegistrationOrder); }

TEST_F(CatalogueOnLoad, TracesTwoLinesPerRegisteredItemAndWhatTheirConstructorsSay) {
  EXPECT_EQ(sim::board().debug().lines(), ExpectedLoadTraces());
}

TEST_F(CatalogueOnLoad, DescribesTheTenWordsOfEachItem) {
  for (const ExpectedItem &expected : kConstantItems) {
    SCOPED_TRACE(host::id_text(expected.id));
    const ITEM_INFO info = catalogue().describe(catalogue().position_of(expected.id));
    EXPECT_EQ(info.id, expected.id);
    if (expected.name == nullptr) {
      EXPECT_EQ(info.name, nullptr);
    } else {
      ASSERT_NE(info.name, nullptr);
      EXPECT_STREQ(info.name, expected.name);
    }
    EXPECT_EQ(info.flags, ITEM_FLAG_READ_ONLY);
    // Only a header carries its value as its default too, such as 23 for group 0x04. "Item flag"
    // reads as 64 but describes its default as 0.
    EXPECT_EQ(info.default_value, IsGroupHeader(expected.id) ? expected.value : 0);
    EXPECT_EQ(info.minimum, 0u);
    EXPECT_EQ(info.step, expected.step);
    EXPECT_EQ(info.count, expected.count);
    EXPECT_EQ(info.labels, nullptr);
    EXPECT_EQ(info.low_limit, 0);
    EXPECT_EQ(info.high_limit, 0);
  }
}

TEST_F(CatalogueOnLoad, ReadsGiveTheConstantsAndWritesAreNotImplemented) {
  for (const ExpectedItem &expected : kConstantItems) {
    SCOPED_TRACE(host::id_text(expected.id));
    const std::size_t position = catalogue().position_of(expected.id);
    const ITEM_STATUS read = catalogue().read(position);
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, expected.value);

    // Neither request flag makes a constant writable. The value 77 differs from every constant in
    // the table, so an answer that held the item's own value would show.
    const ITEM_STATUS written = catalogue().write(position, 77, ITEM_REQ_SAVE | ITEM_REQ_APPLY);
    EXPECT_EQ(written.status, STS_NOT_IMPLEMENTED);
    EXPECT_EQ(written.value, 77) << "the value stays as the host set it";
  }
}

TEST_F(CatalogueOnLoad, ItemsAreFoundByIdAndName) {
  // The braces make the number an ITEM_ID, which picks the lookup by id; the string literals below
  // pick the lookup by name.
  EXPECT_EQ(catalogue().read(catalogue().position_of(ITEM_ID{0x040600A0})).value, 23);
  EXPECT_EQ(catalogue().read(catalogue().position_of("Item flag")).value, 64);
  EXPECT_EQ(catalogue().read(catalogue().position_of("New CPU Installed")).value, 0);
}

TEST_F(CatalogueOnLoad, CallbacksOfItemsThatDoNotTraceAddNoTraces) {
  // Removes the lines of the load itself, so whatever is found at the end came from the callbacks.
  sim::board().debug().clear();
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    // The id comes from describe, so describe runs even for the items skipped here and must stay
    // silent for them too; only their reads and writes are left out.
    if (TracesItsCallbacks(catalogue().describe(position).id)) continue;
    catalogue().describe(position);
    catalogue().read(position);
    catalogue().write(position, 1, ITEM_REQ_SAVE);
  }
  EXPECT_TRUE(sim::board().debug().lines().empty());
}

TEST_F(CatalogueOnLoad, UnloadingAndLoadingAgainGivesAFreshCatalogue) {
  Reload();
  EXPECT_EQ(RegisteredIds(), kRegistrationOrder);
  // Compared with the lines of a single load, so lines left from the first load would fail this as
  // well.
  EXPECT_EQ(sim::board().debug().lines(), ExpectedLoadTraces())
      << "a second load builds every item again from fresh static state";
}

// Besides the firmware's SMIs, loading writes only to the SMBus controller
// (and its pacing port) to read the regulator's mode registers.
bool IsSmbusTraffic(std::uint16_t port) {
  const std::uint16_t base = sim::kSmbusBaseAsShipped;
  // The controller's range is half open: the port at base plus size is already outside it. Port
  // 0xED is the pacing port.
  return port == 0xED || (port >= base && port < base + sim::kSmbusIoSize);
}

TEST_F(CatalogueOnLoad,
       LoadingAsksTheFirmwareOnlyForTheFanMinimumsTheCoreFactsTheVoltageModeTheLoadLinesAndTheLeds) {
  std::size_t smis = 0;
  for (const sim::Access &access : sim::board().log().entries()) {
    // Accesses of other kinds, such as reads, give a null pointer here and are passed over, so
    // only port writes are judged.
    if (const auto *write = std::get_if<sim::PortWrite>(&access)) {
      if (IsSmbusTraffic(write->port)) continue;
      EXPECT_EQ(write->port, 0xB2) << access;
      ++smis;
    }
  }
  // The four core and voltage mode bytes, two load-line levels and two LED bytes make 8, which
  // leaves 4 for the fan sensors. An item that asks the firmware for one more byte while loading
  // changes this total.
  EXPECT_EQ(smis, 12u)
      << "one setup byte per fan sensor; the two core counts, the efficient-core minimum and "
         "the voltage mode; the two load-line levels; the two LED switch bytes";
  EXPECT_TRUE(sim::board().leaks().empty());
}

}  // namespace
