// From the editor to the album: descriptions saved with the editor's window appear on the
// picture pages that the album generator writes for the same folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "Album.h"
#include "ClientUI.h"
#include "FileSystem.h"
#include "RecordingDialogs.h"
#include "TessivoFrm.h"
#include "TextUtils.h"

namespace {

void ClickRow(TTessivoDlg& Dlg, int Row) {
    const QPoint At = Dlg.ListView1->visualItemRect(Dlg.ListView1->topLevelItem(Row)).center();
    QTest::mouseClick(Dlg.ListView1->viewport(), Qt::LeftButton, {}, At);
}

// The picture page (in Folder, *.html) whose description meta names Picture.
QString PicturePage(const QString& Folder, const QString& Picture) {
    const QString Meta = QStringLiteral("<meta name=\"DESCRIPTION\" content=\"%1\">").arg(Picture);
    for (const QString& Name : QDir(Folder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile File(Folder + QLatin1Char('/') + Name);
        if (!File.open(QIODevice::ReadOnly))
            continue;
        const QString Text = QString::fromUtf8(File.readAll());
        if (Text.contains(Meta))
            return Text;
    }
    return {};
}

} // namespace

class TTessivoAlbumTest : public QObject {
    Q_OBJECT

private slots:
    void descriptionsReachThePicturePages() {
        SetShortDateFormat("%d.%m.%Y");
        TRecordingDialogsInUse Dialogs;
        QTemporaryDir Box;
        const std::string Folder = Box.path().toStdString();
        for (const char* Name : {"first.png", "second.png", "third.png"}) {
            QImage Image(64, 48, QImage::Format_RGB888);
            Image.fill(Qt::darkGreen);
            QVERIFY(Image.save(Box.filePath(QString::fromUtf8(Name)), "PNG"));
        }

        {
            TTessivoDlg Dlg(std::vector<std::string>{"Tessivo", Folder});
            Dlg.show();
            Dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&Dlg));
            ClickRow(Dlg, 0); // first.png
            Dlg.memoDesc->setFocus();
            QTest::keyClicks(Dlg.memoDesc, QStringLiteral("A green field"));
            QTest::keyClick(Dlg.memoDesc, Qt::Key_Return);
            QTest::keyClicks(Dlg.memoDesc, QStringLiteral("seen from the road"));
            ClickRow(Dlg, 1); // second.png
            Dlg.btnFileDetails->click();
            Dlg.btnOk->click();
            QVERIFY(!Dlg.isVisible());
        }
        EditorDir.reset();

        const std::string StartDir = GetCurrentDir();
        ResetAlbumSettings();
        AlbumSettings.AlbumDirectory = Folder;
        AlbumSettings.GenerateHTMLImages = true;
        AlbumSettings.EmptyThumbnail = Box.filePath(QStringLiteral("first.png")).toStdString();
        ProgressBar = nullptr;
        ProgressLabel = nullptr;
        HostApp = nullptr;
        Cancelled = false;
        Generate();
        SetCurrentDir(StartDir);
        QCOMPARE(GetErrorLog(), std::string());

        const QString Pages = Box.filePath(QStringLiteral("album"));
        const QString First = PicturePage(Pages, QStringLiteral("first.png"));
        QVERIFY2(!First.isEmpty(), "no picture page for first.png");
        QVERIFY(First.contains(QStringLiteral("\r\nA green field<br>seen from the road<br>\r\n")));

        const QString Date = QString::fromStdString(
            PackedDateText(FileAge(Box.filePath(QStringLiteral("second.png")).toStdString())));
        const QString Second = PicturePage(Pages, QStringLiteral("second.png"));
        QVERIFY2(!Second.isEmpty(), "no picture page for second.png");
        const QString Size = QString::fromStdString(
            SizeText(QFileInfo(Box.filePath(QStringLiteral("second.png"))).size()));
        QVERIFY(Second.contains(QStringLiteral("\r\nsecond.png<br>") + Date +
                                QStringLiteral("<br>") + Size + QStringLiteral("<br>\r\n")));

        // A picture without a description gets no description table.
        const QString Third = PicturePage(Pages, QStringLiteral("third.png"));
        QVERIFY2(!Third.isEmpty(), "no picture page for third.png");
        QVERIFY(!Third.contains(QStringLiteral("<p>\r\n<center>\r\n<table>")));
    }
};

QTEST_MAIN(TTessivoAlbumTest)
#include "TessivoAlbum_test.moc"
