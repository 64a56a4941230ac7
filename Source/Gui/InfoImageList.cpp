/*
 * Draws each picture of the information tree in code onto a 16 x 16 transparent image and keeps
 * the results in a table indexed by the InfoImage constants, with one QIcon per image in the same
 * order. Small painter helpers draw the parts: a lightning bolt, dotted rings, arrows, marks,
 * stroked letters and a magnifier. draw() runs one paint function on a fresh antialiased canvas.
 * Alert pictures are built from pictures already in the table, so the constructor must fill each
 * base slot before its alert slot. Lookups outside the table return the empty image and icon held
 * as members.
 */
#include "Gui/InfoImageList.h"

#include <functional>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "App/InfoTreeStore.h"

namespace {

const QColor kBlue(0, 0, 192);
const QColor kGreen(0, 150, 0);
const QColor kRed(208, 0, 0);
const QColor kGrey(72, 72, 72);

// Round caps and joins soften the ends and corners of the thick strokes the helpers draw.
QPen strokePen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Every picture is drawn on a 16 x 16 canvas; helpers take the canvas painter.
void lightning(QPainter& p)
{
    const QPolygonF bolt(
        {{9.5, 0.5}, {3.0, 9.0}, {7.0, 9.0}, {5.0, 15.5}, {13.0, 6.0}, {9.0, 6.0}, {11.5, 0.5}});
    p.setPen(QPen(QColor(120, 0, 0), 0.8));
    p.setBrush(kRed);
    p.drawPolygon(bolt);
}

void dottedRing(QPainter& p, const QRectF& area)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGrey, 1.4, Qt::DotLine, Qt::RoundCap));
    p.drawEllipse(area);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(strokePen(colour, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
    // The barbs point back against the direction of travel. From (3, 8) to (13, 8), direction is
    // -1, so the head's two lines end at (10, 5.5) and (10, 10.5); a right-to-left arrow mirrors
    // them.
    const qreal direction = to.x() >= from.x() ? -1.0 : 1.0;
    p.drawLine(to, QPointF(to.x() + 3.0 * direction, to.y() - 2.5));
    p.drawLine(to, QPointF(to.x() + 3.0 * direction, to.y() + 2.5));
}

// The red exclamation mark; front: the narrow one put before another picture.
void exclamation(QPainter& p, bool front)
{
    // The front mark sits at x = 2.5 with a bar 2.4 wide (1.3 to 3.7) and a white outline that
    // parts it from the picture behind. The lone mark is centred at x = 8, is 3 wide and has no
    // outline.
    const qreal x = front ? 2.5 : 8.0;
    const qreal width = front ? 2.4 : 3.0;
    p.setPen(front ? QPen(Qt::white, 1.0) : QPen(Qt::NoPen));
    p.setBrush(kRed);
    p.drawRect(QRectF(x - width / 2, 1.5, width, 9.0));
    // The dot's radius is half the bar width plus 0.2: 1.4 for the front mark, 1.7 for the lone
    // one.
    p.drawEllipse(QPointF(x, 13.5), width / 2 + 0.2, width / 2 + 0.2);
}

void question(QPainter& p, const QColor& colour)
{
    QPainterPath hook;
    hook.moveTo(4.5, 5.5);
    hook.cubicTo(4.5, 1.0, 11.5, 1.0, 11.5, 5.0);
    hook.cubicTo(11.5, 8.0, 8.0, 7.5, 8.0, 10.5);
    p.setPen(strokePen(colour, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(8.0, 14.0), 1.4, 1.4);
}

void tick(QPainter& p)
{
    p.setPen(strokePen(kGreen, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}));
}

// A blue capital drawn with strokes; the path is in canvas coordinates.
void letter(QPainter& p, const QPainterPath& strokes)
{
    p.setPen(strokePen(kBlue, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(strokes);
}

// Each inner list starts a new subpath with moveTo, so separate strokes are not joined. The T is
// the bar from (3, 3) to (13, 3) plus a separate stem from (8, 3) downward.
QPainterPath lines(std::initializer_list<std::initializer_list<QPointF>> polylines)
{
    QPainterPath path;
    for (const auto& polyline : polylines) {
        bool first = true;
        for (const QPointF& point : polyline) {
            if (first)
                path.moveTo(point);
            else
                path.lineTo(point);
            first = false;
        }
    }
    return path;
}

QPainterPath letterC()
{
    QPainterPath path;
    // arcMoveTo jumps to the 45 degree point without drawing. The 270 degree sweep then runs
    // anticlockwise to 315 degrees, leaving the C's opening on the right.
    path.arcMoveTo(QRectF(3, 3, 10, 10), 45);
    path.arcTo(QRectF(3, 3, 10, 10), 45, 270);
    return path;
}

QPainterPath letterD()
{
    QPainterPath path;
    path.moveTo(4, 3);
    path.lineTo(4, 13);
    path.lineTo(7, 13);
    path.cubicTo(13.5, 13, 13.5, 3, 7, 3);
    // Closing the subpath draws the D's top edge from (7, 3) back to (4, 3).
    path.closeSubpath();
    return path;
}

QPainterPath letterS()
{
    QPainterPath path;
    path.moveTo(11.5, 4.5);
    path.cubicTo(10.0, 2.0, 4.0, 2.5, 4.5, 5.5);
    path.cubicTo(5.0, 8.0, 11.5, 7.5, 11.5, 10.5);
    path.cubicTo(11.5, 14.0, 5.0, 14.0, 3.5, 11.5);
    return path;
}

// The magnifier of the monitor images; the lens holds an optional small sign.
void magnifier(QPainter& p, const std::function<void(QPainter&)>& sign)
{
    p.setPen(strokePen(QColor(110, 70, 20), 2.6));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    p.setPen(QPen(kGrey, 1.4));
    p.setBrush(QColor(220, 240, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 5.0, 5.0);
    if (sign) {
        // save and restore keep the lens transform, pen and brush from reaching whatever is drawn
        // after the magnifier, such as the front exclamation mark.
        p.save();
        // The lens is a canvas of its own at half size.
        p.translate(2.5, 2.5);
        // Translating by 2.5 and halving maps the sign's 16 x 16 canvas onto 2.5..10.5, centred on
        // the lens: the sign's centre (8, 8) lands at (6.5, 6.5). Pen widths shrink too, so a 3.0
        // stroke in the sign draws 1.5 wide.
        p.scale(0.5, 0.5);
        sign(p);
        p.restore();
    }
}

void greenArrowSign(QPainter& p)
{
    p.setPen(strokePen(kGreen, 3.0));
    p.drawLine(QPointF(2, 8), QPointF(14, 8));
    p.drawLine(QPointF(14, 8), QPointF(9, 3));
    p.drawLine(QPointF(14, 8), QPointF(9, 13));
}

QImage canvas()
{
    QImage image(InfoImageList::kSize, InfoImageList::kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, so the canvas is cleared to transparent before
    // anything is drawn.
    image.fill(Qt::transparent);
    return image;
}

QImage draw(const std::function<void(QPainter&)>& paint)
{
    QImage image = canvas();
    QPainter p(&image);
    // With antialiasing on, fractional coordinates such as 0.5 blend into neighbouring pixels
    // instead of snapping to whole pixels.
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

// Another picture with the red exclamation mark in front of it.
QImage withAlert(const QImage& base)
{
    return draw([&](QPainter& p) {
        // The base picture is shifted 2 pixels right to make room for the mark at the left edge,
        // so its rightmost 2 columns fall outside the canvas.
        p.drawImage(QPointF(2, 0), base);
        exclamation(p, true);
    });
}

}  // namespace

InfoImageList::InfoImageList()
{
    using namespace InfoImage;
    m_images.resize(Count);
    m_images[NotConnected] = draw(lightning);
    m_images[ConnectedNoReply] = draw([](QPainter& p) { dottedRing(p, QRectF(2, 2, 12, 12)); });
    m_images[RingArrow] = draw([](QPainter& p) {
        dottedRing(p, QRectF(2, 2, 12, 12));
        arrow(p, {3, 8}, {13, 8}, kBlue);
    });
    m_images[Responding] = draw([](QPainter& p) {
        dottedRing(p, QRectF(1, 1, 14, 14));
        dottedRing(p, QRectF(4, 4, 8, 8));
        arrow(p, {3, 5}, {13, 5}, kBlue);
        arrow(p, {13, 11}, {3, 11}, kGreen);
    });
    // These read the base pictures drawn above, so they must stay after them.
    m_images[AlertNotConnected] = withAlert(m_images[NotConnected]);
    m_images[AlertConnectedNoReply] = withAlert(m_images[ConnectedNoReply]);
    m_images[AlertRingArrow] = withAlert(m_images[RingArrow]);
    m_images[AlertResponding] = withAlert(m_images[Responding]);
    m_images[NoData] = draw([](QPainter& p) { question(p, kBlue); });
    m_images[Good] = draw(tick);
    m_images[Fault] = draw([](QPainter& p) { exclamation(p, false); });
    m_images[LetterT] = draw([](QPainter& p) {
        letter(p, lines({{{3, 3}, {13, 3}}, {{8, 3}, {8, 13.5}}}));
    });
    m_images[LetterA] = draw([](QPainter& p) {
        letter(p, lines({{{2.5, 13.5}, {8, 2.5}, {13.5, 13.5}}, {{5, 9.5}, {11, 9.5}}}));
    });
    m_images[LetterC] = draw([](QPainter& p) { letter(p, letterC()); });
    m_images[LetterD] = draw([](QPainter& p) { letter(p, letterD()); });
    m_images[LetterS] = draw([](QPainter& p) {
        p.setPen(QPen(kGrey, 1.0));
        p.setBrush(Qt::white);
        // The 0.5 offset puts the 1 pixel frame on pixel centres, so the border covers whole
        // pixels instead of blurring over two.
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        letter(p, letterS());
    });
    m_images[LetterL] = draw([](QPainter& p) {
        letter(p, lines({{{4.5, 2.5}, {4.5, 13}, {12.5, 13}}}));
    });
    m_images[MonitorAlertResponding] = draw([](QPainter& p) {
        magnifier(p, greenArrowSign);
        exclamation(p, true);
    });
    m_images[MonitorAlertConnected] = draw([](QPainter& p) {
        magnifier(p, {});
        exclamation(p, true);
    });
    m_images[MonitorAlertNotConnected] = draw([](QPainter& p) {
        magnifier(p, lightning);
        exclamation(p, true);
    });
    m_images[MonitorResponding] = draw([](QPainter& p) { magnifier(p, greenArrowSign); });
    m_images[MonitorConnected] = draw([](QPainter& p) { magnifier(p, {}); });
    m_images[MonitorNotConnected] = draw([](QPainter& p) { magnifier(p, lightning); });
    // The question mark is drawn at full canvas size and shrunk by the magnifier's lens transform.
    m_images[MonitorUnknown] =
        draw([](QPainter& p) { magnifier(p, [](QPainter& q) { question(q, kBlue); }); });
    m_images[LetterI] = draw([](QPainter& p) {
        letter(p, lines({{{8, 3}, {8, 13}}, {{5, 3}, {11, 3}}, {{5, 13}, {11, 13}}}));
    });

    // Icons are made only after every image exists, one per image in the same order, so image(i)
    // and icon(i) show the same picture.
    m_icons.reserve(m_images.size());
    for (const QImage& image : m_images)
        m_icons.emplace_back(QPixmap::fromImage(image));
}

const QImage& InfoImageList::image(int index) const
{
    // An index outside 0..count()-1 returns the default-constructed member, a null image, rather
    // than failing.
    if (index < 0 || index >= count())
        return m_none;
    return m_images[static_cast<std::size_t>(index)];
}

const QIcon& InfoImageList::icon(int index) const
{
    if (index < 0 || index >= count())
        return m_noIcon;
    return m_icons[static_cast<std::size_t>(index)];
}
