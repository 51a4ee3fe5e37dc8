#include "platform/runtime.h"

#include <glib.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/app_error.h"
#include "platform/conversions.h"
#include "platform/message_box.h"
#include "platform/quit_requests.h"

namespace lootmaker {

namespace {
std::function<void(int)>& end_handler() {
    static std::function<void(int)> instance;
    return instance;
}

int& wait_cursor_holders() {
    static int count = 0;
    return count;
}

// True when the event loop has something to do: a posted event (input from the display server
// arrives as one), a timer that is due, or a queued display event. Asked of the main thread's glib
// context without polling any file, so nothing is woken and the display connection is left
// alone. Another dispatcher is always taken to have work.
bool events_waiting() {
    static const bool glib = QCoreApplication::eventDispatcher() != nullptr &&
                             QCoreApplication::eventDispatcher()->inherits("QEventDispatcherGlib");
    if (!glib) {
        return true;
    }
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) {
        return true;
    }
    gint priority = 0;
    const bool ready = g_main_context_prepare(context, &priority);
    g_main_context_release(context);
    return ready;
}

}  // namespace

void do_events() {
    // A command asks once per row; a full let-through polls every source and talks to the display
    // server each time, which on a shown window costs more than the row's statements.
    if (quit_signal_pending() || events_waiting()) {
        QCoreApplication::processEvents();
    }
}

WaitCursor::WaitCursor() {
    if (wait_cursor_holders()++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

WaitCursor::~WaitCursor() {
    if (--wait_cursor_holders() == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void beep() {
    QApplication::beep();
}

void end_program(int status) {
    if (end_handler()) {
        end_handler()(status);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

void set_end_program_handler(std::function<void(int)> handler) {
    end_handler() = std::move(handler);
}

void run_command(const std::function<void()>& body, const std::function<void()>& restore) {
    try {
        body();
    } catch (const FatalError& fatal) {
        show_message(fatal.message());
        end_program(fatal.exit_status());
    } catch (const Refusal& refusal) {
        if (restore) {
            restore();
        }
        show_message(refusal.message());
    } catch (const AppError& error) {
        if (restore) {
            restore();
        }
        show_message("Run-time error '" + number_to_text(error.number()) + "':\r\n\r\n" +
                     error.description());
    } catch (const std::exception& error) {
        if (restore) {
            restore();
        }
        show_message(std::string("Run-time error:\r\n\r\n") + error.what());
    }
}

}  // namespace lootmaker
