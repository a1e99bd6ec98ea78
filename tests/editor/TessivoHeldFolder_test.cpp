// The editor saves the descriptions into the folder it listed: a neighbour who exchanges that
// folder for a link to another picture folder between the listing and the save changes
// nothing in the other folder, and the save lands in the listed one.
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FolderSwap.h"
#include "ListClicks.h"
#include "RecordingDialogs.h"
#include "TessivoFrm.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

class TTessivoHeldFolderTest : public QObject {
    Q_OBJECT

private slots:
    void theSaveLandsInTheListedFolderAfterAnExchange() {
        TRecordingDialogsInUse Dialogs;
        TempDir Dir;
        const std::string Pics = Dir / "pics";
        const std::string Other = Dir / "other";
        const std::string Swap = Dir / "swap";
        fs::create_directories(Pics);
        fs::create_directories(Other);
        WriteTestFile(Pics + "/a.jpg", "our picture");
        WriteTestFile(Pics + "/imgdesc.dat", "a.jpg|ours<br>\r\n");
        WriteTestFile(Other + "/a.jpg", "their picture");
        WriteTestFile(Other + "/imgdesc.dat", "a.jpg|theirs<br>\r\n");
        fs::create_directory_symlink(Other, Swap);
        const std::map<std::string, std::string> OtherBefore = FolderSnapshot(Other);

        auto Dlg = std::make_unique<TTessivoDlg>(std::vector<std::string>{"Tessivo", Pics});
        Dlg->show();
        QCOMPARE(Dlg->ListView1->topLevelItemCount(), 1);
        ClickRow(Dlg->ListView1, 0);
        Dlg->memoDesc->setFocus();
        QTest::keyClick(Dlg->memoDesc, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Dlg->memoDesc, "more");
        QVERIFY(Dlg->Modified());

        QVERIFY(ExchangeEntries(Pics, Swap));
        QVERIFY(Dlg->SaveChanges());
        QVERIFY(Dialogs.Calls.empty());
        QVERIFY(FolderSnapshot(Other) == OtherBefore);
        // The listed folder stands under the other name now.
        QCOMPARE(QString::fromStdString(ReadTestFile(Swap + "/imgdesc.dat")),
                 QString("a.jpg|ours<br>more<br>\r\n"));
        QVERIFY(fs::is_symlink(Pics));
    }
};

QTEST_MAIN(TTessivoHeldFolderTest)
#include "TessivoHeldFolder_test.moc"
