#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace lootmaker {

inline constexpr int left_button = 1;

// Moves a frameless window while the left button alone is held over its own surface: through
// the window system's move where there is one, else by following the mouse itself.
class WindowDrag : public QObject {
  public:
    explicit WindowDrag(QWidget* window);

    // A mouse move over the window's surface with the held buttons (1 left, 2 right, 4 middle).
    void mouse_move(int buttons, const QPoint& global);
    // A press of the held buttons: remembered, so that a drag without a window system's move
    // follows the mouse from where the button went down.
    void press(int buttons, const QPoint& global);
    void release();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    bool dragging_ = false;
    bool system_move_ = false;
    bool pressed_ = false;
    QPoint last_;
};

int button_state(Qt::MouseButtons buttons);

}  // namespace lootmaker
