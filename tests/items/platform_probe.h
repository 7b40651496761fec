// The library's firmware-access functions, reached through a small shared
// library of the tests' own built from the same code, so that every test
// starts with the process-wide caches as a fresh load has them.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "sim/board/board.h"
#include "tests/items/platform_probe_table.h"
#include "tests/loaded_module.h"

// A fresh board built from the scenario, and the functions freshly loaded.
class FreshPlatform : public testing::Test {
 protected:
  void TearDown() override { module_.reset(); }
  const PlatformProbe &Load(const sim::Scenario &scenario = {});

 private:
  std::optional<tests::LoadedModule> module_;
};
