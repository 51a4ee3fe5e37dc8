#include "platform/controls.h"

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
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFont(dialog_font());
}

void Label::set_caption(const std::string& caption) {
    caption_ = caption;
    setText(to_display(caption));
}

void Label::set_caption_soon(const std::string& caption) {
    caption_ = caption;
    gate_.request([this] { setText(to_display(caption_)); });
}

void Label::set_look(const QFont& font, const QColor& text, const QColor* background,
                     Qt::Alignment alignment) {
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background != nullptr) {
        palette.setColor(QPalette::Window, *background);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    setPalette(palette);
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

CommandButton::CommandButton(QWidget* parent, const char* name, const Rect& rect,
                             const std::string& caption)
    : QPushButton(parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
    setFont(dialog_font());
    setAutoDefault(false);
    set_caption(caption);
}

std::string CommandButton::caption() const {
    return caption_;
}

void CommandButton::set_caption(const std::string& caption) {
    caption_ = caption;
    if (wrapped_ != nullptr) {
        wrapped_->setText(QString::fromStdString(caption));
        return;
    }
    // "&" shows literally, as the captions carry no access keys.
    setText(QString::fromStdString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void CommandButton::repaint_soon() {
    gate_.request([this] { repaint(); });
}

void CommandButton::make_graphical(const QColor& background) {
    setFont(dialog_font(true));
    // A long caption wraps onto further lines inside the button.
    setText(QString());
    wrapped_ = new QLabel(this);
    wrapped_->setGeometry(2, 2, width() - 4, height() - 4);
    wrapped_->setWordWrap(true);
    wrapped_->setAlignment(Qt::AlignCenter);
    wrapped_->setTextFormat(Qt::PlainText);
    wrapped_->setAttribute(Qt::WA_TransparentForMouseEvents);
    set_caption(caption_);
    // Colours through the palette: a style sheet would make every repaint several times slower,
    // and the repair repaints its button once per NPC.
    QPalette colours = palette();
    colours.setColor(QPalette::Button, background);
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    wrapped_->setPalette(colours);
}

OptionButton::OptionButton(QWidget* parent, const char* name, const Rect& rect,
                           const std::string& caption)
    : QRadioButton(QString::fromStdString(caption), parent) {
    setObjectName(QString::fromLatin1(name));
    place(this, rect);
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

QRect Line::bounds() const {
    const double margin = width_ + 1;
    const QRectF span = QRectF(QPointF(x1_ / twips_per_pixel, y1_ / twips_per_pixel),
                               QPointF(x2_ / twips_per_pixel, y2_ / twips_per_pixel))
                            .normalized();
    return span.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

void Line::show_change() {
    // Only the strip the line covers before and after is painted again.
    const QRect now = bounds();
    owner_->update(shown_.united(now));
    shown_ = now;
}

void Line::set_x2(float x2) {
    x2_ = x2;
    show_change();
}

void Line::set_x2_soon(float x2) {
    x2_ = x2;
    gate_.request([this] { show_change(); });
}

void Line::refresh() {
    gate_.request([this] { owner_->repaint(bounds()); });
}

void Line::paint(QPainter& painter) const {
    QPen pen(colour_);
    pen.setWidth(width_);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(x1_ / twips_per_pixel, y1_ / twips_per_pixel),
                     QPointF(x2_ / twips_per_pixel, y2_ / twips_per_pixel));
}

}  // namespace lootmaker
