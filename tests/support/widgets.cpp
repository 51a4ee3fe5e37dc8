/*
 * Reads widget state for tests: the application's override cursor and the order in which Tab moves
 * focus.
 */
#include "support/widgets.h"

#include <QApplication>
#include <QCursor>

namespace lootmaker::testing {

std::optional<Qt::CursorShape> override_shape() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr ? std::optional(cursor->shape()) : std::nullopt;
}

std::vector<QWidget*> tab_chain(QWidget* first) {
    std::vector<QWidget*> chain;
    QWidget* w = first;
    do {
        // Only widgets that accept Tab focus are kept; the others are walked past but not listed.
        if (w->focusPolicy() & Qt::TabFocus) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != first && chain.size() < 100);
    return chain;
}

}  // namespace lootmaker::testing
