// The album folder is held from the page check's first look to the end of the run: a
// neighbour who exchanges it for a link to another album while a question of the page check
// waits for its answer changes nothing the run deletes or writes. The other album stays as it
// was, byte for byte, and this album is made whole in its own folder from its own pictures.
#include "MainDlgFixture.h"

#include "FolderSwap.h"
#include "TestFiles.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

Q_DECLARE_METATYPE(std::string)

class HeldFolderTest : public QObject {
    Q_OBJECT
private slots:
    void aQuestionWaitsWhileTheFolderIsExchanged_data();
    void aQuestionWaitsWhileTheFolderIsExchanged();
};

void HeldFolderTest::aQuestionWaitsWhileTheFolderIsExchanged_data() {
    QTest::addColumn<QStringList>("EarlierPages");
    QTest::addColumn<std::string>("Question");
    QTest::newRow("overwriteQuestion")
        << QStringList{"album.html"}
        << std::string("Selected Catalog file already exists in selected directory !\r"
                       "Do you want to overwrite existing file ?");
    QTest::newRow("earlierPagesQuestion")
        << QStringList{"album001.html", "album002.html"}
        << std::string("There is probably at least one Catalog file already in selected "
                       "directory !\rDo you want to delete these existing files ?");
}

void HeldFolderTest::aQuestionWaitsWhileTheFolderIsExchanged() {
    QFETCH(QStringList, EarlierPages);
    QFETCH(std::string, Question);
    TMainDlgFixture F;
    const std::string Pics = F.PictureFolder(3);
    // Another album of the same user, with its own pictures, thumbnails, descriptions and
    // pages, which a link beside the album folder leads to.
    const std::string Other = F.Sandbox.Path("other");
    fs::create_directories(Other + "/lvdata");
    F.Sandbox.CopyPicture("other/theirs.jpg");
    F.Sandbox.WriteFile("other/lvdata/theirs.jpg", "their thumbnail");
    F.Sandbox.WriteFile("other/imgdesc.dat", "theirs.jpg|their description\r\n");
    for (const QString& Page : EarlierPages) {
        F.Sandbox.WriteFile("pics/" + Page.toStdString(), "our earlier page");
        F.Sandbox.WriteFile("other/" + Page.toStdString(), "their page");
    }
    const std::string Swap = F.Sandbox.Path("swap");
    fs::create_directory_symlink(Other, Swap);
    const std::map<std::string, std::string> OtherBefore = FolderSnapshot(Other);

    F.Sandbox.WriteIni({"AlbumFileName=album.html"});
    F.Wizard.SetCommandLine(Pics);
    F.Dialogs.ConfirmAnswers = {true};
    // The neighbour's exchange while the question waits; the user then answers Yes.
    bool Exchanged = false;
    F.Dialogs.OnCall = [&](const TDialogCall& Call) {
        if (Call.Kind == TDialogCall::Confirm) {
            Exchanged = ExchangeEntries(Pics, Swap);
        }
    };
    F.Create();
    F.Dlg->FormPaint();
    QVERIFY(Exchanged);
    QCOMPARE(F.Dialogs.Texts(TDialogCall::Confirm), std::vector<std::string>{Question});
    QCOMPARE(F.Dlg->ExitStatus(), 0);

    // The album folder now stands under the other name; the link under its own.
    QVERIFY(fs::is_symlink(Pics));
    QVERIFY(FolderSnapshot(Other) == OtherBefore);
    const std::string Ours = Swap + "/";
    for (const QString& Page : EarlierPages) {
        if (Page != "album.html") {
            QVERIFY2(!fs::exists(Ours + Page.toStdString()), qPrintable(Page));
        }
    }
    const std::string Album = ReadTestFile(Ours + "album.html");
    QVERIFY(Album.find("<html>") != std::string::npos);
    for (const char* Picture : {"p1.jpg", "p2.jpg", "p3.jpg"}) {
        QVERIFY2(Album.find(Picture) != std::string::npos, Picture);
        QVERIFY2(fs::is_regular_file(Ours + "lvdata/" + Picture), Picture);
    }
    QVERIFY(Album.find("theirs") == std::string::npos);
}

QTEST_MAIN(HeldFolderTest)
#include "HeldFolder_test.moc"
