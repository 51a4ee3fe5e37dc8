#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace lootmaker {

inline constexpr int left_button = 1;

// Moves a frameless window while the left button alone is held over its own surface: the window
// follows the mouse from where the button went down until it is released.
class WindowDrag : public QObject {
  public:
    explicit WindowDrag(QWidget* window);

    // A mouse move over the window's surface with the held buttons (1 left, 2 right, 4 middle).
    void mouse_move(int buttons, const QPoint& global);
    // A press of the held buttons, with the window's place on the screen at that moment: where
    // the drag is measured from, so that the first step of the mouse moves the window too.
    void press(int buttons, const QPoint& global, const QPoint& place);
    void release();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    bool dragging_ = false;
    bool system_move_ = false;
    bool pressed_ = false;
    // The window's place and the mouse's point on the screen when the drag began.
    QPoint start_place_;
    QPoint start_mouse_;
};

int button_state(Qt::MouseButtons buttons);

}  // namespace lootmaker
