#include "platform/frame_gate.h"

#include <QTimer>

namespace lootmaker {

namespace {
constexpr qint64 frame_ms = 15;
}

void FrameGate::request(std::function<void()> show) {
    show_ = std::move(show);
    if (!last_.isValid() || last_.elapsed() >= frame_ms) {
        last_.restart();
        show_();
        return;
    }
    if (pending_) {
        return;
    }
    pending_ = true;
    QTimer::singleShot(static_cast<int>(frame_ms - last_.elapsed()), context_, [this] {
        pending_ = false;
        last_.restart();
        show_();
    });
}

}  // namespace lootmaker
