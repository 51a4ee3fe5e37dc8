// Draws lootmaker's bitmap resources (window backgrounds and application icons) as 24-bit PNG
// files into the folder given on the command line.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The base colour of every image drawn here: both backgrounds and each icon.
const QColor kNavy(0, 0, 64);
constexpr int kRivetSpacing = 40;
// Tried first for bold text; boldFamily falls back to the family name when this file cannot be
// loaded.
constexpr char kBoldFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ---------------------------------------------------------------------------------------------
// Shared helpers

QImage navyCanvas(int width, int height) {
    // Drawn as 32-bit RGB; save converts to 24-bit only at the end.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kNavy);
    return image;
}

QString boldFamily() {
    // Loaded once per run; a failed load gives an id whose family list is empty, which selects the
    // fallback.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kBoldFontPath));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

// Fills `text` in bold into `box`. With keepAspect the glyphs keep their proportions, start at
// the box's left edge and are centred vertically; otherwise they are stretched to fill the box.
void fillText(QPainter& painter, const QString& text, const QRectF& box, const QColor& color,
              bool keepAspect) {
    QFont font(boldFamily());
    font.setBold(true);
    // The outline is built at a fixed 64 px and then scaled to the box, so this size sets only how
    // fine the glyph shapes are.
    font.setPixelSize(64);
    QPainterPath path;
    path.addText(0, 0, font, text);
    // The bounds of the glyph outline itself, not of the font's line, so the ink rather than the
    // line fills the box.
    const QRectF bounds = path.boundingRect();
    double sx = box.width() / bounds.width();
    double sy = box.height() / bounds.height();
    if (keepAspect)
        sx = sy = std::min(sx, sy);
    // Centres vertically; in the example 13 - 10.8 leaves 2.2, so the text starts 1.1 below the
    // box top; stretched text fills the height and starts at the top.
    const double top = box.top() + (box.height() - bounds.height() * sy) / 2;
    QTransform transform;
    // Transforms apply to points in the reverse order of these calls: first the outline's corner
    // moves to the origin, then it is scaled, then it is placed at the box.
    transform.translate(box.left(), top);
    transform.scale(sx, sy);
    transform.translate(-bounds.left(), -bounds.top());
    painter.fillPath(transform.map(path), color);
}

// ---------------------------------------------------------------------------------------------
// Riveted metal strips, used by both backgrounds

// Deterministic noise in [-range, range].
int noise(int a, int b, int range) {
    // Mixes the two inputs into one 32-bit hash, so the same pair always gives the same value and
    // the images come out the same on every run.
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The remainder lies in 0..2·range, so the result lies in -range..range; range 6 gives one of
    // 13 values from -6 to 6, and range 0 always gives 0.
    return static_cast<int>(h % static_cast<uint32_t>(2 * range + 1)) - range;
}

// Grey level across a strip: lit first edge, shaded last edge, gently falling in between.
int metalShade(int across, int thickness) {
    if (across == 0)
        return 212;
    if (across == thickness - 1)
        return 70;
    // Integer arithmetic; across a 9-pixel strip the middle pixel (across 4) gives 176 - 224/8 =
    // 148, and across 7 gives 176 - 392/8 = 127.
    return 176 - 56 * across / (thickness - 1);
}

void paintBrushedMetal(QImage& image, const QRect& area, bool vertical) {
    const int thickness = vertical ? area.width() : area.height();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int across = vertical ? x - area.left() : y - area.top();
            const int along = vertical ? y - area.top() : x - area.left();
            // Keyed on across and along/7, so every 7 pixels along the strip share one offset and
            // form streaks running lengthwise.
            const int streak = noise(across, along / 7, 6);
            const int grey =
                std::clamp(metalShade(across, thickness) + streak + noise(x, y, 3), 0, 245);
            image.setPixel(x, y, qRgb(grey, grey, grey + 10));
        }
    }
}

void paintRivet(QPainter& painter, const QPointF& centre, double radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(28, 28, 36));
    // A dark disc half a pixel larger and shifted down and right, which leaves a shadow edge under
    // the dome.
    painter.drawEllipse(centre + QPointF(0.5, 0.5), radius + 0.5, radius + 0.5);
    // The gradient centre is shifted up and left, so the highlight sits on that side.
    QRadialGradient dome(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.5);
    dome.setColorAt(0.0, QColor(250, 250, 255));
    dome.setColorAt(1.0, QColor(96, 96, 108));
    painter.setBrush(dome);
    painter.drawEllipse(centre, radius, radius);
}

// Draws a strip of grey brushed metal over `area`, with a rivet every kRivetSpacing pixels along
// its longer side.
void drawMetal(QImage& image, const QRect& area) {
    // A square area counts as vertical.
    const bool vertical = area.height() >= area.width();
    paintBrushedMetal(image, area, vertical);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps rivets, whose shadows reach past their radius, inside the strip.
    painter.setClipRect(area);
    const QPointF mid = QRectF(area).center();
    const int length = vertical ? area.height() : area.width();
    // Rivets sit at 20, 60, 100 and so on; the main window's 602-pixel strips get 15, the last at
    // 580, since 620 is past the end.
    for (int along = kRivetSpacing / 2; along < length; along += kRivetSpacing) {
        // The half pixel puts a rivet's centre in the middle of a pixel.
        const QPointF centre = vertical ? QPointF(mid.x(), area.top() + along + 0.5)
                                        : QPointF(area.left() + along + 0.5, mid.y());
        paintRivet(painter, centre, 2.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Main window background

void drawTitleBar(QPainter& painter, int width) {
    // Covers rows 0..16; the stops at 5.5 and 7 rows place a sharp change of shade near the
    // middle.
    QLinearGradient shade(0, 0, 0, 17);
    shade.setColorAt(0.0, QColor(168, 174, 200));
    shade.setColorAt(5.5 / 17, QColor(112, 122, 164));
    shade.setColorAt(7.0 / 17, QColor(64, 100, 220));
    shade.setColorAt(1.0, QColor(12, 28, 128));
    painter.fillRect(QRect(0, 0, width, 17), shade);
}

void drawTitleText(QPainter& painter) {
    const QString title = QStringLiteral("Vorlake Like LOOT maker");
    const QRectF box(21, 2, 173, 13);  // x 21..193
    // The dark copy, one pixel down and right, is drawn first so that the yellow text lies over it
    // as a shadow.
    fillText(painter, title, box.translated(1, 1), QColor(24, 16, 0), true);
    fillText(painter, title, box, QColor(255, 232, 32), true);
}

void drawCloseDot(QPainter& painter) {
    const QRectF dot(747, 4, 12, 11);  // x 747..758, y 4..14
    QRadialGradient shade(dot.center() - QPointF(2, 2), 7);
    shade.setColorAt(0.0, QColor(255, 190, 180));
    shade.setColorAt(0.35, QColor(232, 32, 24));
    shade.setColorAt(1.0, QColor(110, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(dot);
}

// Ruler ticks along one edge of the progress box: major every 20 px, smaller ones between.
void drawRulerTicks(QPainter& painter, int edgeY, int direction) {
    for (int x = 651; x <= 751; x += 5) {
        // With ticks every 5 px from x 651, offset 0 gives a 4 px white tick (671), offset 10 a 3
        // px grey one (661), and any other offset 2 px (656).
        const int offset = (x - 651) % 20;
        const int length = offset == 0 ? 4 : (offset == 10 ? 3 : 2);
        const QColor color = offset == 0 ? QColor(255, 255, 255) : QColor(150, 150, 150);
        // Ticks grow down from a top edge and up to a bottom edge: with edgeY 44 and length 4 the
        // tick covers rows 41..44.
        const int top = direction > 0 ? edgeY : edgeY - length + 1;
        painter.fillRect(QRect(x, top, 1, length), color);
    }
}

void drawProgressBox(QPainter& painter) {
    // Stretched rather than proportional, so the label fills its 76 by 11 box exactly.
    fillText(painter, QStringLiteral("Progress Bar"), QRectF(573, 33, 76, 11), Qt::white, false);
    // The black box is filled before the ticks so that they lie on it.
    painter.fillRect(QRect(649, 27, 103, 18), Qt::black);  // x 649..751, y 27..44
    drawRulerTicks(painter, 27, 1);
    drawRulerTicks(painter, 44, -1);
}

QImage drawMainBackground() {
    constexpr int kWidth = 776;
    constexpr int kHeight = 620;
    QImage image = navyCanvas(kWidth, kHeight);
    // The strips start at row 18, under the 17-row title bar, and reach the bottom; they are drawn
    // before this function's own painter opens, since drawMetal writes pixels and opens a painter
    // itself.
    drawMetal(image, QRect(0, 18, 9, kHeight - 18));
    drawMetal(image, QRect(766, 18, 9, kHeight - 18));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTitleBar(painter, kWidth);
    drawTitleText(painter);
    drawCloseDot(painter);
    drawProgressBox(painter);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Panel background

QImage drawPanelBackground() {
    constexpr int kWidth = 373;
    constexpr int kHeight = 268;
    QImage image = navyCanvas(kWidth, kHeight);
    // Two side strips from row 10 down, and a bottom strip that fits between them at x 9..362.
    drawMetal(image, QRect(0, 10, 9, kHeight - 10));
    drawMetal(image, QRect(363, 10, 9, kHeight - 10));
    drawMetal(image, QRect(9, 260, 354, 8));
    QPainter painter(&image);
    QLinearGradient shade(0, 0, 0, 10);
    shade.setColorAt(0.0, QColor(0, 0, 112));
    shade.setColorAt(1.0, QColor(120, 168, 255));
    // The 10-row header is drawn last, over the tops of the image.
    painter.fillRect(QRect(0, 0, kWidth, 10), shade);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Application icon: an open treasure chest heaped with gold, laid out on a 16 x 16 grid

const QColor kOutline(36, 16, 4);
const QColor kWood(156, 86, 32);
const QColor kWoodDark(104, 52, 16);
const QColor kGold(252, 204, 40);
const QColor kGoldDark(196, 132, 12);
const QColor kGoldLight(255, 248, 180);

// The outline is one grid unit wide, which is one image pixel on the 16 px icon and four on the 64
// px icon.
void drawOutlinedRect(QPainter& painter, const QRectF& rect, const QColor& fill) {
    painter.fillRect(rect, kOutline);
    painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
}

void drawChestLid(QPainter& painter) {
    drawOutlinedRect(painter, QRectF(2, 2, 12, 5), kWoodDark);
    painter.fillRect(QRectF(3, 3, 10, 1), kWood);
}

// `pixel` is the size of one image pixel in grid units; finer details appear on larger icons.
void drawGoldHeap(QPainter& painter, double pixel) {
    QPainterPath heap;
    heap.moveTo(2.5, 8.5);
    // One curve up and back down; closing the path draws the straight base at y 8.5.
    heap.cubicTo(3.5, 3.5, 12.5, 3.5, 13.5, 8.5);
    heap.closeSubpath();
    painter.setPen(QPen(kGoldDark, 1));
    painter.setBrush(kGold);
    painter.drawPath(heap);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(6, 6, 2, 1), kGoldLight);
    if (pixel > 0.25)
        return;
    // A pen one image pixel wide whatever the scale.
    painter.setPen(QPen(kGoldDark, pixel));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& coin : {QPointF(5, 7), QPointF(8.5, 6.5), QPointF(11, 7.25)})
        painter.drawEllipse(coin, 1.0, 0.6);
}

void drawChestBody(QPainter& painter, double pixel) {
    // Drawn after the heap, so the body's top rows cover the heap's base.
    drawOutlinedRect(painter, QRectF(1, 8, 14, 7), kWood);
    painter.fillRect(QRectF(1, 8, 14, 1), kGoldDark);
    painter.fillRect(QRectF(3, 9, 1, 5), kGoldDark);
    painter.fillRect(QRectF(12, 9, 1, 5), kGoldDark);
    painter.fillRect(QRectF(7, 9, 2, 3), kGold);
    // The keyhole and the plank line appear on the 32 and 64 px icons, not on the 16 px one.
    if (pixel > 0.5)
        return;
    painter.fillRect(QRectF(7.5, 10, 1, 1.5), kOutline);
    // One image pixel high whatever the scale.
    painter.fillRect(QRectF(4, 12, 8, pixel), kWoodDark);
}

void drawSparkle(QPainter& painter) {
    painter.fillRect(QRectF(14, 0, 1, 3), kGoldLight);
    painter.fillRect(QRectF(13, 1, 3, 1), kGoldLight);
}

QImage drawIcon(int size) {
    QImage image = navyCanvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // One grid unit becomes size/16 image pixels, so all the icon parts use the 16 by 16 layout.
    painter.scale(size / 16.0, size / 16.0);
    const double pixel = 16.0 / size;
    drawChestLid(painter);
    drawGoldHeap(painter, pixel);
    drawChestBody(painter, pixel);
    drawSparkle(painter);
    return image;
}

// ---------------------------------------------------------------------------------------------

bool save(const QImage& image, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    // Conversion to RGB888 is what makes the PNG 24-bit; errors go to stderr and written paths to
    // stdout.
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "PNG")) {
        std::fprintf(stderr, "draw_resources: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_resources OUTPUT_DIR\n");
        return 2;
    }
    // The offscreen platform lets the tool run without a display, while a platform already chosen
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed before fonts can be loaded through QFontDatabase.
    QGuiApplication app(argc, argv);
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder and any missing parents; an existing folder also succeeds.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "draw_resources: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = save(drawMainBackground(), dir, QStringLiteral("main_background.png"));
    // save comes first in the expression, so every file is still attempted after an earlier
    // failure.
    ok = save(drawPanelBackground(), dir, QStringLiteral("panel_background.png")) && ok;
    for (int size : {16, 32, 64}) {
        ok = save(drawIcon(size), dir, QStringLiteral("icon_%1.png").arg(size)) && ok;
    }
    // Exit code 1 when any file failed to be written; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
