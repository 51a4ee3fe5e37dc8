#pragma once

#include <QElapsedTimer>
#include <functional>

class QObject;

namespace lootmaker {

// Lets a display update through at most once a frame; one held back follows when the frame is
// over. A caption that a command changes thousands of times a second then costs no more than
// the screen can show, while the code always reads the newest value.
class FrameGate {
  public:
    explicit FrameGate(QObject* context) : context_(context) {}

    void request(std::function<void()> show);

  private:
    QObject* context_;
    QElapsedTimer last_;
    bool pending_ = false;
    std::function<void()> show_;
};

}  // namespace lootmaker
