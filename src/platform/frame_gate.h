#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace lootmaker {

// Lets a display update through at most once a frame; one held back follows when the frame is
// over, unless the gate is gone by then. A caption that a command changes thousands of times a
// second then costs no more than the screen can show, while the code always reads the newest
// value.
class FrameGate {
  public:
    FrameGate();
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    void request(std::function<void()> show);

  private:
    void show_now();

    QElapsedTimer last_;
    QTimer held_;
    std::function<void()> show_;
};

}  // namespace lootmaker
