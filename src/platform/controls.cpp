/*
 * Builds the program's widgets on Qt classes: each one is named, placed by a Rect and given the
 * dialog font. Text controls keep the code's text apart from the shown form through to_display and
 * from_display. Label and Line let the code change a value first and show it later, and
 * CommandButton and Line send their repaints through a FrameGate. CommandButton can switch to a
 * flat look that it paints itself, OptionButton paints its own ring, and both use draw_focus_mark.
 */
#include "platform/controls.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>

#include "platform/text.h"
#include "platform/wrap_guard.h"

namespace lootmaker {

QFont named_font(const char* family, double points, bool bold) {
    QFont font;
    // Close fallbacks where the named face is missing: Verdana's wide letters are nearest to
    // DejaVu Sans, the narrower faces to Liberation Sans.
    const QString named = QString::fromLatin1(family);
    QStringList families = {named};
    if (named == QLatin1String("Verdana")) {
        families << QStringLiteral("DejaVu Sans");
    } else {
        families << QStringLiteral("Microsoft Sans Serif") << QStringLiteral("Liberation Sans")
                 << QStringLiteral("Arial");
    }
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Sans Serif");
    font.setFamilies(families);
    // Points become pixels at 96 dpi, rounded half up: 8.25 points give 11 pixels, and 10 points
    // give 13.3 and so 13.
    font.setPixelSize(static_cast<int>(points * 96.0 / 72.0 + 0.5));
    font.setBold(bold);
    return font;
}

QFont dialog_font(bool bold) {
    return named_font("MS Sans Serif", 8.25, bold);
}

void place(QWidget* control, const Rect& rect) {
    control->setGeometry(rect.left, rect.top, rect.width, rect.height);
    control->setAttribute(Qt::WA_NoMousePropagation);
}

Label::Label(QWidget* parent, const char* name, const Rect& rect) : QLabel(parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
    setWordWrap(true);
    // Plain text, so a caption that contains markup characters shows them literally.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFont(dialog_font());
}

void Label::set_caption(const std::string& caption) {
    hold_caption(caption);
    show_caption();
}

// The label itself skips a repaint when the text is the same.
void Label::show_caption() {
    setText(to_display(caption_));
}

void Label::set_look(const QFont& font, const QColor& text, const QColor* background,
                     Qt::Alignment alignment) {
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, text);
    // A null background leaves the fill off, so the window surface shows through.
    if (background != nullptr) {
        palette.setColor(QPalette::Window, *background);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    setPalette(palette);
    // Top alignment is always added, so the caller only sets the horizontal placement.
    setAlignment(alignment | Qt::AlignTop);
}

TextBox::TextBox(QWidget* parent, const char* name, const Rect& rect) : QLineEdit(parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
    setFont(dialog_font());
    setTextMargins(0, 0, 0, 0);
}

MultiLineBox::MultiLineBox(QWidget* parent, const char* name, const Rect& rect)
    : QPlainTextEdit(parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    keep_wrapping_fast(this);
    // Tab moves the focus on, as in every box of the program; pasted tabs stay in the text.
    setTabChangesFocus(true);
}

std::string MultiLineBox::value() const {
    return from_display(toPlainText());
}

void MultiLineBox::set_value(const std::string& value) {
    setPlainText(to_display(value));
}

// Non-text data goes to the standard handling; text is passed through to_display before it goes
// in.
void MultiLineBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertPlainText(to_display(source->text().toStdString()));
}

CommandButton::CommandButton(QWidget* parent, const char* name, const Rect& rect,
                             const std::string& caption)
    : QPushButton(parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
    setFont(dialog_font());
    // With auto-default off, no button takes Enter from another focused control, such as a
    // multi-line box.
    setAutoDefault(false);
    set_caption(caption);
}

std::string CommandButton::caption() const {
    return caption_;
}

void CommandButton::set_caption(const std::string& caption) {
    // The caption is stored first in both modes, because paint_graphical draws caption_ and the
    // text mode builds the widget text from it.
    caption_ = caption;
    if (graphical_) {
        // Only a repaint: the repair changes this caption once per NPC.
        update();
        return;
    }
    // "&" shows literally, as the captions carry no access keys.
    setText(QString::fromStdString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void CommandButton::repaint_soon() {
    // The repaint runs through gate_, which may hold it back until the frame is over.
    gate_.request([this] { repaint(); });
}

void CommandButton::make_graphical(const QColor& background) {
    setFont(dialog_font(true));
    setText(QString());
    background_ = background;
    graphical_ = true;
    // Every pixel is painted here, so nothing behind the button needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Re-applying the caption now takes the graphical branch, which only schedules a repaint.
    set_caption(caption_);
}

void CommandButton::paintEvent(QPaintEvent* event) {
    if (graphical_) {
        paint_graphical();
        return;
    }
    QPushButton::paintEvent(event);
    // The standard face is painted first; the focus mark goes 3 pixels inside its edges.
    if (hasFocus()) {
        QPainter painter(this);
        draw_focus_mark(painter, rect().adjusted(3, 3, -3, -3),
                        palette().color(QPalette::Active, QPalette::ButtonText));
    }
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Return or Enter with no modifier other than the keypad one is taken here; Ctrl+Enter
    // and all other keys go to the standard handling.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key presses once: every press may run a whole command.
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CommandButton::paint_graphical() {
    QPainter painter(this);
    const QRect box = rect();
    // right() and bottom() are the last pixel column and row, at width minus one and height minus
    // one.
    const int right = box.right();
    const int bottom = box.bottom();
    painter.fillRect(box, background_);
    // A raised edge of two lines, light above and left, dark below and right; pressed, it sinks.
    const bool down = isDown();
    const QColor outer_light = down ? Qt::black : Qt::white;
    const QColor inner_light = down ? QColor(0x80, 0x80, 0x80) : background_;
    const QColor outer_dark = down ? Qt::white : Qt::black;
    const QColor inner_dark = down ? background_ : QColor(0x80, 0x80, 0x80);
    // Filled strips: far cheaper than drawn lines, and the repair repaints once per NPC.
    painter.fillRect(0, 0, right, 1, outer_light);
    painter.fillRect(0, 0, 1, bottom, outer_light);
    painter.fillRect(1, 1, right - 2, 1, inner_light);
    painter.fillRect(1, 1, 1, bottom - 2, inner_light);
    painter.fillRect(0, bottom, right + 1, 1, outer_dark);
    painter.fillRect(right, 0, 1, bottom + 1, outer_dark);
    painter.fillRect(1, bottom - 1, right - 1, 1, inner_dark);
    painter.fillRect(right - 1, 1, 1, bottom - 1, inner_dark);

    // The text stays 2 pixels inside the edge and moves one pixel down and right while the button
    // is pressed.
    const QRect text_area = box.adjusted(2, 2, -2, -2).translated(down ? 1 : 0, down ? 1 : 0);
    const QString shown = QString::fromStdString(caption_);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QColor text = palette().color(QPalette::Active, QPalette::ButtonText);
    if (isEnabled()) {
        painter.setPen(text);
    } else {
        // Greyed and etched, readable on the pale face.
        painter.setPen(Qt::white);
        // The white copy goes first, one pixel down and right, so the grey text drawn over it
        // looks etched.
        painter.drawText(text_area.translated(1, 1), flags, shown);
        painter.setPen(QColor(0x80, 0x80, 0x80));
    }
    painter.drawText(text_area, flags, shown);
    if (hasFocus()) {
        draw_focus_mark(painter, box.adjusted(3, 3, -3, -3), text);
    }
}

OptionButton::OptionButton(QWidget* parent, const char* name, const Rect& rect,
                           const std::string& caption)
    : QRadioButton(QString::fromStdString(caption), parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
}

QRect OptionButton::circle() const {
    // The circle is centred vertically: a control 17 pixels high gives (17 - 12) / 2 = 2, so the
    // circle spans rows 2 to 13.
    return QRect(0, (height() - circle_size) / 2, circle_size, circle_size);
}

void OptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A sunken ring of two circles, each dark above and left and light below and right, round a
    // white face.
    const QRectF outer = QRectF(circle()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    const auto ring = [&painter](const QRectF& bounds, const QColor& upper, const QColor& lower) {
        // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
        painter.setPen(QPen(upper, 1));
        // Each ring is two half-circles: 45 to 225 degrees for the upper left half and 225 to 405
        // degrees for the lower right half.
        painter.drawArc(bounds, 45 * 16, 180 * 16);
        painter.setPen(QPen(lower, 1));
        painter.drawArc(bounds, 225 * 16, 180 * 16);
    };
    painter.setPen(Qt::NoPen);
    // The face is white when enabled, and when disabled it takes the same grey as the inner ring's
    // light half.
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xD4, 0xD0, 0xC8));
    painter.drawEllipse(inner);
    painter.setBrush(Qt::NoBrush);
    ring(outer, QColor(0x80, 0x80, 0x80), Qt::white);
    ring(inner, QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8));
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The selection dot is a circle of radius 2 at the ring's centre.
        painter.drawEllipse(outer.center(), 2, 2);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The text starts 5 pixels right of the circle: with right() at 11, it starts at x 16.
    const int text_left = circle().right() + 5;
    const QRect text_area(text_left, 0, width() - text_left, height());
    painter.setPen(palette().color(QPalette::WindowText));
    QRect used;
    // used receives the rectangle the text actually took, so the focus frame fits the caption
    // rather than the whole control.
    painter.drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text(), &used);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(used.adjusted(-1, 0, 0, -1));
    }
}

bool OptionButton::hitButton(const QPoint& pos) const {
    // The whole rectangle counts as the button, not only the circle and text that the style would
    // use.
    return rect().contains(pos);
}

ListBox::ListBox(QWidget* parent, const char* name, const Rect& rect) : QListWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

ClickSpot::ClickSpot(QWidget* parent, const char* name, const Rect& rect)
    : QAbstractButton(parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
    setFocusPolicy(Qt::NoFocus);
}

void draw_focus_mark(QPainter& painter, const QRect& bounds, const QColor& colour) {
    // A checkered brush gives every other pixel along each edge, the corners included, in strips
    // as cheap to fill as the button's edges.
    const QBrush dots(colour, Qt::Dense4Pattern);
    painter.save();
    // A fixed brush origin keeps the dots on the same pixels however the painter was set up; save
    // and restore hand the painter's state back.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(bounds.left(), bounds.top(), bounds.width(), 1, dots);
    painter.fillRect(bounds.left(), bounds.bottom(), bounds.width(), 1, dots);
    painter.fillRect(bounds.left(), bounds.top(), 1, bounds.height(), dots);
    painter.fillRect(bounds.right(), bounds.top(), 1, bounds.height(), dots);
    painter.restore();
}

QRect Line::bounds() const {
    // The margin is the full pen width plus one pixel, which is more than the half width that the
    // pen reaches past the line.
    const double margin = width_ + 1;
    // Twips divide by 15 to give pixels: an end at 1500 twips lies at pixel 100.
    const QRectF span = QRectF(QPointF(x1_ / twips_per_pixel, y1_ / twips_per_pixel),
                               QPointF(x2_ / twips_per_pixel, y2_ / twips_per_pixel))
                            .normalized();
    return span.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

void Line::show_x2() {
    // Only the strip the line covers before and after is painted again.
    const QRect now = bounds();
    // The union with the last drawn area also clears the part that a shortened line used to reach.
    owner_->update(shown_.united(now));
    shown_ = now;
}

void Line::set_x2(float x2) {
    hold_x2(x2);
    show_x2();
}

void Line::refresh() {
    gate_.request([this] { owner_->repaint(bounds()); });
}

void Line::paint(QPainter& painter) const {
    QPen pen(colour_);
    pen.setWidth(width_);
    // Flat caps end the stroke exactly at the end points, instead of half the pen width beyond
    // them.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(x1_ / twips_per_pixel, y1_ / twips_per_pixel),
                     QPointF(x2_ / twips_per_pixel, y2_ / twips_per_pixel));
}

}  // namespace lootmaker
