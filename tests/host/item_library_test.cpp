// Loading and unloading an item library fills and empties the catalogue.
#include "host/item_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_items.h"
#include "host/catalogue.h"

namespace {

using host::Catalogue;
using host::ItemLibrary;

constexpr const char *kLibrary = TEST_ITEM_LIBRARY;

bool library_in_process() {
  // RTLD_NOLOAD gives a handle only if the library is already loaded. That handle adds a
  // reference, which dlclose has to drop again, or the probe itself would keep the library in the
  // process.
  void *handle = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

class ItemLibraryTest : public testing::Test {
 protected:
  void TearDown() override { catalogue.clear(); }

  Catalogue &catalogue = Catalogue::instance();
};

TEST_F(ItemLibraryTest, CatalogueHoldsExactlyWhatTheLoadRegistered) {
  // The three fake items are there before the load, so a size of 2 shows that loading empties the
  // catalogue first.
  fake::register_items();
  ItemLibrary library(kLibrary);
  ASSERT_EQ(catalogue.size(), 2u);
  EXPECT_EQ(catalogue.describe(0).id, 0x00060001u);
  EXPECT_EQ(catalogue.describe(1).id, 0x13070000u);
  EXPECT_EQ(catalogue.read(catalogue.position_of("Reads")).value, 1);
}

TEST_F(ItemLibraryTest, UnloadingEmptiesTheCatalogueAndReleasesTheLibrary) {
  {
    // The inner scope ends the library's life before the checks that follow it.
    ItemLibrary library(kLibrary);
    EXPECT_TRUE(library_in_process());
  }
  EXPECT_EQ(catalogue.size(), 0u);
  EXPECT_FALSE(library_in_process());
}

TEST_F(ItemLibraryTest, LoadingAgainGivesAFreshCatalogue) {
  std::optional<ItemLibrary> library(std::in_place, kLibrary);
  // Two reads take the library's counter to 2. A reload that kept its static state would answer 3
  // below instead of 1.
  catalogue.read(0);
  catalogue.read(0);
  library.reset();
  library.emplace(kLibrary);
  EXPECT_EQ(catalogue.size(), 2u);
  EXPECT_EQ(catalogue.read(0).value, 1);
}

TEST_F(ItemLibraryTest, SecondLibraryIsRefusedAndTheFirstKeepsItsItems) {
  ItemLibrary library(kLibrary);
  EXPECT_THROW(ItemLibrary second(kLibrary), host::LoadError);
  EXPECT_EQ(catalogue.size(), 2u);
}

TEST_F(ItemLibraryTest, FailedLoadGivesTheLoadersReasonAndAnEmptyCatalogue) {
  const std::string missing = "/nonexistent/libMissing.so";
  fake::register_items();
  try {
    ItemLibrary library(missing);
    FAIL() << "loaded " << missing;
  } catch (const host::LoadError &error) {
    EXPECT_EQ(std::string(error.what()),
              missing + ": cannot open shared object file: No such file or directory");
  }
  EXPECT_EQ(catalogue.size(), 0u);
  // A failed load must not count as a loaded library, or this one would be refused as a second.
  ItemLibrary after_failure(kLibrary);
  EXPECT_EQ(catalogue.size(), 2u);
}

}  // namespace
