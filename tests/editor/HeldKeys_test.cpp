// A key held on a box of the editor answers that box once: the "PNG Error" box of the
// preview and the box of a failed save, the key held for two seconds with plain or
// flagged repeats. The editor stays open with the description typed so far.
#include <QtTest>

#include "Application.h"
#include "BoxWatcher.h"
#include "DosDateTime.h"
#include "FileAttrs.h"
#include "FileSystem.h"
#include "HangLimit.h"
#include "HeldKey.h"
#include "ListClicks.h"
#include "Picture.h"
#include "SampleData.h"
#include "Sandbox.h"
#include "TessivoFrm.h"
#include "TextUtils.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <memory>

namespace {

constexpr int kHoldMs = 2000;

struct TKeyRow {
    const char* Name;
    Qt::Key Key;
};
constexpr TKeyRow kKeys[] = {
    {"enter", Qt::Key_Return}, {"esc", Qt::Key_Escape}, {"space", Qt::Key_Space}};

void AddKeyRows() {
    QTest::addColumn<int>("Key");
    QTest::addColumn<bool>("Flagged");
    for (const TKeyRow& Key : kKeys) {
        for (const bool Flagged : {false, true}) {
            QTest::addRow("%s%s", Key.Name, Flagged ? "_flagged" : "") << int(Key.Key) << Flagged;
        }
    }
}

// The editor over a folder with a.jpg and warns.png, about which libpng warns once per
// preview; "typed" stands in the memo of a.jpg, and the real boxes are in use.
struct TEditorFixture {
    TSandbox Box;
    TUseDialogService Real{DefaultDialogService()};
    std::unique_ptr<TTessivoDlg> Dlg;

    bool Open() {
        SetShortDateFormat("%d.%m.%Y");
        Box.Picture("a.jpg", 40, 30);
        if (!QFile::copy(QString::fromStdString(SampleData("pngsuite/xc1n0g08.png")),
                         QString::fromStdString(Box.Path("warns.png")))) {
            return false;
        }
        Dlg = std::make_unique<TTessivoDlg>(std::vector<std::string>{"Tessivo", Box.Path()});
        Dlg->show();
        Dlg->activateWindow();
        if (!QTest::qWaitForWindowActive(Dlg.get(), kHangLimitMs)) {
            return false;
        }
        ClickRow(Dlg->ListView1, 0);
        Dlg->memoDesc->setFocus();
        QTest::keyClicks(Dlg->memoDesc, "typed");
        return Dlg->Modified();
    }
    // The held key answered its box and reached nothing else.
    void CheckStillEditing() const {
        QVERIFY(Dlg->isVisible());
        QVERIFY(Dlg->Modified());
        QVERIFY(EditorDir);
        QCOMPARE(EditorDir->Items(0).FDescription, std::string("typed<br>"));
    }
    ~TEditorFixture() {
        if (Dlg) {
            Dlg->close();
        }
        EditorDir.reset();
    }
};

} // namespace

class HeldKeysTest : public QObject {
    Q_OBJECT
private slots:
    void heldKeyAnswersThePngBoxOnce_data() { AddKeyRows(); }
    void heldKeyAnswersThePngBoxOnce();
    void heldKeyAnswersTheSaveFailureOnce_data() { AddKeyRows(); }
    void heldKeyAnswersTheSaveFailureOnce();
};

void HeldKeysTest::heldKeyAnswersThePngBoxOnce() {
    QFETCH(int, Key);
    QFETCH(bool, Flagged);
    SetPngWarningHandler(ShowPngWarning);
    const auto Restore = qScopeGuard([] { SetPngWarningHandler(nullptr); });
    TEditorFixture F;
    QVERIFY(F.Open());
    THeldKey Hold(Qt::Key(Key), kHoldMs, {Flagged});
    TBoxWatcher Boxes([&](QMessageBox& Box) {
        if (Boxes.Shown() == 1 && QTest::qWaitForWindowActive(&Box, kHangLimitMs)) {
            Hold.Start();
        } else if (Boxes.Shown() > 1) { // it came back: end it without a key
            QTest::mouseClick(Box.buttons().first(), Qt::LeftButton);
        }
    });
    // The next row by the keyboard: leaving the memo commits it, and the preview of the
    // picture follows the key's release.
    F.Dlg->ListView1->setFocus();
    QTest::keyClick(F.Dlg->windowHandle(), Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(Boxes.Shown(), 1, kHangLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Hold.Done(), kHangLimitMs);
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QCOMPARE(Boxes.Shown(), 1);
    F.CheckStillEditing();
    QVERIFY(!F.Box.Exists("imgdesc.dat"));
}

void HeldKeysTest::heldKeyAnswersTheSaveFailureOnce() {
    QFETCH(int, Key);
    QFETCH(bool, Flagged);
    TEditorFixture F;
    F.Box.WriteFile("imgdesc.dat", "");
    QVERIFY(FileSetAttr(F.Box.Path("imgdesc.dat"), faReadOnly));
    QVERIFY(F.Open());
    THeldKey Hold(Qt::Key(Key), kHoldMs, {Flagged});
    TBoxWatcher Boxes([&](QMessageBox& Box) {
        if (Boxes.Shown() == 1 && QTest::qWaitForWindowActive(&Box, kHangLimitMs)) {
            Hold.Start();
        } else if (Boxes.Shown() > 1) {
            QTest::mouseClick(Box.buttons().first(), Qt::LeftButton);
        }
    });
    // OK by the mouse keeps the focus on it, where Enter and Space would press it again.
    QTest::mouseClick(F.Dlg->btnOk, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Hold.Done(), kHangLimitMs);
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QCOMPARE(Boxes.Shown(), 1);
    F.CheckStillEditing();
    QVERIFY(FileSetAttr(F.Box.Path("imgdesc.dat"), 0));
}

QTEST_MAIN(HeldKeysTest)
#include "HeldKeys_test.moc"
