// A key held on a box of the wizard answers that box once: the page-1 warning and the
// question whether to overwrite the album, the key held for two seconds with plain or
// flagged repeats. The wizard stays open on the page the answer leads to.
#include "HangLimit.h"
#include "MainDlgFixture.h"

#include "BoxWatcher.h"
#include "HeldKey.h"

#include <QMessageBox>

namespace {

constexpr int kHoldMs = 2000;

} // namespace

class HeldKeysTest : public QObject {
    Q_OBJECT
private slots:
    void heldKeyAnswersAPageCheckOnce_data();
    void heldKeyAnswersAPageCheckOnce();
};

void HeldKeysTest::heldKeyAnswersAPageCheckOnce_data() {
    QTest::addColumn<bool>("Question");
    QTest::addColumn<int>("Key");
    QTest::addColumn<bool>("Flagged");
    QTest::addColumn<int>("Page");
    struct TKey {
        const char* Name;
        Qt::Key Key;
        int PageAfterQuestion; // Yes goes on to page 2, No stays
    };
    const TKey Keys[] = {
        {"enter", Qt::Key_Return, 2}, {"esc", Qt::Key_Escape, 1}, {"space", Qt::Key_Space, 2}};
    for (const bool Question : {false, true}) {
        for (const TKey& Key : Keys) {
            for (const bool Flagged : {false, true}) {
                QTest::addRow("%s_%s%s", Question ? "overwrite" : "folder_warning", Key.Name,
                              Flagged ? "_flagged" : "")
                    << Question << int(Key.Key) << Flagged
                    << (Question ? Key.PageAfterQuestion : 1);
            }
        }
    }
}

void HeldKeysTest::heldKeyAnswersAPageCheckOnce() {
    QFETCH(bool, Question);
    QFETCH(int, Key);
    QFETCH(bool, Flagged);
    QFETCH(int, Page);
    TMainDlgFixture F;
    const std::string Pics = F.PictureFolder(1);
    F.Sandbox.WriteFile("pics/album.html", "earlier album");
    F.Sandbox.WriteIni(
        {"AlbumDirectory=" + QString::fromStdString(Question ? Pics : Pics + "/missing"),
         "AlbumFileName=album.html"});
    TUseDialogService Real(DefaultDialogService());
    TMainDlg& D = F.Painted();
    D.show();
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    THeldKey Hold(Qt::Key(Key), kHoldMs, {Flagged});
    TBoxWatcher Boxes([&](QMessageBox& Box) {
        if (Boxes.Shown() == 1 && QTest::qWaitForWindowActive(&Box, kHangLimitMs)) {
            Hold.Start();
        }
    });
    // Next by the mouse: the button keeps the focus, where Enter and Space would press it.
    QTest::mouseClick(D.btnNext, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Hold.Done(), kHangLimitMs);
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QCOMPARE(Boxes.Shown(), 1);
    QVERIFY(D.isVisible());
    QCOMPARE(D.FCurrentPage, Page);
    QCOMPARE(F.Sandbox.Exists("pics/album.html"), !Question || Page == 1);
    D.close();
}

QTEST_MAIN(HeldKeysTest)
#include "HeldKeys_test.moc"
