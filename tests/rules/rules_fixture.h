#pragma once

#include <QString>

#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"

namespace lootmaker::testing {

// The main window against a fresh database holding a few items, with the rule window reached
// through "Rules" as the user reaches it.
class RulesTest : public MainWindowTest {
  protected:
    void SetUp() override;

    // Clicks "Rules" and waits until the rule window is the active window.
    RulesWindow* open_rules();
    // Opens the rule window, clicks "?" and waits until the examples window is active.
    RuleExamplesWindow* open_help();
    // Replaces the box's text by typing, the box holding the input focus.
    void type_into(QWidget* box, const QString& text);
};

}  // namespace lootmaker::testing
