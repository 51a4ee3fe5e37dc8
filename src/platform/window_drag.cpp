#include "platform/window_drag.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace lootmaker {

namespace {

// Only where a window cannot place itself is the move handed to the window system. On X it is
// not: Qt sends the window manager the press point mapped through the window's place as Qt last
// stored it, which after the manager has reparented a new window can still be 0,0; the manager
// then moves the window by its own distance from the corner of the screen. Following the mouse
// needs no window manager, and the press's implicit grab keeps the moves coming off the window.
bool window_system_moves() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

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
        if (window_system_moves()) {
            QWindow* handle = window_->windowHandle();
            system_move_ = handle != nullptr && handle->startSystemMove();
        }
        if (!pressed_) {
            start_place_ = window_->pos();
            start_mouse_ = global;
        }
    }
    if (!system_move_) {
        // From the start, not step by step: a window manager that reports the places of earlier
        // steps late cannot make later steps add up wrong.
        window_->move(start_place_ + (global - start_mouse_));
    }
}

void WindowDrag::press(int buttons, const QPoint& global, const QPoint& place) {
    pressed_ = buttons == left_button;
    start_place_ = place;
    start_mouse_ = global;
}

void WindowDrag::release() {
    dragging_ = false;
    system_move_ = false;
    pressed_ = false;
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // The mouse's points come from the events, which carry the screen position that the
        // display server gave, not one mapped through the window's stored place; so does the
        // window's own place, the press's screen point less its point in the window.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint global = mouse->globalPosition().toPoint();
            press(button_state(mouse->buttons()), global, global - mouse->position().toPoint());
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
