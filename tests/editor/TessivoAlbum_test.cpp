// From the editor to the album: descriptions saved with the editor's window appear on the
// picture pages that the album generator writes for the same folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "Album.h"
#include "ClientUI.h"
#include "FileSystem.h"
#include "HangLimit.h"
#include "ListClicks.h"
#include "RecordingDialogs.h"
#include "Sandbox.h"
#include "TessivoFrm.h"
#include "TextUtils.h"

namespace {

// The picture page (in Folder, *.html) whose description meta names Picture.
QString PicturePage(const QString& Folder, const QString& Picture) {
    // The description meta names the picture alone, so each picture page is found by its content
    // and not by its file name; the meta must match character for character, including the quotes.
    const QString Meta = QStringLiteral("<meta name=\"DESCRIPTION\" content=\"%1\">").arg(Picture);
    for (const QString& Name : QDir(Folder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile File(Folder + QLatin1Char('/') + Name);
        // A page that cannot be opened is skipped rather than failing the search.
        if (!File.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString Text = QString::fromUtf8(File.readAll());
        if (Text.contains(Meta)) {
            return Text;
        }
    }
    // An empty string means no page named the picture; each caller checks for it with QVERIFY2.
    return {};
}

} // namespace

class TTessivoAlbumTest : public QObject {
    Q_OBJECT

private slots:
    void descriptionsReachThePicturePages() {
        SetShortDateFormat("%d.%m.%Y");
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        const std::string Folder = Box.Path();
        for (const char* Name : {"first.png", "second.png", "third.png"}) {
            Box.Picture(Name, 64, 48, Qt::darkGreen);
        }

        {
            TTessivoDlg Dlg(std::vector<std::string>{"Tessivo", Folder});
            Dlg.show();
            Dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&Dlg, kHangLimitMs));
            ClickRow(Dlg.ListView1, 0); // first.png
            Dlg.memoDesc->setFocus();
            QTest::keyClicks(Dlg.memoDesc, QStringLiteral("A green field"));
            // Enter in the memo splits the description into two lines, which reach the page as two
            // <br>-ended lines.
            QTest::keyClick(Dlg.memoDesc, Qt::Key_Return);
            QTest::keyClicks(Dlg.memoDesc, QStringLiteral("seen from the road"));
            // Clicking the second row leaves the memo and commits the typed lines to first.png;
            // Add Details then appends the file's name, date and size lines to second.png.
            ClickRow(Dlg.ListView1, 1); // second.png
            Dlg.btnFileDetails->click();
            Dlg.btnOk->click();
            QVERIFY(!Dlg.isVisible());
        }
        // The editor's folder list is dropped here so that nothing of it is left over for the
        // generator.
        EditorDir.reset();

        const std::string StartDir = GetCurrentDir();
        ResetAlbumSettings();
        AlbumSettings.AlbumDirectory = Folder;
        AlbumSettings.GenerateHTMLImages = true;
        AlbumSettings.EmptyThumbnail = Box.Path("first.png");
        ProgressBar = nullptr;
        ProgressLabel = nullptr;
        HostApp = nullptr;
        Cancelled = false;
        // The progress widgets and host are cleared just above, so Generate runs without any
        // window; the folder it was started in is put back right after.
        Generate();
        SetCurrentDir(StartDir);
        QCOMPARE(GetErrorLog(), std::string());

        const QString Pages = QString::fromStdString(Box.Path("album"));
        const QString First = PicturePage(Pages, QStringLiteral("first.png"));
        QVERIFY2(!First.isEmpty(), "no picture page for first.png");
        QVERIFY(First.contains(QStringLiteral("\r\nA green field<br>seen from the road<br>\r\n")));

        const QString Date =
            QString::fromStdString(PackedDateText(FileAge(Box.Path("second.png"))));
        const QString Second = PicturePage(Pages, QStringLiteral("second.png"));
        QVERIFY2(!Second.isEmpty(), "no picture page for second.png");
        const QString Size = QString::fromStdString(
            SizeText(QFileInfo(QString::fromStdString(Box.Path("second.png"))).size()));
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
