// A key that answers a box acts once, however the window system repeats it: held down on
// any kind of box for two seconds, its repeats (plain press and release pairs, or flagged
// as auto-repeat) and a second stroke soon after reach neither the window below nor the
// box again; a stroke once the key has been up for a while acts as usual.
#include <QtTest>

#include "Dialogs.h"
#include "Form.h"
#include "HangLimit.h"
#include "HeldKey.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

constexpr int kHoldMs = 2000;

// The window below the box: a focused button that Enter and Space press, a cancel button
// that Esc presses, and a count of the key events that reach it.
struct TWindowBelow : QObject {
    TForm Form{nullptr, "Lumivar", 300, 200};
    QPushButton* Go = new QPushButton("&Go", &Form);
    QPushButton* Cancel = new QPushButton("Cancel", &Form);
    int GoClicks = 0;
    int CancelClicks = 0;
    int Keys = 0;

    TWindowBelow() {
        Go->setGeometry(10, 10, 80, 25);
        Cancel->setGeometry(100, 10, 80, 25);
        Form.SetCancelButton(Cancel);
        QObject::connect(Go, &QPushButton::clicked, [this] { ++GoClicks; });
        QObject::connect(Cancel, &QPushButton::clicked, [this] { ++CancelClicks; });
    }
    bool Show() {
        Form.show();
        if (!QTest::qWaitForWindowActive(&Form, kHangLimitMs)) {
            return false;
        }
        // Every key event from the window system reaches the window first, once.
        Form.windowHandle()->installEventFilter(this);
        Go->setFocus();
        return Go->hasFocus();
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        Keys += Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease;
        return false;
    }
    int Clicks() const { return GoClicks + CancelClicks; }
};

// A modal form with an OK button that has the focus and a cancel button for Esc.
struct TModalForm {
    TForm Form;
    QPushButton* Ok;
    explicit TModalForm(QWidget* Owner) : Form(Owner, "Advanced Settings", 200, 100) {
        Ok = new QPushButton("OK", &Form);
        Ok->setGeometry(10, 60, 80, 25);
        auto* Cancel = new QPushButton("Cancel", &Form);
        Cancel->setGeometry(100, 60, 80, 25);
        QObject::connect(Ok, &QPushButton::clicked, &Form, &QDialog::accept);
        QObject::connect(Cancel, &QPushButton::clicked, &Form, &QDialog::reject);
        Form.SetCancelButton(Cancel);
    }
};

// Which box to raise, and the answer it gives (1 Yes or OK, 0 No or Cancel, -1 none).
using TRaise = std::function<int(QWidget& Below)>;

int RaiseWarning(QWidget&) {
    DialogService().Warning("Selected directory does not contain supported image files !");
    return 1;
}
int RaiseConfirm(QWidget&) {
    return DialogService().Confirm("Do you want to overwrite existing file ?") ? 1 : 0;
}
int RaiseError(QWidget&) {
    DialogService().Error("Scrivane", "Unable to write to /pics/imgdesc.dat");
    return 1;
}
int RaisePngBox(QWidget&) {
    ShowPngWarning("iCCP: known incorrect sRGB profile");
    return 1;
}
int RaiseModalForm(QWidget& Below) {
    TModalForm Modal(&Below);
    QTimer::singleShot(0, Modal.Ok, [Ok = Modal.Ok] { Ok->setFocus(); });
    return Modal.Form.ShowModal() == QDialog::Accepted ? 1 : 0;
}

// The window that a box opened over Below runs in, once it has the focus.
bool BoxHasTheFocus(const QWidget& Below) {
    return QTest::qWaitFor(
        [&Below] {
            const QWidget* Modal = QApplication::activeModalWidget();
            return Modal && Modal != &Below && Modal->isActiveWindow();
        },
        kHangLimitMs);
}

// Raises a box over Below, runs Keys once the box has the focus, and counts the boxes and
// their answer.
struct TBoxRun {
    int Boxes = 0;
    int Answer = -1;
    void Run(TWindowBelow& Below, const TRaise& Raise, const std::function<void()>& Keys) {
        QTimer::singleShot(0, [&] {
            ++Boxes;
            if (BoxHasTheFocus(Below.Form)) {
                Keys();
            }
        });
        Answer = Raise(Below.Form);
    }
};

void AddRows(bool WithFlagged) {
    QTest::addColumn<TRaise>("Raise");
    QTest::addColumn<int>("Key");
    QTest::addColumn<bool>("Flagged");
    QTest::addColumn<int>("Answer");
    // The error and the "PNG Error" box run as the warning does, one button and all; each
    // kind of answering (one button, a question, a form's buttons) meets both repeats.
    struct TKind {
        const char* Name;
        TRaise Raise;
        bool Question;
        bool Distinct;
    };
    const TKind Kinds[] = {{"warning", RaiseWarning, false, true},
                           {"question", RaiseConfirm, true, true},
                           {"error", RaiseError, false, false},
                           {"png", RaisePngBox, false, false},
                           {"form", RaiseModalForm, true, true}};
    struct TKey {
        const char* Name;
        Qt::Key Key;
        bool Yes; // the answer of a question (Enter and Space press Yes or OK)
    };
    const TKey Keys[] = {{"enter", Qt::Key_Return, true},
                         {"esc", Qt::Key_Escape, false},
                         {"space", Qt::Key_Space, true}};
    for (const TKind& Kind : Kinds) {
        if (!Kind.Distinct && !WithFlagged) {
            continue;
        }
        for (const TKey& Key : Keys) {
            const int Answer = Kind.Question ? (Key.Yes ? 1 : 0) : 1;
            for (const bool Flagged : {false, true}) {
                if (Flagged && !(WithFlagged && Kind.Distinct)) {
                    continue;
                }
                QTest::addRow("%s_%s%s", Kind.Name, Key.Name, Flagged ? "_flagged" : "")
                    << Kind.Raise << int(Key.Key) << Flagged << Answer;
            }
        }
    }
}

// Once the key has been up for longer than the repeat interval, a stroke acts as usual.
void NextStrokeActs(TWindowBelow& Below, Qt::Key Key) {
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    SendKey(true, Key);
    SendKey(false, Key);
    QCOMPARE(Below.Keys, 2);
    QCOMPARE(Below.Clicks(), 1);
    QCOMPARE(Below.CancelClicks, Key == Qt::Key_Escape ? 1 : 0);
}

} // namespace

Q_DECLARE_METATYPE(TRaise)

class HeldKeysTest : public QObject {
    Q_OBJECT
private slots:
    void heldKeyAnswersTheBoxOnce_data() { AddRows(true); }
    void heldKeyAnswersTheBoxOnce();
    void twoQuickStrokesAnswerTheBoxOnce_data() { AddRows(false); }
    void twoQuickStrokesAnswerTheBoxOnce();
    void boxRaisedNextIsNotAnsweredByTheSameHold();
};

void HeldKeysTest::heldKeyAnswersTheBoxOnce() {
    QFETCH(TRaise, Raise);
    QFETCH(int, Key);
    QFETCH(bool, Flagged);
    QFETCH(int, Answer);
    TWindowBelow Below;
    QVERIFY(Below.Show());
    THeldKey Hold(Qt::Key(Key), kHoldMs, {Flagged});
    TBoxRun Box;
    Box.Run(Below, Raise, [&] { Hold.Start(); });
    QCOMPARE(Box.Answer, Answer);
    QTRY_VERIFY_WITH_TIMEOUT(Hold.Done(), kHangLimitMs);
    QCOMPARE(Box.Boxes, 1);
    QVERIFY(Below.Form.isVisible());
    QCOMPARE(Below.Keys, 0);
    QCOMPARE(Below.Clicks(), 0);
    NextStrokeActs(Below, Qt::Key(Key));
}

void HeldKeysTest::twoQuickStrokesAnswerTheBoxOnce() {
    QFETCH(TRaise, Raise);
    QFETCH(int, Key);
    QFETCH(int, Answer);
    TWindowBelow Below;
    QVERIFY(Below.Show());
    TTwoStrokes Strokes(Qt::Key(Key), 50);
    TBoxRun Box;
    Box.Run(Below, Raise, [&] { Strokes.Start(); });
    QCOMPARE(Box.Answer, Answer);
    QTRY_VERIFY_WITH_TIMEOUT(Strokes.Done(), kHangLimitMs);
    QCOMPARE(Box.Boxes, 1);
    QCOMPARE(Below.Keys, 0);
    QCOMPARE(Below.Clicks(), 0);
    NextStrokeActs(Below, Qt::Key(Key));
}

void HeldKeysTest::boxRaisedNextIsNotAnsweredByTheSameHold() {
    // Two warnings in a row, as libpng gives for some pictures: the second waits for a
    // stroke of its own.
    TWindowBelow Below;
    QVERIFY(Below.Show());
    THeldKey Hold(Qt::Key_Return, kHoldMs, {});
    int SecondOpenAfterHold = -1;
    TBoxRun First;
    First.Run(Below, RaiseWarning, [&] { Hold.Start(); });
    QTimer::singleShot(0, [&] {
        if (BoxHasTheFocus(Below.Form)) {
            QTRY_VERIFY_WITH_TIMEOUT(Hold.Done(), kHangLimitMs);
            SecondOpenAfterHold = QApplication::activeModalWidget() != nullptr;
            QTest::qWait(QApplication::keyboardInputInterval() + 100);
            SendKey(true, Qt::Key_Return);
            SendKey(false, Qt::Key_Return);
        }
    });
    DialogService().Warning("Second warning");
    QCOMPARE(SecondOpenAfterHold, 1);
    QCOMPARE(Below.Keys, 0);
    QCOMPARE(Below.Clicks(), 0);
}

QTEST_MAIN(HeldKeysTest)
#include "HeldKeys_test.moc"
