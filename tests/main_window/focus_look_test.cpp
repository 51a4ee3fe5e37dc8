// The input focus shows: a dotted rectangle inside the face of the focused button, a caret in the
// focused text box, in every window.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "custom_list/custom_item_list_window.h"
#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

// Fixture whose SetUp opens the three secondary windows and keeps them with the main form, so each
// test can walk the controls of all four windows.
class FocusLook : public testing::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The examples button lives in the rules window, so the rules window must be opened before
        // that button is clicked; the four pointers are taken only after all windows exist.
        click(form->rules_button);
        click(rules_window().get()->examples_button);
        click(form->custom_list_button);
        windows = {form, rules_window().get(), rule_examples_window().get(),
                   custom_item_list_window().get()};
    }

    // Gives the control the input focus in its active window, or takes it away.
    static void focus(QWidget* control, bool on) {
        QWidget* window = control->window();
        // A control reports hasFocus only while its window is the active one, so the window is
        // activated and waited for before focus is set or cleared.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (on) {
            control->setFocus(Qt::OtherFocusReason);
        } else {
            control->clearFocus();
        }
        // Confirms that the requested focus state took hold, so the grab that follows shows the
        // intended look.
        ASSERT_EQ(control->hasFocus(), on);
    }

    static QImage look(QWidget* control) {
        // Both grabs are converted to RGB32, so the focused and unfocused images can be compared
        // pixel by pixel.
        return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::vector<QWidget*> windows;
};

TEST_F(FocusLook, EveryButtonShowsADottedRectangleInsideItsFace) {
    int buttons = 0;
    for (QWidget* window : windows) {
        for (CommandButton* button : window->findChildren<CommandButton*>()) {
            SCOPED_TRACE(button->window()->objectName().toStdString() + "." +
                         button->objectName().toStdString());
            ++buttons;
            focus(button, false);
            const QImage without = look(button);
            focus(button, true);
            const QImage with = look(button);
            // The Active colour group is read because the focus helper has just made the button's
            // window active.
            const QColor mark = button->palette().color(QPalette::Active, QPalette::ButtonText);
            // Along the top and the bottom edge of the mark, every other pixel takes its colour.
            const int left = 3;
            const int right = button->width() - 4;
            for (const int y : {3, button->height() - 4}) {
                int dots = 0;
                for (int x = left; x <= right; ++x) {
                    // Only pixels that turn to the mark colour on focus count, so text or border
                    // already drawn in that colour is ignored.
                    if (with.pixelColor(x, y) == mark && without.pixelColor(x, y) != mark) {
                        ++dots;
                    }
                }
                EXPECT_GE(dots, (right - left) / 2 - 1) << "row " << y;
            }
        }
    }
    // Fifteen buttons across the four windows; adding or removing a button changes this count.
    EXPECT_EQ(buttons, 7 + 4 + 1 + 3);
}

// Where a text box draws its caret, and the background colour the caret must stand out from.
struct Box {
    QWidget* widget;
    QRect caret;  // in the widget
    QColor base;
};

Box box_of(QWidget* widget) {
    // The caret is moved to the end of the text first, so its rectangle is where it will be drawn
    // once the box takes the focus.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->end(false);
        return {widget, line->inputMethodQuery(Qt::ImCursorRectangle).toRect(),
                line->palette().color(QPalette::Base)};
    }
    // Any widget that is not a QLineEdit is taken to be a QPlainTextEdit.
    auto* text = qobject_cast<QPlainTextEdit*>(widget);
    text->moveCursor(QTextCursor::End);
    // cursorRect is in viewport coordinates; shifting it by the viewport's position puts it in the
    // coordinates of the whole-widget grab.
    const QRect caret = text->cursorRect().translated(text->viewport()->pos());
    return {widget, caret, text->palette().color(QPalette::Base)};
}

int contrast(const QColor& a, const QColor& b) {
    // Sum of the three channel differences, from 0 to 765; black against white gives 255 * 3 =
    // 765.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

TEST_F(FocusLook, EveryTextBoxShowsAClearCaretAgainstItsColours) {
    // A steady caret, so that the grab does not meet it between two blinks.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // The four fields of the main form plus the one text box of each secondary window.
    std::vector<QWidget*> boxes = {form->npc_share_box,
                                   form->loottable_share_box,
                                   form->items_per_drop_box,
                                   form->lootdrop_share_box,
                                   rules_window().get()->rule_box,
                                   rule_examples_window().get()->examples_box,
                                   custom_item_list_window().get()->list_box};
    for (QWidget* widget : boxes) {
        SCOPED_TRACE(widget->window()->objectName().toStdString() + "." +
                     widget->objectName().toStdString());
        focus(widget, false);
        const Box box = box_of(widget);
        const QImage without = look(widget);
        focus(widget, true);
        // Lets the focus-in repaint run before the grab.
        QApplication::processEvents();
        const QImage with = look(widget);
        ASSERT_TRUE(box.caret.isValid());
        int clear = 0;
        // Each caret row is scanned one pixel wider on both sides. A row counts once, at the first
        // pixel that is at least 300 from the base colour when focused and under 60 from it when
        // not.
        for (int y = box.caret.top(); y <= box.caret.bottom(); ++y) {
            for (int x = box.caret.left() - 1; x <= box.caret.right() + 1; ++x) {
                if (contrast(with.pixelColor(x, y), box.base) >= 300 &&
                    contrast(without.pixelColor(x, y), box.base) < 60) {
                    ++clear;
                    break;
                }
            }
        }
        // A 16-pixel caret needs 16 * 3 / 4 = 12 rows that stand out.
        EXPECT_GE(clear, box.caret.height() * 3 / 4) << "caret rows that stand out";
    }
    // Puts back the flash time read at the start.
    QApplication::setCursorFlashTime(flash);
}

}  // namespace
}  // namespace lootmaker
