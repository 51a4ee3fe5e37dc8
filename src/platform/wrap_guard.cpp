#include "platform/wrap_guard.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace lootmaker {

namespace {

bool has_long_run(const QString& text) {
    int run = 0;
    for (const QChar c : text) {
        // Paragraph separators count as blanks too.
        run = c.isSpace() ? 0 : run + 1;
        if (run >= long_unbroken_run) {
            return true;
        }
    }
    return false;
}

}  // namespace

void keep_wrapping_fast(QPlainTextEdit* box) {
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextDocument* document = box->document();
    // Runs before the layout sees the change, so a long run is never laid out the slow way.
    QObject::connect(document, &QTextDocument::contentsChange, box,
                     [box, document](int position, int, int added) {
                         if (box->wordWrapMode() == QTextOption::WrapAnywhere) {
                             return;
                         }
                         // A long run that takes in the change lies partly within this reach.
                         QTextCursor reach(document);
                         reach.setPosition(std::max(0, position - long_unbroken_run));
                         reach.setPosition(std::min(document->characterCount() - 1,
                                                    position + added + long_unbroken_run),
                                           QTextCursor::KeepAnchor);
                         if (has_long_run(reach.selectedText())) {
                             box->setWordWrapMode(QTextOption::WrapAnywhere);
                         }
                     });
}

}  // namespace lootmaker
