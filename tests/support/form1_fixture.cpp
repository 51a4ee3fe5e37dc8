/*
 * Fixture steps for Form1 tests: each test builds its own database first, then a message log, then
 * a loaded and shown window, and tears them down in reverse. The window is owned here and handed
 * to tests as a plain pointer, which is only valid until close_windows or restart_program.
 */
#include "support/form1_fixture.h"

#include <QApplication>
#include <QTest>

#include "custom_list/custom_item_list_window.h"
#include "database/db_session.h"
#include "loot/loot_state.h"
#include "rules/help_window.h"
#include "rules/rules_window.h"

namespace lootmaker::testing {

void Form1Test::SetUp() {
    db = std::make_unique<TestDatabase>();
    log = std::make_unique<MessageLog>();
    start_window();
}

void Form1Test::TearDown() {
    close_windows();
    // Runs what the closing windows queued while the message log and database still exist.
    QApplication::processEvents();
    log.reset();
    db.reset();
}

void Form1Test::start_window() {
    window_ = std::make_unique<Form1>();
    form = window_.get();
    form->Form_Load();
    form->show();
}

void Form1Test::close_windows() {
    rules().unload();
    help().unload();
    custom_item_list().unload();
    window_.reset();
}

void Form1Test::restart_program() {
    close_windows();
    QApplication::processEvents();
    // Shared state and pooled connections are dropped before the new window loads, so it starts as
    // a fresh program would.
    reset_shared_state();
    drain_connection_pool();
    log->messages.clear();
    log->program_ends.clear();
    start_window();
}

void Form1Test::select_level(const std::string& entry) {
    const auto found = form->level->findItems(QString::fromStdString(entry), Qt::MatchExactly);
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_EQ(found.size(), 1) << entry;
    form->level->setCurrentItem(found.front());
}

void Form1Test::select_category(int index) {
    form->op.at(index)->setChecked(true);
}

void Form1Test::click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

}  // namespace lootmaker::testing
