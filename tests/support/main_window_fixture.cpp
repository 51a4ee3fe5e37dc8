/*
 * The same life cycle for MainWindow: SetUp builds the test database first, so the window loads
 * with that test's db.ini in place, then the message log, then the window; TearDown undoes these
 * steps in reverse. The fixture owns the window, and form is a borrowed pointer valid until
 * close_windows or restart_program.
 */
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QTest>

#include "custom_list/custom_item_list_window.h"
#include "database/db_session.h"
#include "loot/loot_state.h"
#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"

namespace lootmaker::testing {

void MainWindowTest::SetUp() {
    db = std::make_unique<TestDatabase>();
    log = std::make_unique<MessageLog>();
    start_window();
}

void MainWindowTest::TearDown() {
    close_windows();
    QApplication::processEvents();
    log.reset();
    db.reset();
}

void MainWindowTest::start_window() {
    window_ = std::make_unique<MainWindow>();
    form = window_.get();
    form->load();
    form->show();
}

void MainWindowTest::close_windows() {
    // The rules, examples and custom item list windows are reached through functions, not owned by
    // the fixture, so they are unloaded explicitly before the main window goes.
    rules_window().unload();
    rule_examples_window().unload();
    custom_item_list_window().unload();
    window_.reset();
}

void MainWindowTest::restart_program() {
    close_windows();
    QApplication::processEvents();
    reset_shared_state();
    drain_connection_pool();
    // Clearing the messages and program ends lets a test count from zero after the restart.
    log->messages.clear();
    log->program_ends.clear();
    start_window();
}

void MainWindowTest::select_level(const std::string& entry) {
    const auto found = form->level_list->findItems(QString::fromStdString(entry), Qt::MatchExactly);
    // Exact matching must find one entry; a failed ASSERT returns from this helper only.
    ASSERT_EQ(found.size(), 1) << entry;
    form->level_list->setCurrentItem(found.front());
}

void MainWindowTest::select_category(int index) {
    // at throws for an index past the options; setChecked emits toggled only when the state
    // changes, and never emits clicked.
    form->category_options.at(index)->setChecked(true);
}

void MainWindowTest::click(QAbstractButton* button) {
    // Running the queued events lets the test check the click's results right after.
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

}  // namespace lootmaker::testing
