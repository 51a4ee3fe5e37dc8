#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "main_window/main_window.h"
#include "support/captures.h"
#include "support/sandbox.h"

namespace lootmaker::testing {

// The real main window, loaded against a fresh test database, with message boxes captured.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Selects a level list entry as a click would.
    void select_level(const std::string& entry);
    // Selects a loot category option by its index.
    void select_category(int index);
    // Clicks a button and lets the events that it queued run.
    void click(QAbstractButton* button);
    // Starts the program again after it ended, as its user would: a new main window, no shared
    // state or pooled connection kept from the run before, the messages forgotten.
    void restart_program();

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<MessageLog> log;
    MainWindow* form = nullptr;

  private:
    void start_window();
    void close_windows();
    std::unique_ptr<MainWindow> window_;
};

}  // namespace lootmaker::testing
