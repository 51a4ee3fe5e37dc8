#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QStringList>

class QWidget;

namespace lootmaker::testing {

// Runs an X tool (xdotool, wmctrl) to its end; true when it ended well. Both close their display
// when they end, which waits until the server has handled all they sent.
bool run_tool(const QString& program, const QStringList& arguments, QString* output = nullptr);

// The test's own connection to the X server, beside the program's: where windows really are,
// and round trips that tell when the program and the window manager have taken in what the
// server did before, so that a test checks after every consequence of its input, not after a
// guessed wait.
class XServer : public QAbstractNativeEventFilter {
  public:
    XServer();
    ~XServer() override;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool window_manager() const { return manager_; }

    // The top-left corner of the window's client area on the screen, as the server has it.
    QPoint position(const QWidget* window) const;
    // The same of the outermost window that holds it (a window manager's frame, if any).
    QPoint outer_position(const QWidget* window) const;

    // Runs xdotool with these words and waits until the server's pointer is at the point with the
    // left button held or not: what the server makes of the input comes before anything later.
    bool input(const QStringList& words, const QPoint& pointer, bool left_held);

    // Returns once the program has handled every event that the server sent it before the call,
    // the window manager (if any) has handled what the program asked of it in answer, and the
    // program has handled what the manager did then.
    bool settle(const QWidget* window);

    // Returns once the window manager has handled every request that reached the server before
    // the call, about the window with this id (true at once without a manager).
    bool reach_manager(unsigned long window);

    // Whether some client holds the pointer (a window manager's move or resize holds it).
    bool pointer_grabbed() const;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    bool reach_program(const QWidget* window);

    struct Private;
    Private* d_;
    bool manager_ = false;
    long sent_ = 0;
    long seen_ = 0;
};

}  // namespace lootmaker::testing
