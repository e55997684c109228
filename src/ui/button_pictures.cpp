/*
 * Draws every button picture in code. ButtonPicture paints on a transparent, antialiased 24×24
 * pixmap with a 1-pixel black pen. It looks the key up in a static table of drawing functions and
 * wraps the result in an icon. A key without an entry gets a grey rounded plate showing its first
 * letter. The helpers draw in the same 24-unit space and set only brush and pen, so table entries
 * can share and layer them. A pen or brush a drawing leaves behind lasts only for that one pixmap.
 */
#include "button_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace kestrova {

namespace {

using Drawing = std::function<void(QPainter&)>;

const QColor Ink(40, 44, 52);
const QColor Steel(90, 100, 120);
const QColor Sky(200, 220, 255);

// Draws a body, a raised top and a sky-coloured circle, all outlined by the caller's pen. The
// pause and image keys both use it.
void camera(QPainter& p) {
    p.setBrush(Steel);
    p.drawRoundedRect(QRectF(2, 7, 20, 13), 2, 2);
    p.drawRect(QRectF(7, 4, 8, 4));
    p.setBrush(Sky);
    p.drawEllipse(QRectF(8, 9, 9, 9));
}

// Fills the strip dark and punches 2×2 white holes down both edges every 4 units. It then adds a
// sky frame inset 4.5 units at the sides and 2 at top and bottom. Example: for the movie strip
// (4,2,16,20), holes sit at y = 3.5, 7.5, 11.5, 15.5 and 19.5. The next one, 23.5, fails y + 2 <
// 22, so there are five rows.
void filmStrip(QPainter& p, const QRectF& strip) {
    p.setBrush(Ink);
    p.drawRect(strip);
    p.setBrush(Qt::white);
    for (double y = strip.top() + 1.5; y + 2 < strip.bottom(); y += 4) {
        p.drawRect(QRectF(strip.left() + 1, y, 2, 2));
        p.drawRect(QRectF(strip.right() - 3, y, 2, 2));
    }
    p.setBrush(Sky);
    p.drawRect(QRectF(strip.left() + 4.5, strip.top() + 2, strip.width() - 9, strip.height() - 4));
}

// Draws one closed path, so fill and outline form a single shape. The top edge runs at y 6 up to x
// 9 and steps down to y 8 by x 11.
void folder(QPainter& p) {
    p.setBrush(QColor(230, 190, 80));
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(9, 6);
    path.lineTo(11, 8);
    path.lineTo(21, 8);
    path.lineTo(21, 20);
    path.lineTo(2, 20);
    path.closeSubpath();
    p.drawPath(path);
}

void disk(QPainter& p) {
    p.setBrush(Steel);
    p.drawRect(QRectF(3, 3, 18, 18));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 12, 7));
    p.setBrush(Ink);
    p.drawRect(QRectF(7, 14, 10, 7));
}

// The screen is inset 3 units inside the cabinet. The two top lines meet at (12,6) and use
// whatever pen is current, which is the caller's pen.
void television(QPainter& p) {
    p.setBrush(Steel);
    p.drawRoundedRect(QRectF(2, 6, 20, 15), 2, 2);
    p.setBrush(Sky);
    p.drawRect(QRectF(5, 9, 14, 9));
    p.drawLine(QPointF(8, 2), QPointF(12, 6));
    p.drawLine(QPointF(16, 2), QPointF(12, 6));
}

// A bold sign (+, -, an arrow) in the corner of the television.
void cornerSign(QPainter& p, const QPolygonF& sign, const QColor& colour) {
    // The television is drawn first with the outer pen, so the thick sign lands on top of it. The
    // wide round-capped pen stays set after return, and tuner_add relies on that.
    television(p);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(sign);
}

// The scanner and choose_scanner keys both use this body; choose_scanner draws its triangle above
// it.
void scannerBody(QPainter& p) {
    p.setBrush(Steel);
    p.drawRoundedRect(QRectF(2, 11, 20, 9), 2, 2);
    p.setBrush(QColor(120, 255, 140));
    p.drawRect(QRectF(4, 13, 16, 2));
}

void clock(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    // From here the pen is 2 wide, so the two lines are thicker than the face outline.
    p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
}

// A camera watching: waves in front of its lens.
void motion(QPainter& p) {
    p.setBrush(Steel);
    p.drawRoundedRect(QRectF(2, 8, 12, 9), 2, 2);
    p.setPen(QPen(QColor(220, 120, 0), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Draws three arcs, each 3 units further right and 2 units shorter. Angles are in sixteenths
    // of a degree, so the arc starts at -60° and spans 120°, centred on the right-hand side of its
    // rectangle. Example: i = 2 gives the rectangle (16, 8, 6, 9).
    for (int i = 0; i < 3; ++i) p.drawArc(QRectF(10 + 3 * i, 6 + i, 6, 13 - 2 * i), -60 * 16, 120 * 16);
}

// The table is built on the first call and kept for the program's lifetime. Lookups are exact
// string matches, case included, so an unknown spelling falls through to the letter plate.
const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table = {
        {QStringLiteral("record"), [](QPainter& p) { p.setBrush(QColor(220, 0, 0)); p.drawEllipse(QRectF(3, 3, 18, 18)); }},
        {QStringLiteral("stop"), [](QPainter& p) { p.setBrush(Ink); p.drawRect(QRectF(5, 5, 14, 14)); }},
        {QStringLiteral("pause"), camera},
        {QStringLiteral("image"), camera},
        {QStringLiteral("movie"), [](QPainter& p) { filmStrip(p, QRectF(4, 2, 16, 20)); }},
        {QStringLiteral("multiple"),
         [](QPainter& p) {
             p.setBrush(Sky);
             // Drawn back to front, from i = 2 at (8,2) to i = 0 at (2,8), so each nearer frame
             // covers the one behind it.
             for (int i = 2; i >= 0; --i) p.drawRect(QRectF(2 + 3 * i, 8 - 3 * i, 13, 11));
         }},
        {QStringLiteral("avibuilder"),
         [](QPainter& p) {
             filmStrip(p, QRectF(2, 2, 13, 20));
             // A thick green plus sits to the right of a narrower strip, with its arms crossing at
             // (19,17).
             p.setPen(QPen(QColor(0, 140, 0), 3));
             p.drawLine(QPointF(19, 12), QPointF(19, 22));
             p.drawLine(QPointF(14, 17), QPointF(24, 17));
         }},
        {QStringLiteral("webshare"),
         [](QPainter& p) {
             p.setBrush(QColor(120, 180, 240));
             p.drawEllipse(QRectF(2, 2, 20, 20));
             // The brush is cleared so the inner ellipse and the three lines draw over the blue
             // disc without refilling it.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(8, 2, 8, 20));
             p.drawLine(QPointF(2, 12), QPointF(22, 12));
             p.drawLine(QPointF(4, 7), QPointF(20, 7));
             p.drawLine(QPointF(4, 17), QPointF(20, 17));
         }},
        {QStringLiteral("autostart"), clock},
        {QStringLiteral("motion"), motion},
        {QStringLiteral("manual"),
         [](QPainter& p) {
             p.setBrush(QColor(220, 0, 0));
             p.drawEllipse(QRectF(6, 10, 12, 12));
             p.setBrush(QColor(240, 210, 180));
             p.drawRoundedRect(QRectF(10, 1, 5, 13), 2, 2);
         }},
        {QStringLiteral("joystick"),
         [](QPainter& p) {
             p.setBrush(Steel);
             p.drawRoundedRect(QRectF(3, 16, 18, 6), 2, 2);
             p.drawRect(QRectF(11, 7, 2, 10));
             p.setBrush(QColor(220, 0, 0));
             p.drawEllipse(QRectF(8, 2, 8, 8));
         }},
        {QStringLiteral("ftp"),
         [](QPainter& p) {
             p.setBrush(Steel);
             p.drawRect(QRectF(3, 16, 18, 6));
             p.setPen(QPen(QColor(0, 140, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({QPointF(7, 8), QPointF(12, 3), QPointF(17, 8)}));
             p.drawLine(QPointF(12, 3), QPointF(12, 13));
         }},
        {QStringLiteral("effects"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4, 20), QPointF(15, 9));
             p.setPen(QPen(QColor(230, 170, 0), 2, Qt::SolidLine, Qt::RoundCap));
             // Draws three short rays from (17,7) at the stick's end: up, right and diagonally
             // up-right.
             for (const auto& [dx, dy] : {std::pair{0, -6}, std::pair{6, 0}, std::pair{4, -4}}) {
                 p.drawLine(QPointF(17, 7), QPointF(17 + dx, 7 + dy));
             }
         }},
        {QStringLiteral("open"), folder},
        {QStringLiteral("save"), disk},
        {QStringLiteral("viewer"),
         [](QPainter& p) {
             p.setBrush(Ink);
             p.drawRoundedRect(QRectF(2, 4, 20, 16), 2, 2);
             p.setBrush(QColor(120, 255, 140));
             p.drawPolygon(QPolygonF({QPointF(9, 8), QPointF(17, 12), QPointF(9, 16)}));
         }},
        {QStringLiteral("preferences"),
         [](QPainter& p) {
             p.setPen(QPen(Steel, 4, Qt::SolidLine, Qt::RoundCap));
             for (int i = 0; i < 4; ++i) {
                 // Draws four lines of length 20 through (12,12), at 0°, 45°, 90° and 135°.
                 // fromPolar builds each end from the origin, and translated moves it to the
                 // centre. Example: for i = 1, the ends are about (19.07, 4.93) and (4.93, 19.07),
                 // because Qt's polar angle runs counter-clockwise while y points down.
                 p.drawLine(QLineF::fromPolar(10, i * 45.0).translated(12, 12).p2(),
                            QLineF::fromPolar(10, i * 45.0 + 180).translated(12, 12).p2());
             }
             // The pen drops back to 1, so the centre disc gets a thin outline over the thick
             // strokes.
             p.setPen(QPen(Ink, 1));
             p.setBrush(Sky);
             p.drawEllipse(QRectF(7, 7, 10, 10));
         }},
        {QStringLiteral("scanner"), scannerBody},
        {QStringLiteral("choose_scanner"),
         [](QPainter& p) {
             scannerBody(p);
             p.setBrush(QColor(0, 140, 0));
             p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(16, 2), QPointF(12, 8)}));
         }},
        {QStringLiteral("tuner_station"), television},
        {QStringLiteral("tuner_add"), [](QPainter& p) {
             cornerSign(p, QPolygonF({QPointF(12, 10), QPointF(12, 18)}), QColor(0, 140, 0));
             // This crossbar is drawn after cornerSign returns and reuses the green 3-wide pen it
             // left set.
             p.drawLine(QPointF(8, 14), QPointF(16, 14));
         }},
        {QStringLiteral("tuner_remove"),
         [](QPainter& p) { cornerSign(p, QPolygonF({QPointF(8, 14), QPointF(16, 14)}), QColor(200, 30, 30)); }},
        {QStringLiteral("tuner_up"),
         [](QPainter& p) { cornerSign(p, QPolygonF({QPointF(8, 16), QPointF(12, 11), QPointF(16, 16)}), Ink); }},
        {QStringLiteral("tuner_down"),
         [](QPainter& p) { cornerSign(p, QPolygonF({QPointF(8, 11), QPointF(12, 16), QPointF(16, 11)}), Ink); }},
        {QStringLiteral("tuner_antena"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(12, 8), QPointF(12, 22));
             p.drawLine(QPointF(4, 4), QPointF(12, 10));
             p.drawLine(QPointF(20, 4), QPointF(12, 10));
             p.drawLine(QPointF(6, 12), QPointF(18, 12));
         }},
        {QStringLiteral("tuner_cable"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             QPainterPath path(QPointF(3, 20));
             path.cubicTo(QPointF(8, 4), QPointF(14, 22), QPointF(19, 8));
             p.drawPath(path);
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(230, 190, 80));
             p.drawRect(QRectF(17, 3, 5, 6));
         }},
        {QStringLiteral("tuner_country"),
         [](QPainter& p) {
             p.setBrush(QColor(120, 180, 240));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setBrush(QColor(80, 170, 80));
             p.drawEllipse(QRectF(6, 7, 6, 5));
             p.drawEllipse(QRectF(12, 12, 6, 6));
         }},
        {QStringLiteral("about"),
         [](QPainter& p) {
             p.setBrush(QColor(60, 120, 220));
             p.drawEllipse(QRectF(2, 2, 20, 20));
             p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
             // A single point with a round cap at width 3 shows as a dot above the stroke below
             // it.
             p.drawPoint(QPointF(12, 7));
             p.drawLine(QPointF(12, 11), QPointF(12, 17));
         }},
    };
    return table;
}

// This is the fallback for keys the table lacks: the first character, uppercased and in bold
// 14-pixel type, centred on the plate. An empty key leaves the plate blank, because left(1) then
// returns nothing.
void letterPlate(QPainter& painter, const QString& key) {
    painter.setBrush(QColor(160, 170, 190));
    painter.drawRoundedRect(QRectF(2, 2, 20, 20), 3, 3);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, key.left(1).toUpper());
}

}  // namespace

QIcon ButtonPicture(const QString& imageKey) {
    QPixmap pixmap(24, 24);
    // The fill is needed because a new QPixmap's contents are undefined. Whatever the drawing
    // leaves untouched stays see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // This is the default outline for every drawing; entries that want another pen set their own.
    painter.setPen(QPen(Qt::black, 1));
    const auto& table = drawings();
    if (const auto found = table.find(imageKey); found != table.end()) {
        found->second(painter);
    } else {
        letterPlate(painter, imageKey);
    }
    return QIcon(pixmap);
}

}  // namespace kestrova
