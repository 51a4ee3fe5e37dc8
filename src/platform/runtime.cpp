#include "platform/runtime.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/app_error.h"
#include "platform/conversions.h"
#include "platform/message_box.h"

namespace lootmaker {

namespace {
std::function<void(int)>& end_handler() {
    static std::function<void(int)> instance;
    return instance;
}
}  // namespace

void do_events() {
    QCoreApplication::processEvents();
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
