// A fresh virtual board with the real item library loaded into the host.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"
#include "sim/board/board_knobs.h"

class LoadedLibrary : public testing::Test {
 protected:
  void SetUp() override {
    sim::reset_board(BoardScenario());
    library_.emplace(TAVRIN32_PATH);
  }

  // The board the library loads on; the board as shipped unless a fixture names another.
  virtual sim::Scenario BoardScenario() const { return {}; }

  void Reload() {
    library_.reset();
    sim::board().debug().clear();
    library_.emplace(TAVRIN32_PATH);
  }

  // Unloads the library, builds a fresh board from the scenario and loads
  // the library on it.
  void LoadOn(const sim::Scenario &scenario) {
    library_.reset();
    sim::reset_board(scenario);
    library_.emplace(TAVRIN32_PATH);
  }

  // The same for a board that a board file describes, its knobs set before the library loads.
  void LoadOn(const sim::Scenario &scenario, const sim::BoardKnobs &knobs) {
    library_.reset();
    sim::Board &board = sim::reset_board(scenario);
    sim::apply_knobs(knobs, scenario, board);
    sim::apply_power_on_knobs(knobs, scenario, board);
    library_.emplace(TAVRIN32_PATH);
  }

  static host::Catalogue &catalogue() { return host::Catalogue::instance(); }

  static std::vector<ITEM_ID> RegisteredIds() {
    std::vector<ITEM_ID> ids;
    for (std::size_t position = 0; position < catalogue().size(); ++position) {
      ids.push_back(catalogue().describe(position).id);
    }
    return ids;
  }

 private:
  std::optional<host::ItemLibrary> library_;
};
