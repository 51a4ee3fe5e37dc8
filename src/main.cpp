/*
 * Starts Qt, names the application and sets its icon, then builds and loads the main window. A
 * FatalError from loading shows its message and ends with its exit status; otherwise the window
 * shows and the event loop runs.
 */
#include <QApplication>

#include "main_window/main_window.h"
#include "platform/app_error.h"
#include "platform/app_icon.h"
#include "platform/message_box.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(lootmaker::application_title));
    QApplication::setWindowIcon(lootmaker::application_icon());

    lootmaker::MainWindow main_window;
    try {
        main_window.load();
    } catch (const lootmaker::FatalError& fatal) {
        lootmaker::show_message(fatal.message());
        lootmaker::end_program(fatal.exit_status());
    }
    main_window.show();
    return QApplication::exec();
}
