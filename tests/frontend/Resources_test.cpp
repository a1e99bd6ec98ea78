/*
 * Checks the resources the programs ship with. Seven page pictures must each load at 170 by 290 in
 * an 8-bit indexed format and differ from one another, and pages 0 and 8 must give no path. Two
 * icons must offer 16, 32, 48 and 256 pixel sizes. The help file and the substitute picture must
 * sit beside the built programs, and LoadWholePicture must decode that picture.
 */
#include "Resources.h"
#include "WholePicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QtTest>

class ResourcesTest : public QObject {
    Q_OBJECT

    // The programs stand in the build folder, the test programs one level below it.
    static QString BesideThePrograms(const char* Name) {
        // applicationDirPath is the test program's own folder, so "/.." leads to where the
        // programs stand.
        return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(Name);
    }

private slots:
    void onePicturePerPageOf256Colours() {
        QList<QImage> Seen;
        for (int Page = 1; Page <= 7; ++Page) {
            const QImage Picture(PagePicturePath(Page));
            QVERIFY2(!Picture.isNull(), qPrintable(PagePicturePath(Page)));
            QCOMPARE(Picture.size(), QSize(170, 290));
            QCOMPARE(Picture.format(), QImage::Format_Indexed8);
            QVERIFY(Picture.colorCount() <= 256);
            for (const QImage& Other : Seen) {
                // Comparing each picture with every earlier one checks that all seven differ
                // pairwise.
                QVERIFY(Picture != Other);
            }
            Seen << Picture;
        }
        // Page numbers outside 1 to 7 give an empty path.
        QVERIFY(PagePicturePath(0).isEmpty());
        QVERIFY(PagePicturePath(8).isEmpty());
    }

    void iconsInEverySize() {
        for (const QIcon& Icon : {VelaroIcon(), TessivoIcon()}) {
            const QList<QSize> Sizes = Icon.availableSizes();
            for (int Size : {16, 32, 48, 256}) {
                QVERIFY(Sizes.contains(QSize(Size, Size)));
            }
            // Asking for 32 by 32 must return a pixmap of exactly that size.
            QCOMPARE(Icon.pixmap(32, 32).size(), QSize(32, 32));
        }
    }

    void substitutePictureAndHelpFileBesideThePrograms() {
        QVERIFY(QFile::exists(BesideThePrograms("lumivar.hlp")));
        const QString Substitute = BesideThePrograms("default.jpg");
        // The album generator falls back on this picture, so its own reader must decode it.
        const TDibGraphic Picture = LoadWholePicture(Substitute.toStdString());
        QVERIFY(!Picture.Empty());
        QVERIFY(Picture.Width() >= 100);
    }
};

QTEST_MAIN(ResourcesTest)
#include "Resources_test.moc"
