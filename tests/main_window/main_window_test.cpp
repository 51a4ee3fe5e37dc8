/*
 * Tests the main window's start-up state, its fixed layout and tab order, and how the level list
 * and items-per-drop field feed the shared loot state. It also covers dragging the frameless
 * window and what the rules and close controls do. Each test works through the MainWindowTest
 * fixture: it acts on `form` and checks `loot`, `session` and the fixture's log of messages and
 * program ends.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "main_window/main_window.h"
#include "platform/app_error.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"
#include "support/widgets.h"

namespace lootmaker {
namespace {

using MainWindowTests = testing::MainWindowTest;

TEST_F(MainWindowTests, StartUp) {
    ASSERT_EQ(form->level_list->count(), 8);
    // There are eight ranges, and the last two overlap (61-99 and 65-99).
    const char* entries[] = {"01-10", "11-20", "21-30", "31-40",
                             "41-50", "51-60", "61-99", "65-99"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(form->level_list->entry(i), entries[i]);
    }
    EXPECT_EQ(form->level_list->currentRow(), -1);
    form->activateWindow();
    form->level_list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Focus alone selects no row, yet the loot range below already holds the first entry's bounds.
    EXPECT_EQ(form->level_list->currentRow(), -1) << "taking the focus picks no entry";
    EXPECT_TRUE(form->level_list->selectedItems().isEmpty());
    EXPECT_EQ(loot.level_low, "01");
    EXPECT_EQ(loot.level_high, "10");
    // Every name is followed by CRLF, the last one included. The label's texts need not match the
    // option captions, as "potions" here against the option caption "Potions" shows.
    EXPECT_EQ(form->category_titles_label->caption(),
              "armour\r\nweapon\r\nhigher lvl misc\r\nAll lvl misc\r\nshields\r\nGeneral Food "
              "Items\r\nSpells/Songs\r\npotions\r\nDrums/Arrows/Crafted Rings\r\nAles/Drinks\r\n"
              "idols charms trinkets\r\nhigh level augment items/Solvents\r\n");
    // 5 is also the value the items-per-drop field falls back to on rejected input.
    EXPECT_EQ(loot.items_per_drop, 5);
    EXPECT_TRUE(form->category_options[0]->isChecked());
    EXPECT_EQ(form->category_options[0]->text(), "Armour");
    EXPECT_EQ(form->status_label->caption(), ">READY");
    EXPECT_EQ(session.conn, nullptr) << "start-up opens no connection";
    EXPECT_TRUE(log->messages.empty());
}

TEST_F(MainWindowTests, ControlsSitWhereTheLayoutPutsThem) {
    struct Place {
        QWidget* control;
        QRect rect;
    };
    // Rectangles are x, y, width, height in the parent's coordinates. Option 11 sits at y = 40 +
    // 24 × 11 = 304.
    const Place places[] = {
        {form->level_list, {8, 48, 89, 213}},
        {form->delete_button, {8, 264, 89, 73}},
        {form->execute_button, {432, 48, 105, 49}},
        {form->show_stats_button, {120, 336, 105, 17}},
        {form->repair_button, {552, 600, 201, 17}},
        {form->rules_button, {536, 192, 105, 17}},
        {form->custom_list_button, {432, 232, 177, 17}},
        {form->remove_list_button, {616, 232, 105, 17}},
        {form->npc_share_box, {312, 80, 49, 19}},
        {form->items_per_drop_box, {424, 152, 33, 19}},
        {form->status_label, {624, 48, 137, 25}},
        {form->close_spot, {744, 0, 17, 17}},
        {form->category_options[11], {112, 40 + 24 * 11, 289, 33}},
        {form->count_labels[8], {688, 368, 49, 225}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.control->geometry(), p.rect) << p.control->objectName().toStdString();
    }
    EXPECT_EQ(form->size(), QSize(776, 620));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FLOAT_EQ(form->progress_line.x1(), 9800);
    EXPECT_FLOAT_EQ(form->progress_line.x2(), 11210);
}

TEST_F(MainWindowTests, TabOrderFollowsTheDesign) {
    std::vector<QWidget*> expected = {form->level_list, form->delete_button, form->npc_share_box,
                                      form->repair_button};
    // The twelve options join the chain in index order, between the repair button and the rules
    // button.
    expected.insert(expected.end(), form->category_options.begin(), form->category_options.end());
    for (QWidget* w : std::initializer_list<QWidget*>{
             form->rules_button, form->execute_button, form->show_stats_button,
             form->custom_list_button, form->remove_list_button, form->items_per_drop_box,
             form->lootdrop_share_box, form->loottable_share_box}) {
        expected.push_back(w);
    }
    EXPECT_EQ(testing::tab_chain(form->level_list), expected);
}

TEST_F(MainWindowTests, LevelRangeFollowsTheSelection) {
    select_level("65-99");
    EXPECT_EQ(loot.level_low, "65");
    EXPECT_EQ(loot.level_high, "99");
    select_level("01-10");
    EXPECT_EQ(loot.level_low, "01");
    EXPECT_EQ(loot.level_high, "10");
}

TEST_F(MainWindowTests, ItemsPerDropField) {
    struct Case {
        const char* typed;
        const char* text_after;
        int value;
    };
    // Values over 100 are cut to "100", and 100.4 is cut too. Values up to 100 keep their typed
    // text, and their number rounds half to even (2.5 gives 2, 3.5 gives 4). Empty, partly
    // numeric, or below -32768 input resets the text and the value to 5. Surrounding spaces stay
    // in the text.
    const Case cases[] = {
        {"100", "100", 100},  {"101", "100", 100},
        {"1000", "100", 100}, {"100.4", "100", 100},
        {"2.5", "2.5", 2},    {"3.5", "3.5", 4},
        {"0", "0", 0},        {"-7", "-7", -7},
        {"", "5", 5},         {"abc", "5", 5},
        {"12abc", "5", 5},    {"-", "5", 5},
        {".", "5", 5},        {"-32768", "-32768", -32768},
        {"-32769", "5", 5},   {" 42 ", " 42 ", 42},
    };
    for (const auto& c : cases) {
        // Starting each case from 17 rather than 5 makes a reset to 5 visible.
        form->items_per_drop_box->setText("17");
        ASSERT_EQ(loot.items_per_drop, 17);
        form->items_per_drop_box->setText(c.typed);
        EXPECT_EQ(form->items_per_drop_box->text().toStdString(), c.text_after)
            << '"' << c.typed << '"';
        EXPECT_EQ(loot.items_per_drop, c.value) << '"' << c.typed << '"';
    }
}

TEST_F(MainWindowTests, LeftButtonAloneDragsTheWindow) {
    form->move(100, 100);
    const QPoint start = form->pos();
    // The first move sets the anchor and the second moves the window by the difference: 340 - 300
    // = 40 and 25 - 5 = 20.
    form->on_mouse_move(1, 0, 300, 5);
    form->on_mouse_move(1, 0, 340, 25);
    EXPECT_EQ(form->pos(), start + QPoint(40, 20));

    // Masks 3 and 5 include the left button but still drag nothing, because only the left button
    // alone drags.
    for (int buttons : {2, 3, 4, 5}) {
        const QPoint before = form->pos();
        form->on_mouse_move(buttons, 0, 300, 5);
        form->on_mouse_move(buttons, 0, 350, 45);
        EXPECT_EQ(form->pos(), before) << buttons;
    }
}

TEST_F(MainWindowTests, PressOnAControlStartsNoDrag) {
    form->move(100, 100);
    const QPoint before = form->pos();
    QTest::mousePress(form->statistics_heading, Qt::LeftButton, {}, QPoint(5, 5));
    // The move carries the left button as held, as it would mid-drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30),
                     form->statistics_heading->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->statistics_heading, &move);
    QTest::mouseRelease(form->statistics_heading, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(form->pos(), before);
}

TEST_F(MainWindowTests, DragFromTheSurfaceWithRealEvents) {
    form->move(100, 100);
    const QPoint before = form->pos();
    QTest::mousePress(form, Qt::LeftButton, {}, QPoint(300, 8));
    QMouseEvent move(QEvent::MouseMove, QPointF(330, 18), form->mapToGlobal(QPointF(330, 18)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &move);
    QTest::mouseRelease(form, Qt::LeftButton, {}, QPoint(330, 18));
    // Pressing at (300,8) and moving to (330,18) shifts the window by (30,10).
    EXPECT_EQ(form->pos(), before + QPoint(30, 10));
}

TEST_F(MainWindowTests, CloseSpotUnloadsTheRuleWindowAndEndsTheProgram) {
    click(form->rules_button);
    ASSERT_TRUE(rules_window().loaded());
    // The click must unload the open rules window before the program ends with code 0.
    QTest::mouseClick(form->close_spot, Qt::LeftButton);
    EXPECT_FALSE(rules_window().loaded());
    EXPECT_EQ(log->program_ends, std::vector<int>{0});
}

TEST_F(MainWindowTests, RulesClickedTwiceGivesOneWindow) {
    click(form->rules_button);
    RulesWindow* first = rules_window().get();
    // A second click must reuse the loaded window and keep it shown, not build a new one.
    click(form->rules_button);
    EXPECT_EQ(rules_window().get(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(MainWindowTests, StartUpWithoutDbIniIsFatal) {
    // Without db.ini, load must throw FatalError and not carry on.
    std::filesystem::remove(db->directory() / "db.ini");
    MainWindow second;
    EXPECT_THROW(second.load(), FatalError);
}

}  // namespace
}  // namespace lootmaker
