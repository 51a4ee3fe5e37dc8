/*
 * Lays out the frameless, fixed-size main window, its labels, twelve category options, four number
 * boxes and command buttons, links them in one tab chain and registers itself for the item list
 * buttons. Level clicks, edits of the items box and option changes each write the shared loot
 * state, so other commands read the range, count and category from there. load must follow
 * construction to add the level rows, read db.ini and seed the range and items per drop. Painting
 * draws the background, a yellow frame and the progress line, and the first show centres the
 * window.
 */
#include "main_window/main_window.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "custom_list/custom_item_list_window.h"
#include "database/db_ini.h"
#include "loot/loot_categories.h"
#include "loot/loot_state.h"
#include "main_window/main_window_layout.h"
#include "platform/app_error.h"
#include "platform/app_icon.h"
#include "platform/command_lock.h"
#include "platform/conversions.h"
#include "platform/runtime.h"
#include "platform/window_drag.h"
#include "rules/rules_window.h"

namespace lootmaker {

namespace layout = main_window_layout;

namespace {

const QColor navy(0, 0, 64);
const QColor white(255, 255, 255);
const QColor olive(0xC0, 0xC0, 0x00);
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor pale_yellow(0xFF, 0xFF, 0xC0);

// Headings get white bold text on navy, aligned left unless a caller passes another alignment.
void heading_style(Label* label, Qt::Alignment alignment = Qt::AlignLeft) {
    label->set_look(dialog_font(true), white, &navy, alignment);
}

// Olive text on navy marks the statistics titles and count columns.
void count_style(Label* label, Qt::Alignment alignment) {
    label->set_look(dialog_font(true), olive, &navy, alignment);
}

// Setting Text and Base as well as WindowText and Window lets both the list view and plain widgets
// pick up the colours; autofill paints the background.
void colours(QWidget* widget, const QColor& text, const QColor& background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

// The progress line starts at progress_x1 and ends at progress_x2 on one height, blue and 5 wide.
MainWindow::MainWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      progress_line(this, layout::progress_x1, layout::progress_y, layout::progress_x2,
                    layout::progress_y, QColor(0, 0, 255), 5),
      background_(QStringLiteral(":/resources/main_background.png")),
      drag_(new WindowDrag(this)) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QString::fromLatin1(layout::title));
    setWindowIcon(application_icon());
    setFixedSize(layout::width, layout::height);
    setFont(dialog_font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, navy);
    setPalette(palette);
    setAutoFillBackground(true);

    // Labels, inputs and buttons come before set_tab_order, which needs every pointer, and
    // registration comes last, once rules_button and custom_list_button exist.
    build_labels();
    build_inputs();
    build_buttons();
    set_tab_order();
    set_item_list_buttons(this);
}

MainWindow::~MainWindow() {
    // Unregisters only if the registration still points here, leaving a window registered after
    // this one in place.
    if (item_list_buttons() == this) {
        set_item_list_buttons(nullptr);
    }
}

void MainWindow::build_labels() {
    version_label = new Label(this, "version_label", {208, 3, 89, 17});
    version_label->set_look(dialog_font(true), yellow, nullptr, Qt::AlignLeft);
    version_label->set_caption("Ver 1.8.5");

    level_heading = new Label(this, "level_heading", {16, 24, 89, 25});
    heading_style(level_heading);
    level_heading->set_caption("NPC LEVEL");

    category_heading = new Label(this, "category_heading", {128, 24, 137, 25});
    heading_style(category_heading);
    category_heading->set_caption("LOOT CATEGORY");

    npc_share_label = new Label(this, "npc_share_label", {280, 48, 113, 33});
    heading_style(npc_share_label, Qt::AlignHCenter);
    npc_share_label->set_caption("% each NPC gets items");
    npc_share_label->setToolTip(layout::share_tooltip);

    loottable_share_label = new Label(this, "loottable_share_label", {296, 136, 89, 17});
    heading_style(loottable_share_label, Qt::AlignHCenter);
    loottable_share_label->set_caption("loottable %");
    loottable_share_label->setToolTip(layout::share_tooltip);

    items_per_drop_label = new Label(this, "items_per_drop_label", {384, 136, 129, 17});
    heading_style(items_per_drop_label);
    items_per_drop_label->set_caption("Number of Items/drop");
    items_per_drop_label->setToolTip(layout::items_tooltip);

    lootdrop_share_label = new Label(this, "lootdrop_share_label", {512, 136, 177, 17});
    heading_style(lootdrop_share_label, Qt::AlignHCenter);
    lootdrop_share_label->set_caption("lootdrop % (per item roll)");
    lootdrop_share_label->setToolTip(layout::share_tooltip);

    status_label = new Label(this, "status_label", {624, 48, 137, 25});
    heading_style(status_label);
    status_label->set_caption(">READY");

    statistics_heading = new Label(this, "statistics_heading", {384, 280, 249, 25});
    heading_style(statistics_heading);
    statistics_heading->set_caption("# NPC with CUSTOM DROPS by LEVEL");

    level_titles_label = new Label(this, "level_titles_label", {192, 352, 553, 17});
    heading_style(level_titles_label);
    // No wrapping keeps the column titles on a single row.
    level_titles_label->setWordWrap(false);
    // Its blanks space the titles over the count columns in a wide face.
    level_titles_label->setFont(named_font("Verdana", 8.25, true));
    level_titles_label->set_caption(layout::column_titles);

    category_titles_label = new Label(this, "category_titles_label", {8, 368, 233, 209});
    count_style(category_titles_label, Qt::AlignLeft);

    // count_labels uses indices 1 to 8 against count_columns 0 to 7, so count_labels[3] takes
    // count_columns[2]; count_labels[0] is never set.
    for (int i = 1; i <= 8; ++i) {
        const auto& column = layout::count_columns[i - 1];
        const std::string name = "count_labels_" + std::to_string(i);
        count_labels[i] = new Label(this, name.c_str(), {column.left, 368, column.width, 225});
        count_style(count_labels[i], Qt::AlignHCenter);
    }
}

void MainWindow::build_inputs() {
    level_list = new ListBox(this, "level_list", {8, 48, 89, 213});
    level_list->setFont(named_font("Tahoma", 12));
    colours(level_list, QColor(0xFF, 0x80, 0xFF), navy);
    level_list->setFrameShape(QFrame::Box);
    level_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const QFont option_font = named_font("Verdana", 9.75);
    // Each option sits 24 below the last on the second coordinate: 40 for the first, 304 for the
    // twelfth.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "category_options_" + std::to_string(i);
        category_options[i] =
            new OptionButton(this, name.c_str(), {112, 40 + 24 * i, layout::option_widths[i], 33},
                             loot_categories[i].caption);
        category_options[i]->setFont(option_font);
        // Caption only: the navy of the window shows through around the circle.
        QPalette caption = category_options[i]->palette();
        caption.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x80));
        category_options[i]->setPalette(caption);
        // The loot state follows the options, so that a window without them (the rule test)
        // finds the category in force.
        QObject::connect(category_options[i], &QAbstractButton::toggled, this,
                         [this](bool selected) {
                             // A toggle reaches both the option gaining and the one losing the
                             // check; only the gaining one reselects the category.
                             if (selected) {
                                 select_checked_category();
                             }
                         });
    }
    // The check is set once the handlers are connected, so select_checked_category runs now and
    // the loot state holds category 0 from the start.
    category_options[0]->setChecked(true);

    // Starting values: npc share 25, loottable share 50, items per drop 5, lootdrop share 10.
    npc_share_box = new TextBox(this, "npc_share_box", {312, 80, 49, 19});
    npc_share_box->set_value("25");
    loottable_share_box = new TextBox(this, "loottable_share_box", {320, 152, 49, 19});
    loottable_share_box->set_value("50");
    items_per_drop_box = new TextBox(this, "items_per_drop_box", {424, 152, 33, 19});
    items_per_drop_box->set_value("5");
    lootdrop_share_box = new TextBox(this, "lootdrop_share_box", {560, 152, 49, 19});
    lootdrop_share_box->set_value("10");

    close_spot = new ClickSpot(this, "close_spot", {744, 0, 17, 17});

    QObject::connect(level_list, &QListWidget::currentRowChanged, this,
                     [this] { on_level_click(); });
    QObject::connect(items_per_drop_box, &QLineEdit::textChanged, this,
                     [this] { on_items_per_drop_change(); });
    QObject::connect(close_spot, &QAbstractButton::clicked, this, [this] { on_close_spot(); });
}

void MainWindow::build_buttons() {
    delete_button =
        new CommandButton(this, "delete_button", {8, 264, 89, 73}, layout::delete_caption);
    delete_button->make_graphical(pale_yellow);
    delete_button->setToolTip(layout::delete_tooltip);
    execute_button = new CommandButton(this, "execute_button", {432, 48, 105, 49}, "Execute");
    rules_button = new CommandButton(this, "rules_button", {536, 192, 105, 17}, "Rules");
    custom_list_button =
        new CommandButton(this, "custom_list_button", {432, 232, 177, 17}, no_custom_list_caption);
    remove_list_button =
        new CommandButton(this, "remove_list_button", {616, 232, 105, 17}, "Remove Item List");
    show_stats_button =
        new CommandButton(this, "show_stats_button", {120, 336, 105, 17}, "Show Stats");
    repair_button =
        new CommandButton(this, "repair_button", {552, 600, 201, 17}, layout::repair_caption);
    repair_button->make_graphical(pale_yellow);
    repair_button->setToolTip(layout::repair_tooltip);

    // Commands that use the database or the item list wait while a long command runs.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(delete_button),
                                    static_cast<QAbstractButton*>(execute_button),
                                    static_cast<QAbstractButton*>(show_stats_button),
                                    static_cast<QAbstractButton*>(repair_button),
                                    static_cast<QAbstractButton*>(remove_list_button)}) {
        CommandLock::guard(button);
    }

    QObject::connect(delete_button, &QPushButton::clicked, this, [this] { on_delete(); });
    QObject::connect(execute_button, &QPushButton::clicked, this, [this] { on_execute(); });
    QObject::connect(show_stats_button, &QPushButton::clicked, this, [this] { on_show_stats(); });
    QObject::connect(repair_button, &QPushButton::clicked, this, [this] { on_repair(); });
    QObject::connect(rules_button, &QPushButton::clicked, this, [this] { on_rules(); });
    QObject::connect(custom_list_button, &QPushButton::clicked, this, [this] { on_custom_list(); });
    QObject::connect(remove_list_button, &QPushButton::clicked, this, [this] { on_remove_list(); });
}

void MainWindow::set_tab_order() {
    // The chain starts at level_list, delete_button, npc_share_box and repair_button, takes the
    // twelve options in order, then the remaining buttons and boxes; each pair is linked in turn.
    std::vector<QWidget*> order = {level_list, delete_button, npc_share_box, repair_button};
    order.insert(order.end(), category_options.begin(), category_options.end());
    for (QWidget* w :
         {static_cast<QWidget*>(rules_button), static_cast<QWidget*>(execute_button),
          static_cast<QWidget*>(show_stats_button), static_cast<QWidget*>(custom_list_button),
          static_cast<QWidget*>(remove_list_button), static_cast<QWidget*>(items_per_drop_box),
          static_cast<QWidget*>(lootdrop_share_box), static_cast<QWidget*>(loottable_share_box)}) {
        order.push_back(w);
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    // Focus starts on the level list.
    level_list->setFocus();
}

void MainWindow::load() {
    for (const char* entry : layout::level_entries) {
        level_list->addItem(QString::fromLatin1(entry));
    }
    // No entry is current either, so the list picks none when it takes the focus.
    level_list->setCurrentIndex(QModelIndex());
    read_db_ini();
    // With no level row selected yet, the range starts at 01 to 10.
    loot.level_low = "01";
    loot.level_high = "10";
    // Appends one row title per category, each followed by CRLF, in category order.
    for (const LootCategory& category : loot_categories) {
        category_titles_label->set_caption(category_titles_label->caption() +
                                           category.statistics_name + "\r\n");
    }
    // The box's starting 5 becomes items_per_drop; later edits go through
    // on_items_per_drop_change.
    loot.items_per_drop = round_to_int16(number_from_text(items_per_drop_box->value()));
}

void MainWindow::on_level_click() {
    QListWidgetItem* selected = level_list->currentItem();
    if (selected == nullptr) {
        return;
    }
    // The low level is the first two characters and the high one the last two: 21-30 gives 21 and
    // 30; an entry of one character is used whole for both.
    const std::string entry = selected->text().toStdString();
    loot.level_low = entry.substr(0, 2);
    loot.level_high = entry.size() >= 2 ? entry.substr(entry.size() - 2) : entry;
}

void MainWindow::on_items_per_drop_change() {
    double whole_text = 0;
    // Text rejected by parse_whole_text_as_number reaches the reset to 5 at the end, which runs
    // this handler again and stores 5.
    if (parse_whole_text_as_number(items_per_drop_box->value(), &whole_text)) {
        if (whole_text > 100) {
            // Raises this handler again at once; the nested run takes 100.
            items_per_drop_box->set_value("100");
        }
        try {
            // After a value over 100 the box already reads 100, so the outer run stores the same
            // 100 its nested run stored.
            loot.items_per_drop = round_to_int16(number_from_text(items_per_drop_box->value()));
            return;
        } catch (const AppError&) {
            // Out of the 16-bit range: the fallback below.
        }
    }
    items_per_drop_box->set_value("5");
}

void MainWindow::on_mouse_move(int buttons, int, int x, int y) {
    // Drag positions are screen positions, so the event's window point is mapped first; the shift
    // argument is unused.
    drag_->mouse_move(buttons, mapToGlobal(QPoint(x, y)));
}

void MainWindow::on_close_spot() {
    // The rules window is unloaded before the program ends with status 0.
    rules_window().unload();
    end_program(0);
}

void MainWindow::on_rules() {
    rules_window().show();
}

void MainWindow::on_custom_list() {
    custom_item_list_window().show();
}

void MainWindow::select_checked_category() {
    // The lowest-numbered checked option is used; with none checked, -1 is passed.
    int selected = -1;
    for (int i = 0; i < 12; ++i) {
        if (category_options[i]->isChecked()) {
            selected = i;
            break;
        }
    }
    select_loot_category(loot, selected);
}

void MainWindow::show_item_list_caption(const std::string& caption) {
    custom_list_button->set_caption(caption);
}

void MainWindow::enable_rules(bool enabled) {
    rules_button->setEnabled(enabled);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The pixmap is drawn first so the frame and the progress line land over it.
    painter.drawPixmap(0, 0, background_);
    painter.setPen(QPen(yellow, 1));
    painter.setBrush(Qt::NoBrush);
    // Shape1: frames the three number fields of a drop and their labels.
    painter.drawRect(304, 120, 384, 64);
    progress_line.paint(painter);
}

void MainWindow::showEvent(QShowEvent* event) {
    // The flag keeps centring to the first show; later shows leave a dragged window where it is,
    // and with no primary screen it is never moved.
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // Subtracting half the window size from the screen centre: a 1024-high screen and a
            // 640-high window give y 192.
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QWidget::showEvent(event);
}

}  // namespace lootmaker
