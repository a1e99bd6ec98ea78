// The editor's preview of files that are no plain pictures: a named pipe and a link to one
// must give an empty preview at once, and a PNG that makes libpng warn shows its warnings
// in "PNG Error" boxes. A preview that waited would hang the test, so an alarm ends the
// process instead: that test then fails rather than blocking the suite.
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Picture.h"
#include "RecordingDialogs.h"
#include "TessivoFrm.h"

namespace {

std::unique_ptr<TTessivoDlg> OpenEditor(const std::string& Folder) {
    auto Dlg = std::make_unique<TTessivoDlg>(std::vector<std::string>{"Tessivo", Folder});
    Dlg->show();
    return Dlg;
}

// Selects Row as a click would and returns whether a preview was made.
bool Previewed(TTessivoDlg& Dlg, int Row) {
    Dlg.ListView1->setCurrentItem(Dlg.ListView1->topLevelItem(Row));
    Dlg.ListView1Click();
    return !Dlg.imgPreview->pixmap().isNull();
}

} // namespace

class TTessivoSpecialFilesTest : public QObject {
    Q_OBJECT

private slots:
    void pngWarningsOfThePreviewShowInPngErrorBoxes() {
        TRecordingDialogsInUse Dialogs;
        SetPngWarningHandler(ShowPngWarning);
        QTemporaryDir Box;
        const std::string Dir = Box.path().toStdString();
        std::filesystem::copy_file(
            LV_TESTDATA_DIR "/libpng-testpngs/crashers/empty_ancillary_chunks.png", Dir + "/w.png");
        auto Dlg = OpenEditor(Dir);
        QVERIFY(Previewed(*Dlg, 0));
        SetPngWarningHandler(nullptr);
        QVERIFY(!Dialogs.Calls.empty());
        for (const TDialogCall& Call : Dialogs.Calls) {
            QCOMPARE(Call.Kind, TDialogCall::PngWarning);
            QCOMPARE(Call.Title, std::string("PNG Error"));
        }
    }

    void previewOfANamedPipeIsEmptyAndDoesNotWait() {
        TRecordingDialogsInUse Dialogs;
        QTemporaryDir Box;
        const std::string Dir = Box.path().toStdString();
        QVERIFY(mkfifo((Dir + "/x.jpg").c_str(), 0644) == 0);
        std::filesystem::create_symlink(Dir + "/x.jpg", Dir + "/y.jpg");
        auto Dlg = OpenEditor(Dir);
        QCOMPARE(Dlg->ListView1->topLevelItemCount(), 2);
        alarm(10);
        QVERIFY(!Previewed(*Dlg, 0));
        QVERIFY(!Previewed(*Dlg, 1));
        alarm(0);
        QVERIFY(Dialogs.Calls.empty());
    }
};

QTEST_MAIN(TTessivoSpecialFilesTest)
#include "TessivoSpecialFiles_test.moc"
