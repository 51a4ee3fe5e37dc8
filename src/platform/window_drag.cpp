#include "platform/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace lootmaker {

int button_state(Qt::MouseButtons buttons) {
    int state = 0;
    if (buttons & Qt::LeftButton) {
        state |= 1;
    }
    if (buttons & Qt::RightButton) {
        state |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        state |= 4;
    }
    return state;
}

WindowDrag::WindowDrag(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

void WindowDrag::mouse_move(int buttons, const QPoint& global) {
    if (buttons != left_button) {
        release();
        return;
    }
    if (!dragging_) {
        dragging_ = true;
        QWindow* handle = window_->windowHandle();
        system_move_ = handle != nullptr && handle->startSystemMove();
        if (system_move_) {
            return;
        }
        if (!pressed_) {
            last_ = global;
        }
    }
    if (!system_move_) {
        window_->move(window_->pos() + (global - last_));
        last_ = global;
    }
}

void WindowDrag::press(int buttons, const QPoint& global) {
    pressed_ = buttons == left_button;
    last_ = global;
}

void WindowDrag::release() {
    dragging_ = false;
    system_move_ = false;
    pressed_ = false;
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // The drag starts on the first move, not on the press: a window manager asked to move
        // on a press that is released at once keeps moving the window until the next click.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            press(button_state(mouse->buttons()), mouse->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            mouse_move(button_state(mouse->buttons()), mouse->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            release();
        }
    }
    return false;
}

}  // namespace lootmaker
