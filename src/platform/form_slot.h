#pragma once

#include <QPointer>

namespace lootmaker {

// The one instance of a window, reached by name: created and loaded on first use, shown
// modeless, unloaded to close. Loading a loaded window does nothing; so does unloading one
// that is not loaded.
template <typename Window>
class FormSlot {
  public:
    Window* get() const { return window_.data(); }
    bool loaded() const { return !window_.isNull(); }

    Window& load() {
        if (window_.isNull()) {
            window_ = new Window();
            window_->load();
        }
        return *window_;
    }

    void show() {
        Window& window = load();
        window.show();
        window.raise();
        window.activateWindow();
    }

    void unload() {
        if (Window* window = window_.data()) {
            window_.clear();
            window->hide();
            window->deleteLater();
        }
    }

  private:
    QPointer<Window> window_;
};

}  // namespace lootmaker
