/*
 * Builds the frameless, fixed-size main window from labels, category options, number boxes and
 * command buttons, chains their tab order and registers the window as the target of the item list
 * buttons. Its handlers write the shared loot state: the level list sets the level range, item_max
 * the items per drop and the checked option the category. Form_Load runs once after construction
 * to fill the level list, read db.ini and seed those values. Painting layers the background, a
 * yellow frame and the progress line, and each close event is routed to quit_Click.
 */
#include "main_window/form1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "custom_list/custom_item_list_window.h"
#include "database/db_ini.h"
#include "loot/loot_categories.h"
#include "loot/loot_state.h"
#include "main_window/form1_layout.h"
#include "platform/app_error.h"
#include "platform/app_icon.h"
#include "platform/command_lock.h"
#include "platform/conversions.h"
#include "platform/runtime.h"
#include "platform/window_drag.h"
#include "rules/rules_window.h"

namespace lootmaker {

namespace layout = form1_layout;

namespace {

const QColor navy(0, 0, 64);
const QColor white(255, 255, 255);
const QColor olive(0xC0, 0xC0, 0x00);
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor pale_yellow(0xFF, 0xFF, 0xC0);

// White bold dialog text on navy; headings are left aligned unless another alignment is passed.
void heading_style(Label* label, Qt::Alignment alignment = Qt::AlignLeft) {
    label->set_look(dialog_font(true), white, &navy, alignment);
}

// Olive on navy sets the statistics titles and the count columns apart from the white headings.
void count_style(Label* label, Qt::Alignment alignment) {
    label->set_look(dialog_font(true), olive, &navy, alignment);
}

// Text and WindowText, Base and Window are all set, so list views and plain widgets alike take the
// colours; autofill makes the background paint.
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

// The progress line runs from progress_x1 to progress_x2 at a single height, blue and 5 wide;
// generate moves its x2 end during a run.
Form1::Form1()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      progress(this, layout::progress_x1, layout::progress_y, layout::progress_x2,
               layout::progress_y, QColor(0, 0, 255), 5),
      background_(QStringLiteral(":/resources/main_background.png")),
      drag_(new WindowDrag(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(layout::title));
    setWindowIcon(application_icon());
    setFixedSize(layout::width, layout::height);
    setFont(dialog_font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, navy);
    setPalette(palette);
    setAutoFillBackground(true);

    // Every control exists before set_tab_order chains them, and registration comes last, once
    // Command5 and Command6, which it enables and relabels, exist.
    build_labels();
    build_inputs();
    build_buttons();
    set_tab_order();
    set_item_list_buttons(this);
}

Form1::~Form1() {
    // Clears the registration only while it still names this window, so a window registered later
    // keeps it.
    if (item_list_buttons() == this) {
        set_item_list_buttons(nullptr);
    }
}

void Form1::build_labels() {
    Label8 = new Label(this, "Label8", {208, 3, 89, 17});
    Label8->set_look(dialog_font(true), yellow, nullptr, Qt::AlignLeft);
    Label8->set_caption("Ver 1.8.5");

    Label1 = new Label(this, "Label1", {16, 24, 89, 25});
    heading_style(Label1);
    Label1->set_caption("NPC LEVEL");

    Label2 = new Label(this, "Label2", {128, 24, 137, 25});
    heading_style(Label2);
    Label2->set_caption("LOOT CATEGORY");

    Label4 = new Label(this, "Label4", {280, 48, 113, 33});
    heading_style(Label4, Qt::AlignHCenter);
    Label4->set_caption("% each NPC gets items");
    Label4->setToolTip(layout::share_tooltip);

    Label9 = new Label(this, "Label9", {296, 136, 89, 17});
    heading_style(Label9, Qt::AlignHCenter);
    Label9->set_caption("loottable %");
    Label9->setToolTip(layout::share_tooltip);

    Label3 = new Label(this, "Label3", {384, 136, 129, 17});
    heading_style(Label3);
    Label3->set_caption("Number of Items/drop");
    Label3->setToolTip(layout::items_tooltip);

    Label7 = new Label(this, "Label7", {512, 136, 177, 17});
    heading_style(Label7, Qt::AlignHCenter);
    Label7->set_caption("lootdrop % (per item roll)");
    Label7->setToolTip(layout::share_tooltip);

    lx = new Label(this, "lx", {624, 48, 137, 25});
    heading_style(lx);
    lx->set_caption(">READY");

    Label5 = new Label(this, "Label5", {384, 280, 249, 25});
    heading_style(Label5);
    Label5->set_caption("# NPC with CUSTOM DROPS by LEVEL");

    Label6 = new Label(this, "Label6", {192, 352, 553, 17});
    heading_style(Label6);
    Label6->setWordWrap(false);
    // Its blanks space the titles over the count columns in a wide face.
    Label6->setFont(named_font("Verdana", 8.25, true));
    Label6->set_caption(layout::column_titles);

    statistical = new Label(this, "statistical", {8, 368, 233, 209});
    count_style(statistical, Qt::AlignLeft);

    // lvls is filled from index 1 to 8, matching count_columns 0 to 7; lvls[0] keeps the null from
    // its {} initialiser.
    for (int i = 1; i <= 8; ++i) {
        const auto& column = layout::count_columns[i - 1];
        const std::string name = "lvls_" + std::to_string(i);
        lvls[i] = new Label(this, name.c_str(), {column.left, 368, column.width, 225});
        count_style(lvls[i], Qt::AlignHCenter);
    }
}

void Form1::build_inputs() {
    level = new ListBox(this, "level", {8, 48, 89, 213});
    level->setFont(named_font("Tahoma", 12));
    colours(level, QColor(0xFF, 0x80, 0xFF), navy);
    level->setFrameShape(QFrame::Box);
    level->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const QFont option_font = named_font("Verdana", 9.75);
    // The second coordinate grows by 24 per option: 40 for op[0], 304 for op[11].
    for (int i = 0; i < 12; ++i) {
        const std::string name = "op_" + std::to_string(i);
        op[i] =
            new OptionButton(this, name.c_str(), {112, 40 + 24 * i, layout::option_widths[i], 33},
                             loot_categories[i].caption);
        op[i]->setFont(option_font);
        // Caption only: the navy of the window shows through around the circle.
        QPalette caption = op[i]->palette();
        caption.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x80));
        op[i]->setPalette(caption);
        // The loot state follows the options, so that a window without them (the rule test)
        // finds the category in force.
        QObject::connect(op[i], &QAbstractButton::toggled, this, [this](bool selected) {
            // toggled also fires for the option losing its check; only the newly checked one
            // updates the category.
            if (selected) {
                Generate_item_class_sql();
            }
        });
    }
    // Checked after the connections are made, so this toggle already runs Generate_item_class_sql
    // and the loot state starts on category 0.
    op[0]->setChecked(true);

    // Starting values of the four number fields; Form_Load reads item_max's 5 into the loot state.
    perc_of_npcs = new TextBox(this, "perc_of_npcs", {312, 80, 49, 19});
    perc_of_npcs->set_value("25");
    loottable_percentx = new TextBox(this, "loottable_percentx", {320, 152, 49, 19});
    loottable_percentx->set_value("50");
    item_max = new TextBox(this, "item_max", {424, 152, 33, 19});
    item_max->set_value("5");
    lootdrop_percentx = new TextBox(this, "lootdrop_percentx", {560, 152, 49, 19});
    lootdrop_percentx->set_value("10");

    quit = new ClickSpot(this, "quit", {744, 0, 17, 17});

    QObject::connect(level, &QListWidget::currentRowChanged, this, [this] { level_Click(); });
    QObject::connect(item_max, &QLineEdit::textChanged, this, [this] { item_max_Change(); });
    QObject::connect(quit, &QAbstractButton::clicked, this, [this] { quit_Click(); });
}

void Form1::build_buttons() {
    Command1 = new CommandButton(this, "Command1", {8, 264, 89, 73}, layout::delete_caption);
    Command1->make_graphical(pale_yellow);
    Command1->setToolTip(layout::delete_tooltip);
    Command2 = new CommandButton(this, "Command2", {432, 48, 105, 49}, "Execute");
    Command5 = new CommandButton(this, "Command5", {536, 192, 105, 17}, "Rules");
    Command6 = new CommandButton(this, "Command6", {432, 232, 177, 17}, no_custom_list_caption);
    clearlist = new CommandButton(this, "clearlist", {616, 232, 105, 17}, "Remove Item List");
    Command3 = new CommandButton(this, "Command3", {120, 336, 105, 17}, "Show Stats");
    Command4 = new CommandButton(this, "Command4", {552, 600, 201, 17}, layout::repair_caption);
    Command4->make_graphical(pale_yellow);
    Command4->setToolTip(layout::repair_tooltip);

    // Commands that use the database or the item list wait while a long command runs.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(Command1), static_cast<QAbstractButton*>(Command2),
          static_cast<QAbstractButton*>(Command3), static_cast<QAbstractButton*>(Command4),
          static_cast<QAbstractButton*>(clearlist)}) {
        CommandLock::guard(button);
    }

    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    QObject::connect(clearlist, &QPushButton::clicked, this, [this] { clearlist_Click(); });
}

void Form1::set_tab_order() {
    // Tab runs level, Command1, perc_of_npcs, Command4, the twelve options in order, then the
    // rest; each setTabOrder links one widget to the next.
    std::vector<QWidget*> order = {level, Command1, perc_of_npcs, Command4};
    order.insert(order.end(), op.begin(), op.end());
    for (QWidget* w :
         {static_cast<QWidget*>(Command5), static_cast<QWidget*>(Command2),
          static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command6),
          static_cast<QWidget*>(clearlist), static_cast<QWidget*>(item_max),
          static_cast<QWidget*>(lootdrop_percentx), static_cast<QWidget*>(loottable_percentx)}) {
        order.push_back(w);
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    level->setFocus();
}

void Form1::Form_Load() {
    for (const char* entry : layout::level_entries) {
        level->addItem(QString::fromLatin1(entry));
    }
    // No entry is current either, so the list picks none when it takes the focus.
    level->setCurrentIndex(QModelIndex());
    read_db_ini();
    // The range starts at 01 to 10 because no level row is selected yet.
    loot.level_low = "01";
    loot.level_high = "10";
    for (const LootCategory& category : loot_categories) {
        // One statistics row title per category, each ended by CRLF, appended to the label's
        // caption in category order.
        statistical->set_caption(statistical->caption() + category.statistics_name + "\r\n");
    }
    // Seeds items_per_drop from the box's starting 5; later edits go through item_max_Change.
    loot.items_per_drop = round_to_int16(number_from_text(item_max->value()));
}

void Form1::level_Click() {
    QListWidgetItem* selected = level->currentItem();
    if (selected == nullptr) {
        return;
    }
    // The first two characters are the low level and the last two the high one: an entry 11-20
    // gives 11 and 20, and an entry shorter than two characters serves whole as both.
    const std::string entry = selected->text().toStdString();
    loot.level_low = entry.substr(0, 2);
    loot.level_high = entry.size() >= 2 ? entry.substr(entry.size() - 2) : entry;
}

void Form1::item_max_Change() {
    double whole_text = 0;
    // Text that parse_whole_text_as_number rejects falls to the reset to 5 below, whose nested run
    // of this handler stores 5.
    if (parse_whole_text_as_number(item_max->value(), &whole_text)) {
        if (whole_text > 100) {
            // Raises this handler again at once; the nested run takes 100.
            item_max->set_value("100");
        }
        try {
            // When the text was over 100 the box now reads 100, so this outer run stores 100 a
            // second time.
            loot.items_per_drop = round_to_int16(number_from_text(item_max->value()));
            return;
        } catch (const AppError&) {
            // Out of the 16-bit range: the fallback below.
        }
    }
    item_max->set_value("5");
}

void Form1::Form_MouseMove(int buttons, int, int x, int y) {
    // The event's window coordinates are mapped to the screen before the drag sees them; the shift
    // state is ignored.
    drag_->mouse_move(buttons, mapToGlobal(QPoint(x, y)));
}

void Form1::quit_Click() {
    rules().unload();
    end_program(0);
}

void Form1::closeEvent(QCloseEvent* event) {
    // Every other way of closing the window (its window manager, the end of the session) ends the
    // program as the close spot does. It comes between two events, so a running command ends
    // after its drop in hand; the window stays where the program goes on (a test's end).
    event->ignore();
    quit_Click();
}

void Form1::Command5_Click() {
    rules().show();
}

void Form1::Command6_Click() {
    custom_item_list().show();
}

void Form1::Generate_item_class_sql() {
    // The first checked option wins; with none checked, -1 goes to select_loot_category.
    int selected = -1;
    for (int i = 0; i < 12; ++i) {
        if (op[i]->isChecked()) {
            selected = i;
            break;
        }
    }
    select_loot_category(loot, selected);
}

void Form1::show_item_list_caption(const std::string& caption) {
    Command6->set_caption(caption);
}

void Form1::enable_rules(bool enabled) {
    Command5->setEnabled(enabled);
}

void Form1::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Background first, then the yellow one-pixel frame with no fill, and the progress line last
    // so it sits on top.
    painter.drawPixmap(0, 0, background_);
    painter.setPen(QPen(yellow, 1));
    painter.setBrush(Qt::NoBrush);
    // Shape1: frames the three number fields of a drop and their labels.
    painter.drawRect(304, 120, 384, 64);
    progress.paint(painter);
}

void Form1::showEvent(QShowEvent* event) {
    // Centred only on the first show, so a window dragged elsewhere keeps its place when shown
    // again; with no primary screen it stays where it is.
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // The screen's centre minus half the window size: an 800-wide screen and a 762-wide
            // window give x 19.
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QWidget::showEvent(event);
}

}  // namespace lootmaker
