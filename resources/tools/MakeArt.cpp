// Draws the pictures that the programs ship: the seven wizard page pictures (170 x 290,
// 256 colours), the icons of both programs and the default substitute picture.
// The results are committed; run this only to change them:
//   cmake --build <build> --target lv_makeart
//   QT_QPA_PLATFORM=offscreen <build>/resources/lv_makeart <source>/resources
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPageW = 170;
constexpr int kPageH = 290;

// A landscape photograph in miniature: sky, sun and two rows of hills.
void DrawLandscape(QPainter& p, const QRectF& r, const QColor& sky, const QColor& hill) {
    p.save();
    p.setClipRect(r);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, sky.lighter(150));
    g.setColorAt(1, sky.lighter(115));
    p.fillRect(r, g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 160));
    double s = r.height() * 0.22;
    p.drawEllipse(QRectF(r.right() - r.width() * 0.32, r.top() + r.height() * 0.14, s, s));
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top() + r.height() * 0.62);
    back.cubicTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.40,
                 r.left() + r.width() * 0.55, r.top() + r.height() * 0.75, r.right(),
                 r.top() + r.height() * 0.52);
    back.lineTo(r.right(), r.bottom());
    p.setBrush(hill.lighter(130));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(r.left(), r.bottom());
    front.lineTo(r.left(), r.top() + r.height() * 0.82);
    front.cubicTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.62,
                  r.left() + r.width() * 0.7, r.top() + r.height() * 0.90, r.right(),
                  r.top() + r.height() * 0.74);
    front.lineTo(r.right(), r.bottom());
    p.setBrush(hill);
    p.drawPath(front);
    p.restore();
}

// A photograph with a white border, turned by `angle` degrees about its centre.
void DrawPhoto(QPainter& p, const QPointF& centre, double w, double h, double angle,
               const QColor& sky, const QColor& hill) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    QRectF frame(-w / 2, -h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(frame.translated(2.5, 3), 2, 2);
    p.setBrush(QColor(252, 252, 248));
    p.drawRoundedRect(frame, 2, 2);
    DrawLandscape(p, frame.adjusted(w * 0.07, w * 0.07, -w * 0.07, -w * 0.07), sky, hill);
    p.restore();
}

// Per-page symbol of what the page sets, drawn inside the white card.
void DrawSymbol(QPainter& p, int page, const QRectF& c, const QColor& ink) {
    p.save();
    QPen pen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    double x = c.left(), y = c.top(), w = c.width(), h = c.height();
    switch (page) {
    case 1: { // a folder holding pictures
        QPainterPath folder;
        folder.moveTo(x + w * 0.12, y + h * 0.25);
        folder.lineTo(x + w * 0.40, y + h * 0.25);
        folder.lineTo(x + w * 0.48, y + h * 0.35);
        folder.lineTo(x + w * 0.88, y + h * 0.35);
        folder.lineTo(x + w * 0.88, y + h * 0.80);
        folder.lineTo(x + w * 0.12, y + h * 0.80);
        folder.closeSubpath();
        p.setBrush(QColor(255, 214, 120));
        p.drawPath(folder);
        DrawPhoto(p, QPointF(x + w * 0.52, y + h * 0.55), w * 0.42, h * 0.30, -8,
                  QColor(90, 150, 220), QColor(70, 140, 80));
        break;
    }
    case 2: // a page with a title, text lines and a footer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x + w * 0.22, y + h * 0.12, w * 0.56, h * 0.76));
        p.drawLine(QPointF(x + w * 0.32, y + h * 0.25), QPointF(x + w * 0.68, y + h * 0.25));
        p.setPen(QPen(ink.lighter(160), 2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(x + w * 0.32, y + h * (0.38 + 0.09 * i)),
                       QPointF(x + w * (i == 3 ? 0.55 : 0.68), y + h * (0.38 + 0.09 * i)));
        p.setPen(pen);
        p.drawLine(QPointF(x + w * 0.32, y + h * 0.78), QPointF(x + w * 0.50, y + h * 0.78));
        break;
    case 3: // a grid of thumbnails
        p.setPen(QPen(ink, 2));
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) {
                QRectF cell(x + w * (0.16 + 0.24 * k), y + h * (0.16 + 0.24 * r), w * 0.20,
                            h * 0.20);
                p.setBrush(QColor::fromHsv((200 + 40 * (r * 3 + k)) % 360, 90, 230));
                p.drawRect(cell);
            }
        break;
    case 4: { // bars in rising order with an arrow
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            double bh = h * (0.18 + 0.14 * i);
            p.setBrush(QColor::fromHsv(30 + 25 * i, 170, 235));
            p.drawRect(QRectF(x + w * (0.16 + 0.15 * i), y + h * 0.82 - bh, w * 0.11, bh));
        }
        p.setPen(pen);
        p.drawLine(QPointF(x + w * 0.80, y + h * 0.82), QPointF(x + w * 0.80, y + h * 0.18));
        p.drawLine(QPointF(x + w * 0.80, y + h * 0.18), QPointF(x + w * 0.72, y + h * 0.28));
        p.drawLine(QPointF(x + w * 0.80, y + h * 0.18), QPointF(x + w * 0.88, y + h * 0.28));
        break;
    }
    case 5: { // a painter's palette
        QPainterPath pal;
        pal.addEllipse(QRectF(x + w * 0.12, y + h * 0.20, w * 0.76, h * 0.60));
        QPainterPath hole;
        hole.addEllipse(QRectF(x + w * 0.56, y + h * 0.56, w * 0.12, h * 0.12));
        p.setBrush(QColor(235, 205, 160));
        p.drawPath(pal.subtracted(hole));
        const QColor dabs[] = {QColor(220, 50, 50), QColor(240, 190, 40), QColor(60, 170, 80),
                               QColor(50, 110, 220), QColor(150, 70, 190)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            double a = M_PI * (0.85 + 0.22 * i);
            p.setBrush(dabs[i]);
            p.drawEllipse(
                QPointF(x + w * (0.50 + 0.25 * std::cos(a)), y + h * (0.50 + 0.19 * std::sin(a))),
                w * 0.07, w * 0.07);
        }
        break;
    }
    case 6: { // a patterned background with a picture and a note
        p.setPen(Qt::NoPen);
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 6; ++k)
                if ((r + k) % 2 == 0) {
                    p.setBrush(ink.lighter(185));
                    p.drawRect(QRectF(x + w * (0.1 + 0.133 * k), y + h * (0.1 + 0.133 * r),
                                      w * 0.133, h * 0.133));
                }
        DrawPhoto(p, QPointF(x + w * 0.42, y + h * 0.45), w * 0.46, h * 0.36, 5,
                  QColor(90, 150, 220), QColor(70, 140, 80));
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(ink);
        p.drawEllipse(QPointF(x + w * 0.66, y + h * 0.80), w * 0.06, w * 0.045);
        p.drawLine(QPointF(x + w * 0.72, y + h * 0.80), QPointF(x + w * 0.72, y + h * 0.58));
        p.drawLine(QPointF(x + w * 0.72, y + h * 0.58), QPointF(x + w * 0.82, y + h * 0.63));
        break;
    }
    case 7: { // a browser window with a tick
        QRectF win(x + w * 0.12, y + h * 0.18, w * 0.76, h * 0.62);
        p.setBrush(Qt::white);
        p.drawRoundedRect(win, 4, 4);
        p.drawLine(QPointF(win.left(), win.top() + h * 0.12),
                   QPointF(win.right(), win.top() + h * 0.12));
        p.setPen(QPen(QColor(40, 160, 70), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(x + w * 0.32, y + h * 0.52);
        tick.lineTo(x + w * 0.46, y + h * 0.66);
        tick.lineTo(x + w * 0.70, y + h * 0.38);
        p.drawPath(tick);
        break;
    }
    default:
        break;
    }
    p.restore();
}

QImage PagePicture(int page) {
    QImage img(kPageW, kPageH, QImage::Format_RGB32);
    const int hue = (210 + 22 * (page - 1)) % 360;
    const QColor deep = QColor::fromHsv(hue, 150, 110);
    const QColor light = QColor::fromHsv(hue, 60, 235);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kPageH);
    g.setColorAt(0, deep);
    g.setColorAt(1, light);
    p.fillRect(img.rect(), g);

    // Soft light from the top left.
    QRadialGradient glow(QPointF(30, 30), 160);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);

    // Two photographs lying behind the card.
    DrawPhoto(p, QPointF(58, 218), 76, 58, -12, QColor::fromHsv(hue, 90, 200),
              QColor::fromHsv((hue + 120) % 360, 120, 150));
    DrawPhoto(p, QPointF(112, 236), 76, 58, 9, QColor::fromHsv((hue + 20) % 360, 80, 210),
              QColor::fromHsv((hue + 150) % 360, 110, 140));

    // The card with the page's symbol.
    QRectF card(25, 62, 120, 112);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(card.translated(3, 4), 10, 10);
    p.setBrush(QColor(250, 250, 252));
    p.drawRoundedRect(card, 10, 10);
    DrawSymbol(p, page, card.adjusted(10, 10, -10, -10), deep.darker(130));

    // The step number in a badge.
    QRectF badge(12, 12, 36, 36);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(badge);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(deep);
    p.drawText(badge, Qt::AlignCenter, QString::number(page));

    // Seven dots: where this page stands in the sequence.
    for (int i = 1; i <= 7; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == page ? QColor(255, 255, 255) : QColor(255, 255, 255, 90));
        p.drawEllipse(QPointF(61 + 8 * i, 30), i == page ? 3.2 : 2.4, i == page ? 3.2 : 2.4);
    }
    p.end();
    // The page pictures are 256-colour bitmaps; dithering keeps the gradients smooth.
    return img.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}

// The rounded, shaded tile every program icon is drawn on (256 x 256).
QImage IconTile(const QColor& top, const QColor& bottom) {
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 256);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    return img;
}

// Icon of the album program: a stack of photographs on a blue tile.
QImage VelaroIcon(int size) {
    QImage img = IconTile(QColor(60, 110, 200), QColor(30, 60, 140));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPhoto(p, QPointF(100, 116), 150, 116, -14, QColor(120, 180, 235), QColor(80, 150, 90));
    DrawPhoto(p, QPointF(146, 150), 150, 116, 8, QColor(235, 170, 110), QColor(150, 100, 60));
    p.end();
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Icon of the description editor: a photograph and a pen on a green tile.
QImage TessivoIcon(int size) {
    QImage img = IconTile(QColor(60, 160, 120), QColor(25, 100, 70));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPhoto(p, QPointF(110, 110), 160, 124, -6, QColor(120, 180, 235), QColor(80, 150, 90));
    // Lines of text under the photograph.
    p.setPen(QPen(QColor(255, 255, 255, 220), 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(40, 196), QPointF(150, 196));
    p.drawLine(QPointF(40, 222), QPointF(118, 222));
    // The pen.
    p.save();
    p.translate(190, 176);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 200, 60));
    p.drawRect(QRectF(-14, -70, 28, 100));
    p.setBrush(QColor(230, 120, 120));
    p.drawRect(QRectF(-14, -86, 28, 16));
    p.setBrush(QColor(240, 220, 180));
    QPainterPath tip;
    tip.moveTo(-14, 30);
    tip.lineTo(14, 30);
    tip.lineTo(0, 58);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(0, 53), 4, 4);
    p.restore();
    p.end();
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The substitute picture: a grey photograph with a crossed-out landscape, meaning "this
// picture could not be read".
QImage SubstitutePicture() {
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 240);
    g.setColorAt(0, QColor(236, 236, 236));
    g.setColorAt(1, QColor(204, 204, 204));
    p.fillRect(img.rect(), g);
    QRectF frame(70, 50, 180, 140);
    p.setPen(QPen(QColor(150, 150, 150), 4));
    p.setBrush(QColor(246, 246, 246));
    p.drawRoundedRect(frame, 6, 6);
    DrawLandscape(p, frame.adjusted(12, 12, -12, -12), QColor(175, 175, 180),
                  QColor(140, 140, 145));
    p.setPen(QPen(QColor(190, 60, 60), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(100, 75), QPointF(220, 165));
    p.end();
    return img;
}

bool Save(const QImage& img, const QString& path, const char* format, int quality = -1) {
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lv_makeart <resources folder>\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("pages"));
    out.mkpath(QStringLiteral("icons"));
    bool ok = true;
    for (int page = 1; page <= 7; ++page)
        ok &= Save(PagePicture(page), out.filePath(QStringLiteral("pages/page%1.bmp").arg(page)),
                   "BMP");
    for (int size : {16, 32, 48, 256}) {
        ok &= Save(VelaroIcon(size), out.filePath(QStringLiteral("icons/velaro-%1.png").arg(size)),
                   "PNG");
        ok &= Save(TessivoIcon(size),
                   out.filePath(QStringLiteral("icons/tessivo-%1.png").arg(size)), "PNG");
    }
    ok &= Save(SubstitutePicture(), out.filePath(QStringLiteral("default.jpg")), "JPG", 90);
    return ok ? 0 : 1;
}
