#include "platform/window_stacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace lootmaker {

namespace {

class FrontKeeper : public QObject {
  public:
    void add(QWidget* window) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
            windows_.emplace_back(window);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::ZOrderChange ||
            type == QEvent::WindowActivate) {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Dialogs, menus and tooltips may go above.
            if (widget != nullptr && widget->windowType() == Qt::Window && !kept(widget)) {
                raise_soon();
            }
        }
        return false;
    }

  private:
    bool kept(const QWidget* widget) const {
        return std::find(windows_.begin(), windows_.end(), widget) != windows_.end();
    }

    // After the event's own work: a window being shown is mapped, on top, only after its Show
    // event, and the window system takes requests in the order they were sent.
    void raise_soon() {
        if (pending_) {
            return;
        }
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                std::erase_if(windows_, [](const QPointer<QWidget>& w) { return w.isNull(); });
                for (const QPointer<QWidget>& window : windows_) {
                    if (window->isVisible()) {
                        window->raise();
                    }
                }
            },
            Qt::QueuedConnection);
    }

    std::vector<QPointer<QWidget>> windows_;
    bool pending_ = false;
};

}  // namespace

void keep_in_front(QWidget* window) {
    static FrontKeeper* keeper = [] {
        auto* created = new FrontKeeper;
        created->setParent(qApp);
        qApp->installEventFilter(created);
        return created;
    }();
    keeper->add(window);
}

}  // namespace lootmaker
