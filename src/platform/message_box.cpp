#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/text.h"

namespace lootmaker {

namespace {
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> instance;
    return instance;
}
}  // namespace

void show_message(const std::string& text) {
    if (handler()) {
        handler()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, application_title, to_display(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void set_message_handler(std::function<void(const std::string&)> h) {
    handler() = std::move(h);
}

}  // namespace lootmaker
