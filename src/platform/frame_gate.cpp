/*
 * Shows each requested update at once if 15 ms have passed since the last one; otherwise a
 * single-shot timer shows the newest request when they have.
 */
#include "platform/frame_gate.h"

namespace lootmaker {

namespace {
constexpr qint64 frame_ms = 15;
}

FrameGate::FrameGate() {
    held_.setSingleShot(true);
    QObject::connect(&held_, &QTimer::timeout, [this] { show_now(); });
}

void FrameGate::request(std::function<void()> show) {
    show_ = std::move(show);
    if (!last_.isValid() || last_.elapsed() >= frame_ms) {
        held_.stop();
        show_now();
        return;
    }
    if (!held_.isActive()) {
        // Example: a request 6 ms after a show starts a 9 ms wait, and later requests only replace
        // show_.
        held_.start(static_cast<int>(frame_ms - last_.elapsed()));
    }
}

void FrameGate::show_now() {
    last_.restart();
    show_();
}

}  // namespace lootmaker
