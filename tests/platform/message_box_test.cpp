/*
 * Checks show_message by opening a real box and reading it back: its title, text, width and the
 * cursor it forces. show_and_close queues a zero-delay timer that runs while the modal box is
 * open, records what the box shows, then accepts it so that show_message returns.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <optional>

#include "platform/runtime.h"

namespace lootmaker {
namespace {

struct SeenBox {
    QString title;
    QString text;
    int width = 0;
    std::optional<Qt::CursorShape> cursor;
};

// Shows a real box and closes it as soon as it is open, noting what it showed.
SeenBox show_and_close(const std::string& text) {
    SeenBox seen;
    // Captures seen by reference, which holds because show_message keeps its box running until the
    // timer accepts it.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal box open, seen stays at its defaults.
        if (box == nullptr) {
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.width = box->width();
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            seen.cursor = cursor->shape();
        }
        box->accept();
    });
    show_message(text);
    return seen;
}

// The width a bold system title font needs for the title text.
int title_width(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

TEST(MessageBox, ANarrowTextGetsABoxAsWideAsItsTitleBarNeeds) {
    for (const char* text : {"Completed!", "Custom List Deleted!", "x"}) {
        SCOPED_TRACE(text);
        const SeenBox seen = show_and_close(text);
        EXPECT_EQ(seen.title, QString::fromLatin1(application_title));
        EXPECT_EQ(seen.text, QString::fromLatin1(text));
        // The title itself and the room of a title bar's icon and three buttons beside it.
        EXPECT_GE(seen.width, title_width(seen.title) + 100);
    }
}

TEST(MessageBox, AWideTextKeepsItsOwnWidth) {
    const std::string wide(120, 'W');
    const SeenBox seen = show_and_close(wide);
    // A 120-character text makes the box far wider than its title needs.
    EXPECT_GT(seen.width, title_width(seen.title) + 200);
}

TEST(MessageBox, ShowsTheOrdinaryCursorWhileACommandShowsTheWaitCursor) {
    EXPECT_FALSE(show_and_close("idle").cursor.has_value()) << "no cursor is forced when idle";
    {
        WaitCursor wait;
        // While a WaitCursor is held, the box forces the arrow cursor, and the wait cursor returns
        // once the box closes.
        EXPECT_EQ(show_and_close("busy").cursor, Qt::ArrowCursor);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "back after the box";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace lootmaker
