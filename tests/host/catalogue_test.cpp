// The catalogue as a program sees it after an item library registered its
// items: order, describe, read and write by position, ITEM_ID and name, and
// lookups that find nothing.
#include "host/catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "fake_items.h"

namespace {

using host::Catalogue;

// Packs all ten fields into a tuple so that two items compare with one ==. The name and labels
// fields are pointers and compare by address, not by text. A field added to ITEM_INFO has to be
// added here too, or the comparison ignores it.
auto words(const ITEM_INFO &info) {
  return std::tuple(info.id, info.name, info.flags, info.default_value, info.minimum, info.step, info.count,
                    info.labels, info.low_limit, info.high_limit);
}

class CatalogueTest : public testing::Test {
 protected:
  void SetUp() override { fake::register_items(); }
  // The catalogue is one instance shared by the whole process, so items left behind would show up
  // in tests that run later.
  void TearDown() override { catalogue.clear(); }

  Catalogue &catalogue = Catalogue::instance();
};

TEST_F(CatalogueTest, KeepsItemsInRegistrationOrder) {
  ASSERT_EQ(catalogue.size(), fake::kDescriptors.size());
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    EXPECT_EQ(catalogue.describe(position).id, fake::kDescriptors[position].id) << "position " << position;
  }
}

// The list setting checks that no word is lost. The nameless item checks that a null name and zero
// words come through unchanged.
TEST_F(CatalogueTest, DescribeReturnsAllTenWordsOfTheItem) {
  EXPECT_EQ(words(catalogue.describe(fake::kCoreMode)), words(fake::kDescriptors[fake::kCoreMode]));
  EXPECT_EQ(words(catalogue.describe(fake::kNameless)), words(fake::kDescriptors[fake::kNameless]));
}

struct Lookup {
  std::string what;
  std::function<std::size_t(const Catalogue &)> position;
  std::size_t expected;
};

TEST_F(CatalogueTest, FindsItemsByIdAndByName) {
  // Wrapping the number in ITEM_ID selects the lookup by id instead of by name. A search by name
  // has to step over position 0, whose name is null, before it can reach either named item.
  const Lookup lookups[] = {
      {"nameless item by id", [](const Catalogue &c) { return c.position_of(ITEM_ID{0x000600A0}); },
       fake::kNameless},
      {"item by id", [](const Catalogue &c) { return c.position_of(ITEM_ID{0x03080002}); }, fake::kCoreMode},
      {"item by name", [](const Catalogue &c) { return c.position_of("Item flag"); }, fake::kItemFlag},
      {"item after a nameless one by name", [](const Catalogue &c) { return c.position_of("Core Mode"); },
       fake::kCoreMode},
  };
  for (const auto &lookup : lookups) {
    EXPECT_EQ(lookup.position(catalogue), lookup.expected) << lookup.what;
  }
}

TEST_F(CatalogueTest, ReadReturnsTheItemsRecord) {
  ITEM_STATUS item_flag = catalogue.read(catalogue.position_of("Item flag"));
  EXPECT_EQ(item_flag.status, STS_SUCCESS);
  EXPECT_EQ(item_flag.value, fake::kItemFlagValue);

  ITEM_STATUS core_mode = catalogue.read(catalogue.position_of(ITEM_ID{0x03080002}));
  // register_items has just put the setting back to its default of 2, so the read reports the
  // default bit next to success.
  EXPECT_EQ(core_mode.status, STS_SUCCESS | STS_DEFAULT);
  EXPECT_EQ(core_mode.value, fake::kDescriptors[fake::kCoreMode].default_value);

  EXPECT_EQ(catalogue.read(fake::kNameless).status, STS_SUCCESS);
}

TEST_F(CatalogueTest, WriteHandsValueAndRequestBitsToTheItem) {
  // 1 differs from the default of 2, which is why the read-back below reports plain success
  // without the default bit.
  ITEM_STATUS answer = catalogue.write(catalogue.position_of("Core Mode"), 1, ITEM_REQ_SAVE | ITEM_REQ_APPLY);
  EXPECT_EQ(answer.status, STS_SUCCESS);
  EXPECT_EQ(fake::core_mode.value, 1);
  EXPECT_EQ(fake::core_mode.request, ITEM_REQ_SAVE | ITEM_REQ_APPLY);

  ITEM_STATUS read_back = catalogue.read(fake::kCoreMode);
  EXPECT_EQ(read_back.status, STS_SUCCESS);
  EXPECT_EQ(read_back.value, 1);
}

TEST_F(CatalogueTest, WriteReturnsTheRefusalAndTheValueAsWritten) {
  // The item's write handler changes only the status, so 7 and the request bits must come back as
  // they were passed in. A catalogue that rebuilt the record after the call would lose them.
  ITEM_STATUS answer = catalogue.write(catalogue.position_of(ITEM_ID{0x00060001}), 7, ITEM_REQ_APPLY);
  EXPECT_EQ(answer.status, STS_NOT_IMPLEMENTED);
  EXPECT_EQ(answer.value, 7);
  EXPECT_EQ(answer.request, ITEM_REQ_APPLY);
}

struct FailedLookup {
  std::string what;
  std::function<void(const Catalogue &)> operation;
  std::string message;
};

TEST_F(CatalogueTest, LookupFailuresSayWhatWasNotFound) {
  // Three items occupy positions 0 to 2, so 3 is the first position past the end. "Core mode"
  // differs from the registered "Core Mode" only in case, which shows that names are
  // case-sensitive. An empty name must not match the item whose name is null.
  const FailedLookup failures[] = {
      {"describe past the end", [](const Catalogue &c) { c.describe(3); }, "no item at position 3"},
      {"read past the end", [](const Catalogue &c) { c.read(3); }, "no item at position 3"},
      {"write past the end", [](const Catalogue &c) { c.write(7, 0, 0); }, "no item at position 7"},
      {"unknown id", [](const Catalogue &c) { c.position_of(ITEM_ID{0x0306000B}); },
       "no item with ITEM_ID 0306000B"},
      {"unknown name", [](const Catalogue &c) { c.position_of("Core mode"); }, "no item named \"Core mode\""},
      {"empty name, which nameless items do not have", [](const Catalogue &c) { c.position_of(""); },
       "no item named \"\""},
  };
  for (const auto &failure : failures) {
    try {
      failure.operation(catalogue);
      // This failure is not fatal, so the remaining lookups still run.
      ADD_FAILURE() << failure.what << ": no error";
    } catch (const host::ItemNotFound &error) {
      // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
      // error text may go on after the expected words.
      EXPECT_EQ(std::string(error.what()).rfind(failure.message, 0), 0u)
          << failure.what << ": \"" << error.what() << "\"";
    }
  }
}

TEST_F(CatalogueTest, ClearedCatalogueHasNoItems) {
  catalogue.clear();
  EXPECT_EQ(catalogue.size(), 0u);
  EXPECT_THROW(catalogue.read(0), host::ItemNotFound);
  EXPECT_THROW(catalogue.position_of("Item flag"), host::ItemNotFound);
}

}  // namespace

namespace {

void TAVRIN_STDCALL DescribeNothing(ITEM_INFO *) {}
ITEM_STATUS *TAVRIN_STDCALL AnswerNothing(ITEM_STATUS *) { return nullptr; }

// Leaves out one entry point per call, so each is shown to be required. Register answers 0 and
// must not leave a partly registered item behind.
TEST(Registration, AnItemWithoutAllThreeEntryPointsIsRefused) {
  host::Catalogue::instance().clear();
  EXPECT_EQ(Register(nullptr, AnswerNothing, AnswerNothing), 0);
  EXPECT_EQ(Register(DescribeNothing, nullptr, AnswerNothing), 0);
  EXPECT_EQ(Register(DescribeNothing, AnswerNothing, nullptr), 0);
  EXPECT_EQ(host::Catalogue::instance().size(), 0u);
}

// Registration succeeds, since all three entry points are present. The null record appears only on
// read or write, where following it would crash the process, so the catalogue must throw instead.
TEST(Registration, AnItemThatReturnsNoRecordIsAnErrorNotACrash) {
  host::Catalogue::instance().clear();
  ASSERT_EQ(Register(DescribeNothing, AnswerNothing, AnswerNothing), 1);
  EXPECT_THROW(host::Catalogue::instance().read(0), std::runtime_error);
  EXPECT_THROW(host::Catalogue::instance().write(0, 1, ITEM_REQ_SAVE), std::runtime_error);
  host::Catalogue::instance().clear();
}

}  // namespace
