#include "platform/quit_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <csignal>

namespace lootmaker {

namespace {

volatile std::sig_atomic_t signal_pending = 0;
int signal_pipe[2] = {-1, -1};

void on_signal(int number) {
    signal_pending = 1;
    // A second one before the first is handled ends the program at once, should it hang where it
    // lets no events run.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(number, &fallback, nullptr);
    const char byte = 0;
    // Only a wake-up: a full pipe already holds one.
    [[maybe_unused]] const auto written = write(signal_pipe[1], &byte, 1);
}

// The application's Quit event, sent by the session manager when the session ends; it would
// otherwise end only the outermost event loop, after a running command has made all its drops.
class QuitFilter : public QObject {
  public:
    QuitFilter(QObject* parent, std::function<void()> close)
        : QObject(parent), close_(std::move(close)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            close_();
            return true;
        }
        return false;
    }

  private:
    std::function<void()> close_;
};

void catch_signals() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // A statement in progress goes on: the call comes at the next let-through, between drops.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(number, &action, nullptr);
    }
}

}  // namespace

void route_quit_requests(std::function<void()> close) {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new QuitFilter(app, close));

    if (signal_pipe[0] >= 0 || pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [close] {
        char bytes[16];
        while (read(signal_pipe[0], bytes, sizeof bytes) > 0) {
        }
        signal_pending = 0;
        catch_signals();
        close();
    });
    catch_signals();
}

bool quit_signal_pending() {
    return signal_pending != 0;
}

}  // namespace lootmaker
