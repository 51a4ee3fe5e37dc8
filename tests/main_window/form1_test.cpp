/*
 * Checks the main form's start-up state, layout, tab order and window dragging, and how its level
 * list and items-per-drop field feed the shared loot state. Tests drive the form through its
 * widgets, through real or hand-built Qt mouse events, or through direct calls such as
 * Form_MouseMove. They then read the form, the loot state, the database session and the fixture's
 * log. At start-up no level row is picked, yet the range is already 01-10, and no database
 * connection is open.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "main_window/form1.h"
#include "platform/app_error.h"
#include "rules/rules_window.h"
#include "support/form1_fixture.h"

namespace lootmaker {
namespace {

using MainWindow = testing::Form1Test;

// The list holds eight ranges; the last two, 61-99 and 65-99, overlap.
TEST_F(MainWindow, StartUp) {
    ASSERT_EQ(form->level->count(), 8);
    const char* entries[] = {"01-10", "11-20", "21-30", "31-40",
                             "41-50", "51-60", "61-99", "65-99"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(form->level->entry(i), entries[i]);
    }
    EXPECT_EQ(form->level->currentRow(), -1);
    form->activateWindow();
    // A Tab focus reason is used to show that merely gaining focus selects no entry.
    form->level->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(form->level->currentRow(), -1) << "taking the focus picks no entry";
    EXPECT_TRUE(form->level->selectedItems().isEmpty());
    // With no row selected, the loot range still starts as 01-10.
    EXPECT_EQ(loot.level_low, "01");
    EXPECT_EQ(loot.level_high, "10");
    // Twelve category names, each ended by CRLF, in the order the category index uses.
    EXPECT_EQ(form->statistical->caption(),
              "armour\r\nweapon\r\nhigher lvl misc\r\nAll lvl misc\r\nshields\r\nGeneral Food "
              "Items\r\nSpells/Songs\r\npotions\r\nDrums/Arrows/Crafted Rings\r\nAles/Drinks\r\n"
              "idols charms trinkets\r\nhigh level augment items/Solvents\r\n");
    EXPECT_EQ(loot.items_per_drop, 5);
    EXPECT_TRUE(form->op[0]->isChecked());
    EXPECT_EQ(form->op[0]->text(), "Armour");
    EXPECT_EQ(form->lx->caption(), ">READY");
    EXPECT_EQ(session.conn, nullptr) << "start-up opens no connection";
    EXPECT_TRUE(log->messages.empty());
}

TEST_F(MainWindow, ControlsSitWhereTheLayoutPutsThem) {
    struct Place {
        QWidget* control;
        QRect rect;
    };
    // Each rect is x, y, width, height. op[11] sits at y = 40 + 24 * 11 = 304: the option buttons
    // step down 24 pixels each.
    const Place places[] = {
        {form->level, {8, 48, 89, 213}},
        {form->Command1, {8, 264, 89, 73}},
        {form->Command2, {432, 48, 105, 49}},
        {form->Command3, {120, 336, 105, 17}},
        {form->Command4, {552, 600, 201, 17}},
        {form->Command5, {536, 192, 105, 17}},
        {form->Command6, {432, 232, 177, 17}},
        {form->clearlist, {616, 232, 105, 17}},
        {form->perc_of_npcs, {312, 80, 49, 19}},
        {form->item_max, {424, 152, 33, 19}},
        {form->lx, {624, 48, 137, 25}},
        {form->quit, {744, 0, 17, 17}},
        {form->op[11], {112, 40 + 24 * 11, 289, 33}},
        {form->lvls[8], {688, 368, 49, 225}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.control->geometry(), p.rect) << p.control->objectName().toStdString();
    }
    EXPECT_EQ(form->size(), QSize(776, 620));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    // At idle the progress line runs from 9800 to 11210, a span of 1410.
    EXPECT_FLOAT_EQ(form->progress.x1(), 9800);
    EXPECT_FLOAT_EQ(form->progress.x2(), 11210);
}

TEST_F(MainWindow, TabOrderFollowsTheDesign) {
    // Expected order: level, Command1, perc_of_npcs, Command4, then every option button in array
    // order, then the remaining controls.
    std::vector<QWidget*> expected = {form->level, form->Command1, form->perc_of_npcs,
                                      form->Command4};
    expected.insert(expected.end(), form->op.begin(), form->op.end());
    for (QWidget* w : std::initializer_list<QWidget*>{
             form->Command5, form->Command2, form->Command3, form->Command6, form->clearlist,
             form->item_max, form->lootdrop_percentx, form->loottable_percentx}) {
        expected.push_back(w);
    }
    std::vector<QWidget*> chain;
    QWidget* w = form->level;
    // Walks nextInFocusChain from level until it comes back round, keeping only widgets that
    // accept Tab focus; the cap of 100 ends the loop if the chain never returns to level.
    do {
        if (w->focusPolicy() & Qt::TabFocus) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != form->level && chain.size() < 100);
    EXPECT_EQ(chain, expected);
}

TEST_F(MainWindow, LevelRangeFollowsTheSelection) {
    // Picking a range sets both bounds from the entry text, on either side of the dash.
    select_level("65-99");
    EXPECT_EQ(loot.level_low, "65");
    EXPECT_EQ(loot.level_high, "99");
    select_level("01-10");
    EXPECT_EQ(loot.level_low, "01");
    EXPECT_EQ(loot.level_high, "10");
}

TEST_F(MainWindow, ItemsPerDropField) {
    struct Case {
        const char* typed;
        const char* text_after;
        int value;
    };
    // Each case gives the typed text, the text left in the field and the resulting value. Values
    // above 100 become 100 and the text is rewritten; fractions round to the nearest whole number
    // with ties to even (2.5 gives 2, 3.5 gives 4) and the text is kept. Text that does not parse,
    // or that is below -32768, puts back "5" and value 5; surrounding spaces are accepted and
    // kept.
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
        // Starting each case from 17 rather than the default 5 shows that a 5 comes from the
        // reset, not from a leftover value.
        form->item_max->setText("17");
        ASSERT_EQ(loot.items_per_drop, 17);
        form->item_max->setText(c.typed);
        EXPECT_EQ(form->item_max->text().toStdString(), c.text_after) << '"' << c.typed << '"';
        EXPECT_EQ(loot.items_per_drop, c.value) << '"' << c.typed << '"';
    }
}

TEST_F(MainWindow, LeftButtonAloneDragsTheWindow) {
    form->move(100, 100);
    const QPoint start = form->pos();
    // The first argument is the button state. With 1, the second call moves the window by the
    // pointer's travel: (340 - 300, 25 - 5) = (40, 20).
    form->Form_MouseMove(1, 0, 300, 5);
    form->Form_MouseMove(1, 0, 340, 25);
    EXPECT_EQ(form->pos(), start + QPoint(40, 20));

    // Any other button state, 2 to 5, leaves the window where it was.
    for (int buttons : {2, 3, 4, 5}) {
        const QPoint before = form->pos();
        form->Form_MouseMove(buttons, 0, 300, 5);
        form->Form_MouseMove(buttons, 0, 350, 45);
        EXPECT_EQ(form->pos(), before) << buttons;
    }
}

TEST_F(MainWindow, PressOnAControlStartsNoDrag) {
    form->move(100, 100);
    const QPoint before = form->pos();
    QTest::mousePress(form->Label5, Qt::LeftButton, {}, QPoint(5, 5));
    // The move event carries LeftButton among the held buttons, as during a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), form->Label5->mapToGlobal(QPointF(40, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->Label5, &move);
    QTest::mouseRelease(form->Label5, Qt::LeftButton, {}, QPoint(40, 30));
    // A drag that starts on a child control such as Label5 does not move the window.
    EXPECT_EQ(form->pos(), before);
}

TEST_F(MainWindow, DragFromTheSurfaceWithRealEvents) {
    form->move(100, 100);
    const QPoint before = form->pos();
    QTest::mousePress(form, Qt::LeftButton, {}, QPoint(300, 8));
    QMouseEvent move(QEvent::MouseMove, QPointF(330, 18), form->mapToGlobal(QPointF(330, 18)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &move);
    QTest::mouseRelease(form, Qt::LeftButton, {}, QPoint(330, 18));
    // Pressing at (300, 8) on the form's own surface and moving to (330, 18) moves the window by
    // (30, 10).
    EXPECT_EQ(form->pos(), before + QPoint(30, 10));
}

TEST_F(MainWindow, CloseSpotUnloadsTheRuleWindowAndEndsTheProgram) {
    click(form->Command5);
    ASSERT_TRUE(rules().loaded());
    // Clicking the close spot unloads the open rules window and records one program end, with code
    // 0.
    QTest::mouseClick(form->quit, Qt::LeftButton);
    EXPECT_FALSE(rules().loaded());
    EXPECT_EQ(log->program_ends, std::vector<int>{0});
}

TEST_F(MainWindow, RulesClickedTwiceGivesOneWindow) {
    click(form->Command5);
    RulesWindow* first = rules().get();
    click(form->Command5);
    // A second click reuses the same window object and leaves it visible.
    EXPECT_EQ(rules().get(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(MainWindow, StartUpWithoutDbIniIsFatal) {
    // With db.ini gone from the fixture's database directory, a fresh Form1 throws FatalError from
    // Form_Load.
    std::filesystem::remove(db->directory() / "db.ini");
    Form1 second;
    EXPECT_THROW(second.Form_Load(), FatalError);
}

}  // namespace
}  // namespace lootmaker
