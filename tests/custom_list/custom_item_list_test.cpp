/*
 * Drives the Custom Item List window through the main window fixture. The window is opened by
 * clicking the main window's custom list button and is then reached through the
 * custom_item_list_window slot. Tests check its fixed layout, and how GO turns the box text into
 * values in loot.item_list from place 1 and a shown count. They also check how Clear List, Remove
 * Item List, Nevermind and closing change or keep the list, the custom mode flag, the button
 * caption, the Rules button and the log. Loot state, form and log are shared, so looping tests
 * reset them between cases.
 */
#include "custom_list/custom_item_list_window.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <string>
#include <vector>

#include "loot/loot_state.h"
#include "platform/command_lock.h"
#include "platform/wrap_guard.h"
#include "support/main_window_fixture.h"
#include "support/widgets.h"

namespace lootmaker {
namespace {

// Caption of the main window's custom list button whenever no list is taken over.
const std::string nothing = "Custom Item List - NOTHING";

class CustomItemList : public testing::MainWindowTest {
  protected:
    // Opens the window as the main window's custom list button does.
    CustomItemListWindow* open() {
        // A second click while the window is loaded gives back the same window with its text, as a
        // later test checks.
        click(form->custom_list_button);
        return custom_item_list_window().get();
    }

    // Opens the window, puts the text in the box and presses "GO".
    void go(const std::string& text) {
        CustomItemListWindow* window = open();
        ASSERT_NE(window, nullptr);
        window->list_box->set_value(text);
        click(window->go_button);
    }

    // Places 1 to count of item_list.
    static std::vector<double> places(std::size_t count) {
        // Place 0 is skipped: places(3) copies item_list[1] to item_list[3]; the caller keeps 1 +
        // count within the list's size.
        return {loot.item_list.begin() + 1, loot.item_list.begin() + 1 + count};
    }

    // True when every place from the given one to the end is 0; a place at or past the end gives
    // true.
    static bool all_zero_from(std::size_t place) {
        for (std::size_t i = place; i < loot.item_list.size(); ++i) {
            if (loot.item_list[i] != 0) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(CustomItemList, WindowLooksAsDesigned) {
    CustomItemListWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "custom_item_list_window");
    EXPECT_EQ(window->windowTitle(), "List of Items");
    EXPECT_EQ(window->size(), QSize(374, 307));
    // Unlike the Rules window, this one keeps its frame.
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->isVisible());

    struct Place {
        QWidget* control;
        const char* name;
        QRect rect;
        const char* caption;
    };
    const Place controls[] = {
        {window->list_box, "list_box", {16, 16, 345, 241}, ""},
        {window->go_button, "go_button", {24, 272, 33, 33}, "GO"},
        {window->nevermind_button, "nevermind_button", {96, 272, 73, 33}, "Nevermind"},
        {window->clear_list_button, "clear_list_button", {200, 272, 73, 33}, "Clear List"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->objectName(), c.name);
        EXPECT_EQ(c.control->geometry(), c.rect) << c.name;
    }
    for (CommandButton* button :
         {window->go_button, window->nevermind_button, window->clear_list_button}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    EXPECT_EQ(window->go_button->caption(), "GO");
    EXPECT_EQ(window->nevermind_button->caption(), "Nevermind");
    EXPECT_EQ(window->clear_list_button->caption(), "Clear List");

    EXPECT_EQ(window->list_box->value(), "");
    EXPECT_EQ(window->list_box->font().families().value(0), "Verdana");
    EXPECT_EQ(window->list_box->font().pixelSize(), 12);
    EXPECT_FALSE(window->list_box->font().bold());
    EXPECT_EQ(window->list_box->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(window->list_box->palette().color(QPalette::Base), QColor(0, 0, 64));
    // No vertical scroll bar; lines wrap at the box width.
    EXPECT_EQ(window->list_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(window->list_box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(window->focusWidget(), window->list_box);
}

TEST_F(CustomItemList, TabOrderIsBoxThenGoNevermindClearList) {
    CustomItemListWindow* window = open();
    const std::vector<QWidget*> expected = {window->list_box, window->go_button,
                                            window->nevermind_button, window->clear_list_button};
    // tab_chain follows focus from list_box; the chain must hold the four controls in this order.
    EXPECT_EQ(testing::tab_chain(window->list_box), expected);
}

TEST_F(CustomItemList, ControlsKeepTheirPlacesOnResize) {
    CustomItemListWindow* window = open();
    // The controls have fixed geometry, so growing or shrinking the window moves none of them.
    window->resize(640, 480);
    QApplication::processEvents();
    EXPECT_EQ(window->list_box->geometry(), QRect(16, 16, 345, 241));
    EXPECT_EQ(window->clear_list_button->geometry(), QRect(200, 272, 73, 33));
    window->resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(window->go_button->geometry(), QRect(24, 272, 33, 33));
}

TEST_F(CustomItemList, BackgroundPictureAtTopLeftAndButtonFaceBelow) {
    CustomItemListWindow* window = open();
    // grab renders the window as painted, at the window's size.
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(374, 307));
    // Inside the navy field, left of the box.
    EXPECT_EQ(shot.pixelColor(12, 100), QColor(0, 0, 64));
    // Below the picture and right of it: the button face.
    const QColor face = window->palette().color(QPalette::Button);
    // These points lie outside the background picture, where only the button face colour shows.
    EXPECT_EQ(shot.pixelColor(5, 300), face);
    EXPECT_EQ(shot.pixelColor(373, 100), face);
    EXPECT_EQ(shot.pixelColor(330, 290), face);
}

// GO on one text of the box: the entries' values from place 1, 0 after them, the shown count.
struct GoCase {
    const char* name;
    std::string text;
    std::vector<double> stored;
    const char* shown;
};

// The shown count is the box's lines minus one, where an empty box has no lines, so the empty box
// gives -1 and one line of blanks gives 0. Each line, blank or empty last one included, takes one
// place: the BlankRow text has five lines, stored as 11, 22, 0, 33, 0. With a tab, the value comes
// from what follows it (1001\tSword gives 0, name\t5\t7 gives 57). Without one, the whole row is
// read, so 1001 gives 1001.
const GoCase go_cases[] = {
    {"CrLfRowsEnded", "Sword\t1001\r\nShield\t1002\r\nHelm\t1003\r\n", {1001, 1002, 1003, 0}, "3"},
    {"CrLfRowsLastUnended",
     "Sword\t1001\r\nShield\t1002\r\nHelm\t1003",
     {1001, 1002, 1003, 0},
     "2"},
    {"IdFirstRows", "1001\tSword\r\n1002\tShield\r\n", {0, 0, 0}, "2"},
    {"IdOnlyRows", "1001\r\n1002\r\n1003", {1001, 1002, 1003, 0}, "2"},
    {"BlankRow", "a\t11\r\nb\t22\r\n\r\nc\t33\r\n", {11, 22, 0, 33, 0, 0}, "4"},
    {"EmptyBox", "", {0, 0}, "-1"},
    {"OnlyBlanks", "    ", {0, 0}, "0"},
    // The box turns every line break into CR LF, so LF rows become entries of their own.
    {"LfRowsInTheBox", "5\n7", {5, 7, 0}, "1"},
    {"NameTab5Tab7", "name\t5\t7", {57, 0}, "0"},
    {"FractionAndNegative", "x\t2.5\r\ny\t-7\r\n", {2.5, -7, 0}, "2"},
};

TEST_F(CustomItemList, GoTakesTheListOver) {
    for (const GoCase& c : go_cases) {
        SCOPED_TRACE(c.name);
        // Left over from an earlier list: GO clears every place first.
        std::fill(loot.item_list.begin(), loot.item_list.end(), 99.0);
        // Each case starts in category mode with Rules enabled and an empty log, so the effects
        // checked below are GO's alone.
        loot.custom_list_active = false;
        form->rules_button->setEnabled(true);
        log->messages.clear();

        go(c.text);

        EXPECT_TRUE(loot.custom_list_active);
        EXPECT_EQ(places(c.stored.size()), c.stored);
        // Places after the stored ones must be 0 even though they held 99 before GO.
        EXPECT_TRUE(all_zero_from(c.stored.size() + 1));
        EXPECT_EQ(loot.item_list[0], 99.0) << "place 0 is never written";
        EXPECT_EQ(log->messages, std::vector<std::string>{std::string("Custom List Created [") +
                                                          c.shown + " items]"});
        EXPECT_EQ(form->custom_list_button->caption(),
                  std::string("Custom Item List - [") + c.shown + " items]");
        // Taking a list over disables Rules and unloads the window.
        EXPECT_FALSE(form->rules_button->isEnabled());
        EXPECT_FALSE(custom_item_list_window().loaded());
        // Place 0 goes back to 0, so item_list leaves each case holding only that case's values.
        loot.item_list[0] = 0;
    }
}

TEST_F(CustomItemList, GoClosesTheWindowAndTheNextOpeningStartsEmpty) {
    QPointer<CustomItemListWindow> first = open();
    first->list_box->set_value("x\t1\r\n");
    click(first->go_button);
    EXPECT_FALSE(custom_item_list_window().loaded());
    // The QPointer is null if unloading deleted the window; either a deleted or a hidden window
    // passes.
    EXPECT_TRUE(first.isNull() || !first->isVisible());

    CustomItemListWindow* second = open();
    ASSERT_NE(second, nullptr);
    // A window opened after GO starts with an empty box.
    EXPECT_EQ(second->list_box->value(), "");
}

TEST_F(CustomItemList, PastedRowsWithAnyLineEndBecomeEntries) {
    struct Case {
        const char* pasted;
        const char* in_the_box;
        std::vector<double> stored;
        const char* message;
    };
    // Line ends of any kind in the pasted text reach the box as CR LF: LF, CR LF and a lone CR
    // each become one, so the four rows give the count 3.
    const Case cases[] = {
        {"a\t11\nb\t22\r\nc\t33\rd\t44",
         "a\t11\r\nb\t22\r\nc\t33\r\nd\t44",
         {11, 22, 33, 44, 0},
         "Custom List Created [3 items]"},
        // A CR right after an LF belongs to the same line end.
        {"a\t3001\n\rb\t3002",
         "a\t3001\r\nb\t3002",
         {3001, 3002, 0},
         "Custom List Created [1 items]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        log->messages.clear();
        CustomItemListWindow* window = open();
        ASSERT_NE(window, nullptr);
        // fromLatin1 keeps each byte of the pasted text, line-end characters included.
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        window->list_box->paste();
        ASSERT_EQ(window->list_box->value(), c.in_the_box);
        click(window->go_button);
        EXPECT_EQ(places(c.stored.size()), c.stored);
        EXPECT_EQ(log->messages, std::vector<std::string>{c.message});
    }
}

TEST_F(CustomItemList, ClearListAfterGo) {
    go("a\t11\r\nb\t22\r\n");
    CustomItemListWindow* window = open();
    window->list_box->set_value("c\t33\r\n");
    log->messages.clear();

    // Clear List leaves custom mode and resets the caption but not the stored places. It logs
    // nothing and keeps the window open with an emptied box.
    click(window->clear_list_button);

    EXPECT_FALSE(loot.custom_list_active);
    EXPECT_EQ(form->custom_list_button->caption(), nothing);
    EXPECT_FALSE(form->rules_button->isEnabled()) << "only Remove Item List enables Rules";
    // 11 and 22 from the earlier GO remain; the typed c\t33 is never taken.
    EXPECT_EQ(places(3), (std::vector<double>{11, 22, 0}));
    EXPECT_TRUE(log->messages.empty());
    EXPECT_TRUE(custom_item_list_window().loaded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->list_box->value(), "");
}

TEST_F(CustomItemList, RemoveItemListWithNoList) {
    // Remove Item List works with no list taken over: it still logs, zeroes every place from 1,
    // resets the caption and enables Rules.
    form->rules_button->setEnabled(false);
    form->custom_list_button->set_caption("something else");
    loot.item_list[7] = 5;
    click(form->remove_list_button);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Custom List Deleted!"});
    EXPECT_TRUE(form->rules_button->isEnabled());
    EXPECT_EQ(form->custom_list_button->caption(), nothing);
    EXPECT_FALSE(loot.custom_list_active);
    EXPECT_TRUE(all_zero_from(1));
}

TEST_F(CustomItemList, RemoveItemListAfterGo) {
    go("a\t11\r\nb\t22\r\n");
    CustomItemListWindow* window = open();
    window->list_box->set_value("typed but not taken");
    log->messages.clear();

    click(form->remove_list_button);

    EXPECT_FALSE(loot.custom_list_active);
    EXPECT_TRUE(all_zero_from(1));
    EXPECT_TRUE(form->rules_button->isEnabled());
    EXPECT_EQ(form->custom_list_button->caption(), nothing);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Custom List Deleted!"});
    EXPECT_TRUE(window->isVisible()) << "an open window stays as it is";
    EXPECT_EQ(window->list_box->value(), "typed but not taken");
}

// A shorter second list must leave no value of the first behind: only 55 remains, in place 1.
TEST_F(CustomItemList, SecondGoReplacesTheFirstCompletely) {
    go("a\t11\r\nb\t22\r\nc\t33\r\nd\t44\r\n");
    go("e\t55\r\n");
    EXPECT_EQ(places(5), (std::vector<double>{55, 0, 0, 0, 0}));
    EXPECT_TRUE(all_zero_from(2));
    EXPECT_EQ(form->custom_list_button->caption(), "Custom Item List - [1 items]");
}

TEST_F(CustomItemList, NevermindAndTheCloseButtonChangeNothing) {
    go("a\t11\r\n");
    const std::vector<double> before = loot.item_list;
    log->messages.clear();
    // Nevermind and the window's own close each take one pass. Neither may touch the list, the
    // flag, the caption, Rules or the log.
    for (bool close_button : {false, true}) {
        QPointer<CustomItemListWindow> window = open();
        window->list_box->set_value("b\t22\r\n");
        if (close_button) {
            window->close();
        } else {
            click(window->nevermind_button);
        }
        // Processes pending events before the slot and the window are checked.
        QApplication::processEvents();
        EXPECT_FALSE(custom_item_list_window().loaded()) << close_button;
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << close_button;
        EXPECT_EQ(loot.item_list, before);
        EXPECT_TRUE(loot.custom_list_active);
        EXPECT_EQ(form->custom_list_button->caption(), "Custom Item List - [1 items]");
        EXPECT_FALSE(form->rules_button->isEnabled());
        EXPECT_TRUE(log->messages.empty());
    }
}

TEST_F(CustomItemList, OpeningAgainBringsTheSameWindowWithItsText) {
    CustomItemListWindow* window = open();
    window->list_box->set_value("a\t11");
    // The slot hands back the loaded window itself rather than a new one.
    EXPECT_EQ(open(), window);
    EXPECT_EQ(window->list_box->value(), "a\t11");
}

// rows(3, false) gives 1\r\n2\r\n3, three lines; rows(3, true) adds a final CR LF and so a fourth,
// empty line.
std::string rows(int count, bool last_ended) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(i);
        if (i < count || last_ended) {
            text += "\r\n";
        }
    }
    return text;
}

TEST_F(CustomItemList, ExactlyAllPlacesFilled) {
    // item_list_places unended rows fill places 1 to item_list_places exactly. item_list has one
    // more place, for the never written place 0, and the shown count is one fewer than the rows.
    go(rows(item_list_places, false));
    ASSERT_EQ(loot.item_list.size(), static_cast<std::size_t>(item_list_places) + 1);
    for (int place = 1; place <= item_list_places; ++place) {
        ASSERT_EQ(loot.item_list[place], place);
    }
    EXPECT_EQ(log->messages, std::vector<std::string>{"Custom List Created [32766 items]"});
    EXPECT_EQ(form->custom_list_button->caption(), "Custom Item List - [32766 items]");
}

TEST_F(CustomItemList, MoreEntriesThanPlacesAreRefusedAndNothingChanges) {
    go("a\t11\r\nb\t22\r\n");
    const std::vector<double> before = loot.item_list;
    log->messages.clear();

    // Every row ended: one entry more than item_list has places.
    const std::string text = rows(item_list_places, true);
    CustomItemListWindow* window = open();
    window->list_box->set_value(text);
    click(window->go_button);

    // The line count includes the empty line after the last CR LF, here one more than the places.
    EXPECT_EQ(log->messages,
              std::vector<std::string>{"Custom List NOT Created - the box holds 32768 lines, the "
                                       "list takes at most 32767 (an empty last line counts too)"});
    // A refused GO keeps the earlier list and its caption, logs only the refusal, and leaves the
    // window open with its text.
    EXPECT_EQ(loot.item_list, before);
    EXPECT_TRUE(loot.custom_list_active);
    EXPECT_EQ(form->custom_list_button->caption(), "Custom Item List - [2 items]");
    EXPECT_FALSE(form->rules_button->isEnabled());
    EXPECT_TRUE(custom_item_list_window().loaded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->list_box->value(), text);
}

// A refusal while no list is taken over leaves category mode as it was: places zero from 1,
// default caption, Rules enabled.
TEST_F(CustomItemList, RefusalInCategoryModeLeavesCategoryMode) {
    CustomItemListWindow* window = open();
    window->list_box->set_value(rows(100000, false));
    click(window->go_button);
    EXPECT_FALSE(loot.custom_list_active);
    EXPECT_TRUE(all_zero_from(1));
    EXPECT_EQ(form->custom_list_button->caption(), nothing);
    EXPECT_TRUE(form->rules_button->isEnabled());
    ASSERT_EQ(log->messages.size(), 1u);
    // The message names the line count of the box, 100000 here.
    EXPECT_NE(log->messages[0].find("100000 lines"), std::string::npos);
}

TEST_F(CustomItemList, LargePastesAreTakenWithoutTrouble) {
    struct Paste {
        const char* name;
        QString text;
        const char* message_start;
    };
    QString hundred_thousand_rows;
    for (int i = 1; i <= 100000; ++i) {
        hundred_thousand_rows += QStringLiteral("item %1\t%1\n").arg(i);
    }
    // 100,000 LF rows make that many lines, too many, so the list is refused. One 5 MB line with
    // no tab or line end is taken with a count of 0.
    const Paste pastes[] = {
        {"100,000 rows", hundred_thousand_rows, "Custom List NOT Created"},
        {"5 MB in one line", QString(5 * 1024 * 1024, QLatin1Char('x')), "Custom List Created [0"},
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.name);
        log->messages.clear();
        CustomItemListWindow* window = open();
        QApplication::clipboard()->setText(p.text);
        window->list_box->paste();
        QApplication::processEvents();
        click(window->go_button);
        ASSERT_EQ(log->messages.size(), 1u);
        // rfind at position 0 checks that the message starts with message_start.
        EXPECT_EQ(log->messages[0].rfind(p.message_start, 0), 0u) << log->messages[0];
        // Unloading between pastes lets the next opening start with an empty box.
        custom_item_list_window().unload();
    }
}

TEST_F(CustomItemList, LongLinesWrapAtWordsUntilAWordIsHuge) {
    CustomItemListWindow* window = open();
    const auto mode = [window] { return window->list_box->wordWrapMode(); };
    // Wrapping at word boundaries, or anywhere only when a word cannot fit, holds while no
    // unbroken run reaches long_unbroken_run characters.
    EXPECT_EQ(mode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    window->list_box->set_value("Fine Steel Long Sword of the North\t1001\r\n" +
                                std::string(long_unbroken_run - 1, 'x') + " x");
    EXPECT_EQ(mode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Typed next to a run that is one short.
    QTextCursor cursor = window->list_box->textCursor();
    // Position 5 falls before Steel in the first line, so the typed y only lengthens a short word.
    cursor.setPosition(5);
    window->list_box->setTextCursor(cursor);
    QTest::keyClicks(window->list_box, "y");
    EXPECT_EQ(mode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    cursor.movePosition(QTextCursor::End);
    // Two left from the end is between the run of x and the space, so the y makes that run
    // long_unbroken_run long and the box switches to wrapping anywhere.
    cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 2);
    window->list_box->setTextCursor(cursor);
    QTest::keyClicks(window->list_box, "y");
    EXPECT_EQ(mode(), QTextOption::WrapAnywhere);
}

TEST_F(CustomItemList, GoAndClearListWaitWhileALongCommandRuns) {
    CustomItemListWindow* window = open();
    {
        // While a Scope lives the lock is held: GO, Clear List and Remove Item List are disabled,
        // Nevermind is not, and clicks on the disabled buttons change nothing.
        CommandLock::Scope running;
        EXPECT_FALSE(window->go_button->isEnabled());
        EXPECT_FALSE(window->clear_list_button->isEnabled());
        EXPECT_TRUE(window->nevermind_button->isEnabled());
        EXPECT_FALSE(form->remove_list_button->isEnabled());
        click(window->go_button);
        click(form->remove_list_button);
        EXPECT_FALSE(loot.custom_list_active);
        EXPECT_TRUE(log->messages.empty());
    }
    // Ending the scope re-enables all three.
    EXPECT_TRUE(window->go_button->isEnabled());
    EXPECT_TRUE(window->clear_list_button->isEnabled());
    EXPECT_TRUE(form->remove_list_button->isEnabled());
}

TEST_F(CustomItemList, WindowOpenedWhileALongCommandRunsWaitsToo) {
    CustomItemListWindow* window = nullptr;
    {
        CommandLock::Scope running;
        // A window first built while the lock is held starts with its guarded buttons disabled and
        // is released with the rest.
        window = open();
        EXPECT_FALSE(window->go_button->isEnabled());
        EXPECT_FALSE(window->clear_list_button->isEnabled());
    }
    EXPECT_TRUE(window->go_button->isEnabled());
    EXPECT_TRUE(window->clear_list_button->isEnabled());
}

}  // namespace
}  // namespace lootmaker
