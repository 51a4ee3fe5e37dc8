#pragma once

namespace lootmaker {

class CommandButton;

// RulesWindow::test_button (on_test_query).
inline constexpr const char* test_caption = "Test Query";

// "Test Query": counts the items of the main window's selected category that pass the rule in
// force. A query that the server refuses switches the rule off; a failed connection stays fatal.
void test_query(CommandButton& button);

}  // namespace lootmaker
