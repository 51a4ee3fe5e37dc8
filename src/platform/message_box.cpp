#include "platform/message_box.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "platform/text.h"

namespace lootmaker {

namespace {
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> instance;
    return instance;
}

// Room that a window manager's title bar takes beside the title: the icon and three buttons with
// their gaps.
constexpr int title_bar_extras = 120;

// The box waits for the user, so it shows the ordinary cursor, also in the middle of a command
// that shows the wait cursor.
class OrdinaryCursor {
  public:
    OrdinaryCursor() : shown_(QApplication::overrideCursor() != nullptr) {
        if (shown_) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~OrdinaryCursor() {
        if (shown_) {
            QApplication::restoreOverrideCursor();
        }
    }
    OrdinaryCursor(const OrdinaryCursor&) = delete;
    OrdinaryCursor& operator=(const OrdinaryCursor&) = delete;

  private:
    bool shown_;
};

}  // namespace

// The box sizes itself to its text; a short text would leave a title bar too narrow for the
// title, which the window manager then cuts. A spacer across the box's grid keeps it at least
// as wide as the title in a bold title font and the title bar's icon and buttons.
void fit_title(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    const QMargins margins = grid->contentsMargins();
    const int width = QFontMetrics(title_font).horizontalAdvance(box.windowTitle()) +
                      title_bar_extras - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void show_message(const std::string& text) {
    const OrdinaryCursor cursor;
    if (handler()) {
        handler()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, application_title, to_display(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    fit_title(box);
    box.exec();
}

void set_message_handler(std::function<void(const std::string&)> h) {
    handler() = std::move(h);
}

}  // namespace lootmaker
