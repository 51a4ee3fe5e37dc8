#include "custom_list/custom_item_list_window.h"

#include <QCloseEvent>
#include <QPainter>

#include "custom_list/pasted_item_list.h"
#include "loot/loot_state.h"
#include "platform/app_icon.h"
#include "platform/command_lock.h"
#include "platform/conversions.h"
#include "platform/message_box.h"

namespace lootmaker {

namespace {

ItemListButtons* main_window_buttons = nullptr;

const QColor navy(0, 0, 64);
const QColor white(255, 255, 255);

std::string too_long_message(std::size_t entries) {
    return "Custom List NOT Created - the box holds " +
           number_to_text(static_cast<std::int64_t>(entries)) + " lines, the list takes at most " +
           number_to_text(item_list_places) + " (an empty last line counts too)";
}

}  // namespace

void set_item_list_buttons(ItemListButtons* buttons) {
    main_window_buttons = buttons;
}

ItemListButtons* item_list_buttons() {
    return main_window_buttons;
}

FormSlot<CustomItemListWindow>& custom_item_list() {
    static FormSlot<CustomItemListWindow> slot;
    return slot;
}

CustomItemListWindow::CustomItemListWindow()
    : QWidget(nullptr, Qt::Window),
      background_(QStringLiteral(":/resources/panel_background.png")) {
    setObjectName(QStringLiteral("Custom_item_list"));
    setWindowTitle(QStringLiteral("List of Items"));
    setWindowIcon(application_icon());
    resize(374, 307);

    customlist = new MultiLineBox(this, "customlist", {16, 16, 345, 241});
    customlist->setFont(named_font("Verdana", 9));
    QPalette palette = customlist->palette();
    palette.setColor(QPalette::Text, white);
    palette.setColor(QPalette::Base, navy);
    customlist->setPalette(palette);

    ok = new CommandButton(this, "ok", {24, 272, 33, 33}, "GO");
    Command2 = new CommandButton(this, "Command2", {96, 272, 73, 33}, "Nevermind");
    Command1 = new CommandButton(this, "Command1", {200, 272, 73, 33}, "Clear List");

    // Both change the item list or the mode that a running generation draws from.
    CommandLock::guard(ok);
    CommandLock::guard(Command1);

    QWidget::setTabOrder(customlist, ok);
    QWidget::setTabOrder(ok, Command2);
    QWidget::setTabOrder(Command2, Command1);
    customlist->setFocus();

    QObject::connect(ok, &QPushButton::clicked, this, [this] { ok_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void CustomItemListWindow::ok_Click() {
    const std::string text = customlist->value();
    // Refused before anything changes, so a list in force stays as it was.
    const std::size_t entries = pasted_entry_count(text);
    if (entries > static_cast<std::size_t>(item_list_places)) {
        show_message(too_long_message(entries));
        return;
    }

    const std::vector<double> values = read_pasted_item_list(text);
    loot.use_pasted_list(values);

    const std::string shown = number_to_text(static_cast<std::int64_t>(values.size()) - 1);
    show_message("Custom List Created [" + shown + " items]");
    item_list_buttons()->show_item_list_caption("Custom Item List - [" + shown + " items]");
    item_list_buttons()->enable_rules(false);
    unload();
}

void CustomItemListWindow::Command1_Click() {
    customlist->set_value("");
    loot.custom_list_active = false;
    item_list_buttons()->show_item_list_caption(no_custom_list_caption);
}

void CustomItemListWindow::Command2_Click() {
    unload();
}

void CustomItemListWindow::unload() {
    if (custom_item_list().get() == this) {
        custom_item_list().unload();
    }
}

void CustomItemListWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.drawPixmap(0, 0, background_);
}

void CustomItemListWindow::closeEvent(QCloseEvent* event) {
    // The frame's close button is "Nevermind".
    unload();
    event->accept();
}

}  // namespace lootmaker
