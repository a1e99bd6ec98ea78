// The editor's preview of pictures that another writer keeps cutting short and writing back
// (photos still being copied in or over): a preview made meanwhile is empty or the whole
// picture, never a crash that would lose the descriptions typed so far. The rows are chosen
// by real clicks, as the user chooses them.
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "ChangingFiles.h"
#include "HangLimit.h"
#include "ListClicks.h"
#include "RecordingDialogs.h"
#include "TessivoFrm.h"
#include "TestPictures.h"

class TChangingPictureTest : public QObject {
    Q_OBJECT

private slots:
    void previewOfAPictureCutShortAndWrittenBackIsEmptyOrWhole() {
        TRecordingDialogsInUse Dialogs;
        QTemporaryDir Box;
        const std::string Dir = Box.path().toStdString();
        std::vector<std::string> Large;
        for (const char* Name : {"a.jpg", "b.jpg"}) {
            Large.push_back(Dir + "/" + Name);
            QVERIFY(WriteTestJpeg(Large.back(), 4000, 3000));
        }
        TTessivoDlg Dlg(std::vector<std::string>{"Tessivo", Dir});
        Dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&Dlg, kHangLimitMs));
        QCOMPARE(Dlg.ListView1->topLevelItemCount(), 2);
        ClickRow(Dlg.ListView1, 0);
        const QSize Whole = Dlg.imgPreview->pixmap().size();
        QVERIFY(!Whole.isEmpty());
        int Empty = 0;
        {
            const TChangingFiles Changing(Large);
            for (int Click = 0; Click < 20; ++Click) {
                ClickRow(Dlg.ListView1, Click % 2);
                const QSize Shown = Dlg.imgPreview->pixmap().size();
                QVERIFY2(Shown.isEmpty() || Shown == Whole, "a preview is empty or whole");
                Empty += Shown.isEmpty();
            }
        }
        qInfo("%d of 20 previews made while the pictures changed were empty", Empty);
        // Whole again, the pictures preview as before.
        ClickRow(Dlg.ListView1, 1);
        QCOMPARE(Dlg.imgPreview->pixmap().size(), Whole);
        QVERIFY(Dialogs.Calls.empty());
    }
};

QTEST_MAIN(TChangingPictureTest)
#include "ChangingPicture_test.moc"
