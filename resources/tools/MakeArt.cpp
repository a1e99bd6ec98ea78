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

// Size of each wizard page picture in pixels; the background gradient also spans this height.
constexpr int kPageW = 170;
constexpr int kPageH = 290;

// A landscape photograph in miniature: sky, sun and two rows of hills.
void DrawLandscape(QPainter& P, const QRectF& R, const QColor& Sky, const QColor& Hill) {
    // Saving the painter and clipping to R keep the sun and hills inside R; the restore at the end
    // gives the caller back its own clip, pen and brush.
    P.save();
    P.setClipRect(R);
    // The gradient runs from top left to bottom left, so the sky changes colour only downwards,
    // from 150% to 115% lightness.
    QLinearGradient G(R.topLeft(), R.bottomLeft());
    G.setColorAt(0, Sky.lighter(150));
    G.setColorAt(1, Sky.lighter(115));
    P.fillRect(R, G);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 236, 160));
    // The sun's diameter is 22% of R's height, and its left edge sits at 68% of R's width. For
    // example, R 100 x 80 gives a sun of 17.6 px spanning x 68 to 85.6.
    double S = R.height() * 0.22;
    P.drawEllipse(QRectF(R.right() - R.width() * 0.32, R.top() + R.height() * 0.14, S, S));
    // The back hill starts at the bottom left, rises to 62% of the height, curves to 52% at the
    // right edge and drops to the bottom right; filling the path closes it along the bottom.
    QPainterPath Back;
    Back.moveTo(R.left(), R.bottom());
    Back.lineTo(R.left(), R.top() + R.height() * 0.62);
    Back.cubicTo(R.left() + R.width() * 0.3, R.top() + R.height() * 0.40,
                 R.left() + R.width() * 0.55, R.top() + R.height() * 0.75, R.right(),
                 R.top() + R.height() * 0.52);
    Back.lineTo(R.right(), R.bottom());
    P.setBrush(Hill.lighter(130));
    P.drawPath(Back);
    // Drawn after the back hill and lower (82% to 74%), the front hill covers the back hill's
    // lower part in the full Hill colour.
    QPainterPath Front;
    Front.moveTo(R.left(), R.bottom());
    Front.lineTo(R.left(), R.top() + R.height() * 0.82);
    Front.cubicTo(R.left() + R.width() * 0.4, R.top() + R.height() * 0.62,
                  R.left() + R.width() * 0.7, R.top() + R.height() * 0.90, R.right(),
                  R.top() + R.height() * 0.74);
    Front.lineTo(R.right(), R.bottom());
    P.setBrush(Hill);
    P.drawPath(Front);
    P.restore();
}

// A photograph with a white border, turned by `angle` degrees about its centre.
void DrawPhoto(QPainter& P, const QPointF& Centre, double W, double H, double Angle,
               const QColor& Sky, const QColor& Hill) {
    // Translating before rotating turns the photo about Centre, because Frame is centred on the
    // origin.
    P.save();
    P.translate(Centre);
    P.rotate(Angle);
    QRectF Frame(-W / 2, -H / 2, W, H);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 0, 0, 60));
    // The shadow is drawn first and offset by (2.5, 3), so the white frame covers all of it except
    // a lower right rim; the offset turns with the photo.
    P.drawRoundedRect(Frame.translated(2.5, 3), 2, 2);
    P.setBrush(QColor(252, 252, 248));
    P.drawRoundedRect(Frame, 2, 2);
    // The border is 7% of W on all four sides, the top and bottom included; W 76 gives 5.32 px.
    DrawLandscape(P, Frame.adjusted(W * 0.07, W * 0.07, -W * 0.07, -W * 0.07), Sky, Hill);
    P.restore();
}

// Per-page symbol of what the page sets, drawn inside the white card.
void DrawSymbol(QPainter& P, int Page, const QRectF& C, const QColor& Ink) {
    // Every stroke defaults to a 3 px pen with round caps and joins. The save and restore keep the
    // caller's pen and brush.
    P.save();
    QPen Pen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    P.setPen(Pen);
    P.setBrush(Qt::NoBrush);
    // Every coordinate is a fraction of C, so the symbol scales with whatever inner card rectangle
    // it is given.
    double X = C.left(), Y = C.top(), W = C.width(), H = C.height();
    switch (Page) {
    // The folder's tab runs along its top from 12% to 40%, then steps down to the body's top edge
    // at 35%.
    case 1: { // a folder holding pictures
        QPainterPath Folder;
        Folder.moveTo(X + W * 0.12, Y + H * 0.25);
        Folder.lineTo(X + W * 0.40, Y + H * 0.25);
        Folder.lineTo(X + W * 0.48, Y + H * 0.35);
        Folder.lineTo(X + W * 0.88, Y + H * 0.35);
        Folder.lineTo(X + W * 0.88, Y + H * 0.80);
        Folder.lineTo(X + W * 0.12, Y + H * 0.80);
        Folder.closeSubpath();
        P.setBrush(QColor(255, 214, 120));
        P.drawPath(Folder);
        DrawPhoto(P, QPointF(X + W * 0.52, Y + H * 0.55), W * 0.42, H * 0.30, -8,
                  QColor(90, 150, 220), QColor(70, 140, 80));
        break;
    }
    // The title line is drawn first; four lighter text lines follow, 9% apart from 38% to 65%, the
    // last one shorter. Pen is set again for the footer line.
    case 2: // a page with a title, text lines and a footer
        P.setBrush(Qt::white);
        P.drawRect(QRectF(X + W * 0.22, Y + H * 0.12, W * 0.56, H * 0.76));
        P.drawLine(QPointF(X + W * 0.32, Y + H * 0.25), QPointF(X + W * 0.68, Y + H * 0.25));
        P.setPen(QPen(Ink.lighter(160), 2, Qt::SolidLine, Qt::RoundCap));
        for (int I = 0; I < 4; ++I) {
            P.drawLine(QPointF(X + W * 0.32, Y + H * (0.38 + 0.09 * I)),
                       QPointF(X + W * (I == 3 ? 0.55 : 0.68), Y + H * (0.38 + 0.09 * I)));
        }
        P.setPen(Pen);
        P.drawLine(QPointF(X + W * 0.32, Y + H * 0.78), QPointF(X + W * 0.50, Y + H * 0.78));
        break;
    // A 3 x 3 grid of cells, 20% wide and 24% apart. Hue is (200 + 40 x index) mod 360: cell 0
    // gives 200, cell 4 gives 0 and cell 8 gives 160.
    case 3: // a grid of thumbnails
        P.setPen(QPen(Ink, 2));
        for (int R = 0; R < 3; ++R) {
            for (int K = 0; K < 3; ++K) {
                QRectF Cell(X + W * (0.16 + 0.24 * K), Y + H * (0.16 + 0.24 * R), W * 0.20,
                            H * 0.20);
                P.setBrush(QColor::fromHsv((200 + 40 * (R * 3 + K)) % 360, 90, 230));
                P.drawRect(Cell);
            }
        }
        break;
    // The four bar heights are 18%, 32%, 46% and 60% of H, with every bottom at 82%. The arrow's
    // shaft stands at 80% of the width, and two strokes from its top form the head.
    case 4: { // bars in rising order with an arrow
        P.setPen(Qt::NoPen);
        for (int I = 0; I < 4; ++I) {
            double Bh = H * (0.18 + 0.14 * I);
            P.setBrush(QColor::fromHsv(30 + 25 * I, 170, 235));
            P.drawRect(QRectF(X + W * (0.16 + 0.15 * I), Y + H * 0.82 - Bh, W * 0.11, Bh));
        }
        P.setPen(Pen);
        P.drawLine(QPointF(X + W * 0.80, Y + H * 0.82), QPointF(X + W * 0.80, Y + H * 0.18));
        P.drawLine(QPointF(X + W * 0.80, Y + H * 0.18), QPointF(X + W * 0.72, Y + H * 0.28));
        P.drawLine(QPointF(X + W * 0.80, Y + H * 0.18), QPointF(X + W * 0.88, Y + H * 0.28));
        break;
    }
    // The thumb hole is subtracted from the palette, so the card shows through it rather than
    // being painted over.
    case 5: { // a painter's palette
        QPainterPath Pal;
        Pal.addEllipse(QRectF(X + W * 0.12, Y + H * 0.20, W * 0.76, H * 0.60));
        QPainterPath Hole;
        Hole.addEllipse(QRectF(X + W * 0.56, Y + H * 0.56, W * 0.12, H * 0.12));
        P.setBrush(QColor(235, 205, 160));
        P.drawPath(Pal.subtracted(Hole));
        const QColor Dabs[] = {QColor(220, 50, 50), QColor(240, 190, 40), QColor(60, 170, 80),
                               QColor(50, 110, 220), QColor(150, 70, 190)};
        P.setPen(Qt::NoPen);
        for (int I = 0; I < 5; ++I) {
            // The dabs lie on an ellipse with radii of 25% of W and 19% of H about the card's
            // centre. Their angles run from 0.85 pi to 1.73 pi in steps of 0.22 pi, and each dab
            // is a circle of radius 7% of W.
            double A = M_PI * (0.85 + 0.22 * I);
            P.setBrush(Dabs[I]);
            P.drawEllipse(
                QPointF(X + W * (0.50 + 0.25 * std::cos(A)), Y + H * (0.50 + 0.19 * std::sin(A))),
                W * 0.07, W * 0.07);
        }
        break;
    }
    // Only the cells of the 6 x 6 grid where row plus column is even are filled, so a checkerboard
    // starts at 10% of the card.
    case 6: { // a patterned background with a picture and a note
        P.setPen(Qt::NoPen);
        for (int R = 0; R < 6; ++R) {
            for (int K = 0; K < 6; ++K) {
                if ((R + K) % 2 == 0) {
                    P.setBrush(Ink.lighter(185));
                    P.drawRect(QRectF(X + W * (0.1 + 0.133 * K), Y + H * (0.1 + 0.133 * R),
                                      W * 0.133, H * 0.133));
                }
            }
        }
        DrawPhoto(P, QPointF(X + W * 0.42, Y + H * 0.45), W * 0.46, H * 0.36, 5,
                  QColor(90, 150, 220), QColor(70, 140, 80));
        // The note is an elliptic head filled with Ink, a stem rising from 80% to 58% of H at 72%
        // of W, and a short flag.
        P.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
        P.setBrush(Ink);
        P.drawEllipse(QPointF(X + W * 0.66, Y + H * 0.80), W * 0.06, W * 0.045);
        P.drawLine(QPointF(X + W * 0.72, Y + H * 0.80), QPointF(X + W * 0.72, Y + H * 0.58));
        P.drawLine(QPointF(X + W * 0.72, Y + H * 0.58), QPointF(X + W * 0.82, Y + H * 0.63));
        break;
    }
    case 7: { // a browser window with a tick
        QRectF Win(X + W * 0.12, Y + H * 0.18, W * 0.76, H * 0.62);
        P.setBrush(Qt::white);
        P.drawRoundedRect(Win, 4, 4);
        P.drawLine(QPointF(Win.left(), Win.top() + H * 0.12),
                   QPointF(Win.right(), Win.top() + H * 0.12));
        P.setPen(QPen(QColor(40, 160, 70), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath Tick;
        Tick.moveTo(X + W * 0.32, Y + H * 0.52);
        Tick.lineTo(X + W * 0.46, Y + H * 0.66);
        Tick.lineTo(X + W * 0.70, Y + H * 0.38);
        P.drawPath(Tick);
        break;
    }
    // Page numbers with no case leave the card empty.
    default:
        break;
    }
    P.restore();
}

QImage PagePicture(int Page) {
    QImage Img(kPageW, kPageH, QImage::Format_RGB32);
    // The hue moves 22 degrees per page from 210: page 1 gives 210 and page 7 gives 342.
    const int Hue = (210 + 22 * (Page - 1)) % 360;
    // Deep colours the top of the gradient, the badge number and, darkened, the symbol ink; Light
    // colours the bottom.
    const QColor Deep = QColor::fromHsv(Hue, 150, 110);
    const QColor Light = QColor::fromHsv(Hue, 60, 235);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    QLinearGradient G(0, 0, 0, kPageH);
    G.setColorAt(0, Deep);
    G.setColorAt(1, Light);
    P.fillRect(Img.rect(), G);

    // Soft light from the top left.
    QRadialGradient Glow(QPointF(30, 30), 160);
    // White at alpha 70 at (30, 30) fades to nothing at a radius of 160, and is blended over the
    // whole picture.
    Glow.setColorAt(0, QColor(255, 255, 255, 70));
    Glow.setColorAt(1, QColor(255, 255, 255, 0));
    P.fillRect(Img.rect(), Glow);

    // Two photographs lying behind the card.
    DrawPhoto(P, QPointF(58, 218), 76, 58, -12, QColor::fromHsv(Hue, 90, 200),
              QColor::fromHsv((Hue + 120) % 360, 120, 150));
    // The second photo is drawn after the first, so it lies on top where they overlap.
    DrawPhoto(P, QPointF(112, 236), 76, 58, 9, QColor::fromHsv((Hue + 20) % 360, 80, 210),
              QColor::fromHsv((Hue + 150) % 360, 110, 140));

    // The card with the page's symbol.
    QRectF Card(25, 62, 120, 112);
    // The card is 120 px wide at x 25, which centres it in the 170 px width. Its shadow, offset by
    // (3, 4), is drawn first.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 0, 0, 50));
    P.drawRoundedRect(Card.translated(3, 4), 10, 10);
    P.setBrush(QColor(250, 250, 252));
    P.drawRoundedRect(Card, 10, 10);
    // The symbol gets the card less a 10 px margin on each side, which is 100 x 92.
    DrawSymbol(P, Page, Card.adjusted(10, 10, -10, -10), Deep.darker(130));

    // The step number in a badge.
    QRectF Badge(12, 12, 36, 36);
    P.setBrush(QColor(255, 255, 255, 235));
    P.drawEllipse(Badge);
    // Setting the size in pixels keeps the digit's size independent of the screen settings of the
    // machine that runs the tool.
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(22);
    F.setBold(true);
    P.setFont(F);
    P.setPen(Deep);
    P.drawText(Badge, Qt::AlignCenter, QString::number(Page));

    // Seven dots: where this page stands in the sequence.
    for (int I = 1; I <= 7; ++I) {
        // The dots stand at x = 61 + 8 x I, from 69 to 117. The current page's dot is opaque with
        // radius 3.2; the others are translucent with radius 2.4.
        P.setPen(Qt::NoPen);
        P.setBrush(I == Page ? QColor(255, 255, 255) : QColor(255, 255, 255, 90));
        P.drawEllipse(QPointF(61 + 8 * I, 30), I == Page ? 3.2 : 2.4, I == Page ? 3.2 : 2.4);
    }
    // Painting ends before the image is converted, so the conversion sees every stroke.
    P.end();
    // The page pictures are 256-colour bitmaps; dithering keeps the gradients smooth.
    return Img.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}

// The rounded, shaded tile every program icon is drawn on (256 x 256).
QImage IconTile(const QColor& Top, const QColor& Bottom) {
    // The transparent fill keeps the corners outside the rounded tile clear. The tile is 240 px
    // square with an 8 px margin and a corner radius of 44.
    QImage Img(256, 256, QImage::Format_ARGB32);
    Img.fill(Qt::transparent);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    QLinearGradient G(0, 0, 0, 256);
    G.setColorAt(0, Top);
    G.setColorAt(1, Bottom);
    P.setPen(Qt::NoPen);
    P.setBrush(G);
    P.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    return Img;
}

// Icon of the album program: a stack of photographs on a blue tile.
QImage VelaroIcon(int Size) {
    // Every icon is drawn at 256 px and then smoothly scaled to Size, so the 16 px icon is a
    // reduction of the same drawing.
    QImage Img = IconTile(QColor(60, 110, 200), QColor(30, 60, 140));
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    DrawPhoto(P, QPointF(100, 116), 150, 116, -14, QColor(120, 180, 235), QColor(80, 150, 90));
    // The warmer photo is drawn second and lies on top of the first.
    DrawPhoto(P, QPointF(146, 150), 150, 116, 8, QColor(235, 170, 110), QColor(150, 100, 60));
    P.end();
    return Img.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Icon of the description editor: a photograph and a pen on a green tile.
QImage TessivoIcon(int Size) {
    QImage Img = IconTile(QColor(60, 160, 120), QColor(25, 100, 70));
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    DrawPhoto(P, QPointF(110, 110), 160, 124, -6, QColor(120, 180, 235), QColor(80, 150, 90));
    // Lines of text under the photograph.
    P.setPen(QPen(QColor(255, 255, 255, 220), 12, Qt::SolidLine, Qt::RoundCap));
    // Two strokes stand for text lines, the second one shorter.
    P.drawLine(QPointF(40, 196), QPointF(150, 196));
    P.drawLine(QPointF(40, 222), QPointF(118, 222));
    // The pen.
    P.save();
    // After the rotation by -45, the pen's local y axis points down and to the right. The tip (y
    // 30 to 58) therefore points to the lower right and the cap (y -86 to -70) to the upper left.
    P.translate(190, 176);
    P.rotate(-45);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(245, 200, 60));
    P.drawRect(QRectF(-14, -70, 28, 100));
    P.setBrush(QColor(230, 120, 120));
    P.drawRect(QRectF(-14, -86, 28, 16));
    P.setBrush(QColor(240, 220, 180));
    QPainterPath Tip;
    Tip.moveTo(-14, 30);
    Tip.lineTo(14, 30);
    Tip.lineTo(0, 58);
    Tip.closeSubpath();
    P.drawPath(Tip);
    P.setBrush(QColor(40, 40, 40));
    P.drawEllipse(QPointF(0, 53), 4, 4);
    P.restore();
    P.end();
    return Img.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The substitute picture: a grey photograph with a crossed-out landscape, meaning "this
// picture could not be read".
QImage SubstitutePicture() {
    // The frame, 180 x 140 at (70, 50), is centred in the 320 x 240 picture. The landscape is
    // inset 12 px inside it, and the red stroke runs diagonally across the frame.
    QImage Img(320, 240, QImage::Format_RGB32);
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing);
    QLinearGradient G(0, 0, 0, 240);
    G.setColorAt(0, QColor(236, 236, 236));
    G.setColorAt(1, QColor(204, 204, 204));
    P.fillRect(Img.rect(), G);
    QRectF Frame(70, 50, 180, 140);
    P.setPen(QPen(QColor(150, 150, 150), 4));
    P.setBrush(QColor(246, 246, 246));
    P.drawRoundedRect(Frame, 6, 6);
    DrawLandscape(P, Frame.adjusted(12, 12, -12, -12), QColor(175, 175, 180),
                  QColor(140, 140, 145));
    P.setPen(QPen(QColor(190, 60, 60), 10, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(100, 75), QPointF(220, 165));
    P.end();
    return Img;
}

// Passing a Quality of -1 leaves the format's default quality. A failed write prints the path and
// returns false, so the caller can continue and report the failure through its exit code.
bool Save(const QImage& Img, const QString& Path, const char* Format, int Quality = -1) {
    if (!Img.save(Path, Format, Quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The application object is created before anything is painted, because QPainter needs it to
    // render text with fonts.
    QGuiApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lv_makeart <resources folder>\n");
        return 2;
    }
    // The folder argument is decoded in the local 8-bit encoding. The results of mkpath are not
    // checked, so a missing folder shows up as a failed Save.
    QDir Out(QString::fromLocal8Bit(argv[1]));
    Out.mkpath(QStringLiteral("pages"));
    Out.mkpath(QStringLiteral("icons"));
    // Ok is combined with &= rather than &&, so every file is still attempted after a failure; Ok
    // turns false once any write fails.
    bool Ok = true;
    for (int Page = 1; Page <= 7; ++Page) {
        Ok &= Save(PagePicture(Page), Out.filePath(QStringLiteral("pages/page%1.bmp").arg(Page)),
                   "BMP");
    }
    for (int Size : {16, 32, 48, 256}) {
        Ok &= Save(VelaroIcon(Size), Out.filePath(QStringLiteral("icons/velaro-%1.png").arg(Size)),
                   "PNG");
        Ok &= Save(TessivoIcon(Size),
                   Out.filePath(QStringLiteral("icons/tessivo-%1.png").arg(Size)), "PNG");
    }
    // Exit codes are 2 for wrong usage, 1 when any file failed to write, and 0 when every file was
    // written.
    Ok &= Save(SubstitutePicture(), Out.filePath(QStringLiteral("default.jpg")), "JPG", 90);
    return Ok ? 0 : 1;
}
