#pragma once

// Stand-ins for the form controls: each keeps the text that the code reads and writes (line
// breaks as CR LF) apart from what the widget shows.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "platform/frame_gate.h"

namespace lootmaker {

struct Rect {
    int left, top, width, height;
};

// Fonts by family with close fallbacks where the named one is missing; sizes in points at 96 dpi.
QFont dialog_font(bool bold = false);
QFont named_font(const char* family, double points, bool bold = false);

// Places a control and keeps mouse input on it, so that a press on it starts no window drag.
void place(QWidget* control, const Rect& rect);

class Label : public QLabel {
  public:
    Label(QWidget* parent, const char* name, const Rect& rect);
    const std::string& caption() const { return caption_; }
    void set_caption(const std::string& caption);
    // The caption at once for the code; the label shows it at the next show_caption.
    void hold_caption(const std::string& caption) { caption_ = caption; }
    void show_caption();
    void set_look(const QFont& font, const QColor& text, const QColor* background,
                  Qt::Alignment alignment);

  private:
    std::string caption_;
};

// A one-line text box.
class TextBox : public QLineEdit {
  public:
    TextBox(QWidget* parent, const char* name, const Rect& rect);
    std::string value() const { return text().toStdString(); }
    void set_value(const std::string& value) { setText(QString::fromStdString(value)); }
};

// A multi-line text box without scroll bars; long lines wrap.
class MultiLineBox : public QPlainTextEdit {
  public:
    MultiLineBox(QWidget* parent, const char* name, const Rect& rect);
    std::string value() const;
    void set_value(const std::string& value);

  protected:
    // Pasted or dropped text keeps one line break per line end, whatever its line ends.
    void insertFromMimeData(const QMimeData* source) override;
};

// Return and keypad Enter press a focused button as Space does (no button is a default button,
// so Enter in a multi-line box still starts a new line); the focused button shows a dotted
// rectangle inside its face.
class CommandButton : public QPushButton {
  public:
    CommandButton(QWidget* parent, const char* name, const Rect& rect, const std::string& caption);
    std::string caption() const;
    void set_caption(const std::string& caption);
    // Repaints at once, but at most once a frame: a change held back is painted when the frame
    // is over and events run.
    void repaint_soon();
    // Drawn flat in its own background colour, with a raised edge and bold text that wraps.
    void make_graphical(const QColor& background);
    bool graphical() const { return graphical_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void paint_graphical();
    std::string caption_;
    QColor background_;
    bool graphical_ = false;
    FrameGate gate_;
};

// A light circle with a dark ring (and a dot when selected) left of the caption, on the
// surface of its window; a click anywhere in the control's rectangle selects it.
class OptionButton : public QRadioButton {
  public:
    OptionButton(QWidget* parent, const char* name, const Rect& rect, const std::string& caption);

    static constexpr int circle_size = 12;
    // The circle's bounds in the control.
    QRect circle() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

class ListBox : public QListWidget {
  public:
    ListBox(QWidget* parent, const char* name, const Rect& rect);
    std::string entry(int index) const { return item(index)->text().toStdString(); }
};

// A spot without a picture that reacts to clicks.
class ClickSpot : public QAbstractButton {
  public:
    ClickSpot(QWidget* parent, const char* name, const Rect& rect);

  protected:
    void paintEvent(QPaintEvent*) override {}
};

// A line drawn on its window's surface, with its end points in twips.
class Line {
  public:
    Line(QWidget* owner, double x1, double y1, double x2, double y2, QColor colour, int width)
        : owner_(owner), x1_(x1), y1_(y1), x2_(x2), y2_(y2), colour_(colour), width_(width) {}
    float x1() const { return static_cast<float>(x1_); }
    float x2() const { return static_cast<float>(x2_); }
    void set_x2(float x2);
    // The end point at once for the code; the line is drawn there after the next show_x2.
    void hold_x2(float x2) { x2_ = x2; }
    void show_x2();
    // Repaints the line's window at once, but at most once a frame: a repaint held back follows
    // when the frame is over and events run.
    void refresh();
    void paint(QPainter& painter) const;

  private:
    QRect bounds() const;
    QWidget* owner_;
    double x1_, y1_, x2_, y2_;
    QColor colour_;
    int width_;
    QRect shown_ = bounds();
    FrameGate gate_;
};

// The focus mark: a rectangle of every other pixel, as the desktop draws round a focused control.
void draw_focus_mark(QPainter& painter, const QRect& bounds, const QColor& colour);

inline constexpr double twips_per_pixel = 15.0;

}  // namespace lootmaker
