/*
 * Window where a list of item values is pasted and made the list in force. GO counts the entries
 * and refuses a text with more than item_list_places of them. Otherwise it reads the values into
 * loot, reports the count, and updates the main window's caption and rules button through the
 * registered ItemListButtons. Clear List empties the box and turns the pasted list off. Nevermind
 * and the frame's close button unload the window from its shared slot, and GO and Clear List both
 * rely on set_item_list_buttons having been called first.
 */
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

// Not owned here; stays null until the main window registers its buttons, and every button handler
// below dereferences it unchecked.
ItemListButtons* main_window_buttons = nullptr;

const QColor navy(0, 0, 64);
const QColor white(255, 255, 255);

// Example: a box holding "1\r2\r" counts three entries, because the empty piece after the last
// carriage return is an entry too.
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

FormSlot<CustomItemListWindow>& custom_item_list_window() {
    // A function-local static, so every caller shares one slot, built on first use.
    static FormSlot<CustomItemListWindow> slot;
    return slot;
}

CustomItemListWindow::CustomItemListWindow()
    : QWidget(nullptr, Qt::Window),
      background_(QStringLiteral(":/resources/panel_background.png")) {
    setObjectName(QStringLiteral("custom_item_list_window"));
    setWindowTitle(QStringLiteral("List of Items"));
    setWindowIcon(application_icon());
    resize(374, 307);

    list_box = new MultiLineBox(this, "list_box", {16, 16, 345, 241});
    list_box->setFont(named_font("Verdana", 9));
    QPalette palette = list_box->palette();
    palette.setColor(QPalette::Text, white);
    palette.setColor(QPalette::Base, navy);
    list_box->setPalette(palette);

    go_button = new CommandButton(this, "go_button", {24, 272, 33, 33}, "GO");
    nevermind_button = new CommandButton(this, "nevermind_button", {96, 272, 73, 33}, "Nevermind");
    clear_list_button =
        new CommandButton(this, "clear_list_button", {200, 272, 73, 33}, "Clear List");

    // Both change the item list or the mode that a running generation draws from.
    CommandLock::guard(go_button);
    CommandLock::guard(clear_list_button);

    QWidget::setTabOrder(list_box, go_button);
    QWidget::setTabOrder(go_button, nevermind_button);
    QWidget::setTabOrder(nevermind_button, clear_list_button);
    list_box->setFocus();

    QObject::connect(go_button, &QPushButton::clicked, this, [this] { on_go(); });
    QObject::connect(nevermind_button, &QPushButton::clicked, this, [this] { on_nevermind(); });
    QObject::connect(clear_list_button, &QPushButton::clicked, this, [this] { on_clear_list(); });
}

void CustomItemListWindow::on_go() {
    const std::string text = list_box->value();
    // Refused before anything changes, so a list in force stays as it was.
    const std::size_t entries = pasted_entry_count(text);
    // An empty box counts 0 entries and passes, so GO with nothing pasted still installs an empty
    // list.
    if (entries > static_cast<std::size_t>(item_list_places)) {
        show_message(too_long_message(entries));
        return;
    }

    const std::vector<double> values = read_pasted_item_list(text);
    loot.use_pasted_list(values);

    // Shows one fewer than the values read: three entries give "2 items" in both the message and
    // the caption.
    const std::string shown = number_to_text(static_cast<std::int64_t>(values.size()) - 1);
    show_message("Custom List Created [" + shown + " items]");
    item_list_buttons()->show_item_list_caption("Custom Item List - [" + shown + " items]");
    item_list_buttons()->enable_rules(false);
    unload();
}

void CustomItemListWindow::on_clear_list() {
    list_box->set_value("");
    // Only the flag and the caption change here; the rules button keeps whatever state GO left it
    // in.
    loot.custom_list_active = false;
    item_list_buttons()->show_item_list_caption(no_custom_list_caption);
}

void CustomItemListWindow::on_nevermind() {
    unload();
}

void CustomItemListWindow::unload() {
    // Unloads only when the slot holds this very window, so a window the slot does not hold never
    // unloads the one it does.
    if (custom_item_list_window().get() == this) {
        custom_item_list_window().unload();
    }
}

void CustomItemListWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The button colour goes down first so any area the background picture does not cover is still
    // painted.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.drawPixmap(0, 0, background_);
}

void CustomItemListWindow::closeEvent(QCloseEvent* event) {
    // The frame's close button is "Nevermind".
    unload();
    event->accept();
}

}  // namespace lootmaker
