// What the main window draws and where its option buttons take clicks.
#include <QApplication>
#include <QImage>
#include <QTest>

#include "main_window/main_window.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

using MainWindowLook = testing::MainWindowTest;

// The window background that must show around each option circle.
const QColor navy(0, 0, 64);
// The face colour of the graphical command buttons.
const QColor pale_yellow(0xFF, 0xFF, 0xC0);

bool greyish(const QColor& c) {
    // Red must be within 8 of green and within 24 of blue. (0x60,0x60,0x70) passes, while
    // (0x60,0x60,0x80) fails on blue by 32.
    return std::abs(c.red() - c.green()) <= 8 && std::abs(c.red() - c.blue()) <= 24;
}

// The main window as drawn, cut to one control's rectangle.
QImage shot_of(MainWindow* form, QWidget* control) {
    // geometry() is in the parent's coordinates, so the shot holds whatever the form draws under
    // that rectangle, with the same origin as the control.
    return form->grab(control->geometry()).toImage();
}

TEST_F(MainWindowLook, EveryOptionShowsALightCircleWithADarkRing) {
    // Option 0 is the one checked at start-up, so only its centre shows the dot.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        OptionButton* option = form->category_options[i];
        const QImage shot = shot_of(form, option);
        // circle() is in the option's own coordinates, which match the shot's origin.
        const QRect circle = option->circle();
        const QColor middle = shot.pixelColor(circle.center());
        EXPECT_EQ(middle, i == 0 ? QColor(Qt::black) : QColor(Qt::white))
            << "the selected one shows its dot";
        int light = 0;
        int dark_ring = 0;
        for (int y = circle.top(); y <= circle.bottom(); ++y) {
            for (int x = circle.left(); x <= circle.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Pixels with lightness of 240 or more count as the circle's face, and at least 20
                // are required.
                light += c.lightness() >= 240 ? 1 : 0;
                // Ring pixels must be grey with red between 0x30 and 0xA0, so neither black nor
                // white counts.
                dark_ring += greyish(c) && c.red() >= 0x30 && c.red() <= 0xA0 ? 1 : 0;
            }
        }
        EXPECT_GE(light, 20) << "a light face";
        EXPECT_GE(dark_ring, 6) << "a dark ring";
        // Around the circle the navy of the window shows.
        EXPECT_EQ(shot.pixelColor(circle.left(), 1), navy);
    }
}

TEST_F(MainWindowLook, OptionCaptionsAreLightYellowVerdana) {
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        OptionButton* option = form->category_options[i];
        EXPECT_EQ(option->font().family(), "Verdana");
        EXPECT_EQ(option->font().pixelSize(), 13);
        EXPECT_EQ(option->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x80));
        const QImage shot = shot_of(form, option);
        bool caption_pixel = false;
        for (int y = 0; y < shot.height() && !caption_pixel; ++y) {
            for (int x = option->circle().right() + 1; x < shot.width(); ++x) {
                // An exact match is needed, so at least one caption pixel must be unblended with
                // the background.
                if (shot.pixelColor(x, y) == QColor(0xFF, 0xFF, 0x80)) {
                    caption_pixel = true;
                    break;
                }
            }
        }
        EXPECT_TRUE(caption_pixel);
    }
}

TEST_F(MainWindowLook, AClickAnywhereInAnOptionsRectangleSelectsIt) {
    struct Case {
        QPoint at;  // in the window
        int selects;
    };
    // Option rectangles are 33 high but only 24 apart, so neighbours overlap by 9 rows. At
    // (200,70) Armour covers rows 40 to 72 and Weapon rows 64 to 96.
    const Case cases[] = {
        {{197, 152}, 4},   // inside "Shields", right of its caption
        {{112, 40}, 0},    // top-left corner of "Armour"
        {{200, 70}, 1},    // where "Armour" and "Weapon" overlap: the later lies on top
        {{325, 300}, 10},  // right of "idols,charms,trinkets"
        {{400, 330}, 11},  // bottom-right corner of the widest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selects);
        // Checks the option six places away first, so the click must change the selection. For
        // index 4, option 10 is checked beforehand.
        form->category_options[(c.selects + 6) % 12]->setChecked(true);
        QWidget* hit = form->childAt(c.at);
        // Stops the case when hit-testing finds another widget, since clicking that widget would
        // prove nothing.
        ASSERT_EQ(hit, form->category_options[c.selects]);
        // mapFrom turns the window point into the option's local coordinates for the click.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(form, c.at));
        EXPECT_TRUE(form->category_options[c.selects]->isChecked());
    }
}

TEST_F(MainWindowLook, GraphicalButtonsAreFlatPaleYellowWithBoldText) {
    for (CommandButton* button : {form->delete_button, form->repair_button}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->graphical());
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->font().pixelSize(), 11);
        const QImage shot = button->grab().toImage();
        const int w = shot.width();
        const int h = shot.height();
        // Raised edge: light above and left, dark below and right.
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(w - 1, h - 1), QColor(Qt::black));
        int text_top = h;
        int text_bottom = -1;
        // Rows and columns start at 2 to skip the two-pixel bevel.
        for (int y = 2; y < h - 2; ++y) {
            EXPECT_EQ(shot.pixelColor(2, y), pale_yellow) << y;
            for (int x = 2; x < w - 2; ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Flat: the face itself, or text blended into it; no lighter shades.
                ASSERT_TRUE(c == pale_yellow || c.blue() < 0xC0) << x << "," << y;
                // Pixels darker than 64 lightness count as text and widen the text's row span.
                if (c.lightness() < 64) {
                    text_top = std::min(text_top, y);
                    text_bottom = std::max(text_bottom, y);
                }
            }
        }
        // text_top starts at h and text_bottom at -1, so a button with no dark pixel fails here.
        EXPECT_GE(text_bottom, text_top) << "dark text shows";
    }
    // Its long caption wraps onto five lines.
    const QImage shot = form->delete_button->grab().toImage();
    int rows_with_text = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 2; x < shot.width() - 2; ++x) {
            if (shot.pixelColor(x, y).lightness() < 64) {
                ++rows_with_text;
                break;
            }
        }
    }
    // At least 30 text rows, far more than a single 11-pixel line can cover.
    EXPECT_GE(rows_with_text, 30);
}

TEST_F(MainWindowLook, GraphicalButtonShowsANewCaptionAtOnce) {
    CommandButton* button = form->repair_button;
    const QImage before = button->grab().toImage();
    button->set_caption("WORKING: 3/7");
    // The button is repainted so that the new caption is what grab renders.
    button->repaint();
    EXPECT_EQ(button->caption(), "WORKING: 3/7");
    EXPECT_NE(button->grab().toImage(), before);
    button->set_caption("Repair NPC's Without Lootdrops");
    // Restoring the start-up caption must give the first image back pixel for pixel, so the
    // caption alone decides the face.
    EXPECT_EQ(button->grab().toImage(), before);
}

TEST_F(MainWindowLook, ADisabledGraphicalButtonGreysItsText) {
    CommandButton* button = form->repair_button;
    button->set_caption("Repaired");
    button->setEnabled(false);
    const QImage shot = button->grab().toImage();
    int grey = 0;
    int dark = 0;
    for (int y = 2; y < shot.height() - 2; ++y) {
        for (int x = 2; x < shot.width() - 2; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Disabled text is drawn in exact 0x808080, and no pixel may stay as dark as enabled
            // text.
            grey += c == QColor(0x80, 0x80, 0x80) ? 1 : 0;
            dark += c.lightness() < 64 ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 10);
    EXPECT_EQ(dark, 0);
    EXPECT_EQ(shot.pixelColor(2, 8), pale_yellow);
}

}  // namespace
}  // namespace lootmaker
