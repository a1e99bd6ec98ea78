// The three-state check box: click event on every change, user clicks never gray it.
#include <QtTest>

#include "CheckBox.h"
#include "RecordingDialogs.h"

#include <stdexcept>

// The three-state check box: a user click turns grayed into checked and toggles otherwise, and
// sets from code fire OnClick only on a change.
class CheckBoxTest : public QObject {
    Q_OBJECT
private slots:
    void userClickCycle_data();
    void userClickCycle();
    void programSetRunsClickOnlyOnChange();
    void handlerSeesNewStateAndMayReenter();
    void programSetPassesExceptionToCaller();
    void userClickShowsExceptionInErrorBox();
};

void CheckBoxTest::userClickCycle_data() {
    QTest::addColumn<int>("From");
    QTest::addColumn<int>("To");
    QTest::newRow("unchecked") << int(cbUnchecked) << int(cbChecked);
    QTest::newRow("checked") << int(cbChecked) << int(cbUnchecked);
    // A click never leads to grayed; grayed goes to checked.
    QTest::newRow("grayed") << int(cbGrayed) << int(cbChecked);
}

void CheckBoxTest::userClickCycle() {
    QFETCH(int, From);
    QFETCH(int, To);
    TCheckBox Box("Caption");
    Box.SetState(TCheckBoxState(From));
    int Clicks = 0;
    Box.OnClick = [&] { ++Clicks; };
    Box.click();
    QCOMPARE(int(Box.State()), To);
    QCOMPARE(Clicks, 1);
}

void CheckBoxTest::programSetRunsClickOnlyOnChange() {
    TCheckBox Box("Caption");
    std::vector<int> Seen;
    Box.OnClick = [&] { Seen.push_back(Box.State()); };
    // The box starts unchecked, so this set and the repeated cbGrayed fire nothing. Only three of
    // the five calls change the state, giving three OnClick calls.
    Box.SetState(cbUnchecked); // already unchecked
    Box.SetState(cbGrayed);
    Box.SetState(cbGrayed);
    Box.SetState(cbChecked);
    // SetChecked(false) from checked is a change to unchecked, so it fires.
    Box.SetChecked(false);
    QCOMPARE(Seen, (std::vector<int>{cbGrayed, cbChecked, cbUnchecked}));
    Box.SetState(cbGrayed);
    // Checked() is true only for cbChecked.
    QVERIFY(!Box.Checked()); // grayed is not checked
}

void CheckBoxTest::handlerSeesNewStateAndMayReenter() {
    // A handler that sets its own box back runs once more, nested, and the setter returns
    // only after both.
    TCheckBox Box("Caption");
    std::vector<int> Seen;
    Box.OnClick = [&] {
        Seen.push_back(Box.State());
        if (Box.State() == cbChecked) {
            // This nested set runs OnClick again before the outer SetState returns. The inner call
            // sees cbUnchecked and sets nothing, so the nesting stops after one level.
            Box.SetState(cbUnchecked);
        }
    };
    Box.SetState(cbChecked);
    QCOMPARE(Seen, (std::vector<int>{cbChecked, cbUnchecked}));
    QCOMPARE(Box.State(), cbUnchecked);
}

void CheckBoxTest::programSetPassesExceptionToCaller() {
    TRecordingDialogsInUse Dialogs;
    TCheckBox Box("Caption");
    Box.OnClick = [] { throw std::runtime_error("Unable to write to x"); };
    // When code sets the state, the handler's exception reaches the caller, and the recording
    // dialogs show that no error box was opened.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Box.SetState(cbChecked));
    QVERIFY(Dialogs.Calls.empty());
}

void CheckBoxTest::userClickShowsExceptionInErrorBox() {
    TRecordingDialogsInUse Dialogs;
    TCheckBox Box("Caption");
    Box.OnClick = [] { throw std::runtime_error("Unable to write to x"); };
    // A user click catches the exception and shows its message in an error box. The change to
    // checked made before the handler ran is kept.
    Box.click();
    QCOMPARE(Dialogs.Texts(TDialogCall::Error), std::vector<std::string>{"Unable to write to x"});
    QCOMPARE(Box.State(), cbChecked);
}

QTEST_MAIN(CheckBoxTest)
#include "CheckBox_test.moc"
