// The spin edit: value is the text as a whole number or the minimum; clamping on set and
// on losing the focus, never on reading.
#include <QtTest>

#include "HangLimit.h"
#include "SpinEdit.h"
#include "Typing.h"

#include <QLineEdit>

class SpinEditTest : public QObject {
    Q_OBJECT
private slots:
    void setValueClamps_data();
    void setValueClamps();
    void valueOfText_data();
    void valueOfText();
    void focusOutClampsTypedNumber_data();
    void focusOutClampsTypedNumber();
    void arrowsStepWithinRange();
};

void SpinEditTest::setValueClamps_data() {
    QTest::addColumn<int>("Set");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("inside") << 7 << "7";
    QTest::newRow("below") << 0 << "1";
    QTest::newRow("above") << 300 << "250";
    QTest::newRow("negative") << -3 << "1";
}

void SpinEditTest::setValueClamps() {
    QFETCH(int, Set);
    QFETCH(QString, Shown);
    // Arguments are minimum 1, maximum 250 and starting value 16.
    TSpinEdit Edit(1, 250, 16);
    Edit.SetValue(Set);
    QCOMPARE(QString::fromStdString(Edit.Text()), Shown);
    // Setting a value clamps it, so the shown text and Value always agree.
    QCOMPARE(Edit.Value(), Shown.toInt());
}

void SpinEditTest::valueOfText_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Value");
    QTest::newRow("number") << "12" << 12;
    QTest::newRow("out of range is not clamped on read") << "99" << 99;
    // Letters are refused while typing, so the text keeps the starting value 6.
    QTest::newRow("letters are refused") << "abc" << 6;
    // With no number in the text, Value falls back to the minimum of 5.
    QTest::newRow("empty") << "" << 5;
    QTest::newRow("sign only") << "-" << 5;
    QTest::newRow("negative") << "-7" << -7;
    // A number too large for int also counts as no number and gives the minimum.
    QTest::newRow("overflow") << "99999999999" << 5;
}

void SpinEditTest::valueOfText() {
    QFETCH(QString, Text);
    QFETCH(int, Value);
    // Minimum 5, maximum 25, starting value 6.
    TSpinEdit Edit(5, 25, 6);
    TypeOver(Edit, Text);
    QCOMPARE(Edit.Value(), Value);
}

void SpinEditTest::focusOutClampsTypedNumber_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("After");
    QTest::newRow("above") << "99"
                           << "25";
    QTest::newRow("below") << "0"
                           << "5";
    QTest::newRow("inside") << "9"
                            << "9";
    // Text that is no number is left as typed when the focus leaves.
    QTest::newRow("no number stays") << "-"
                                     << "-";
}

void SpinEditTest::focusOutClampsTypedNumber() {
    QFETCH(QString, Typed);
    QFETCH(QString, After);
    QWidget Window;
    // A second edit is needed so the spin edit can lose the focus.
    auto* Edit = new TSpinEdit(5, 25, 6, &Window);
    auto* Other = new QLineEdit(&Window);
    Other->move(0, 40);
    Window.show();
    QVERIFY(QTest::qWaitForWindowActive(&Window, kHangLimitMs));
    Edit->setFocus();
    TypeOver(*Edit, Typed);
    Other->setFocus();
    // The focus moves through the window system, so the test polls until it has arrived before
    // reading the text.
    QTRY_VERIFY_WITH_TIMEOUT(Other->hasFocus(), kHangLimitMs);
    QCOMPARE(QString::fromStdString(Edit->Text()), After);
}

void SpinEditTest::arrowsStepWithinRange() {
    TSpinEdit Edit(1, 5, 4);
    // Starting at 4 with maximum 5, one step reaches 5, and the next step stays at 5.
    Edit.stepBy(1);
    QCOMPARE(Edit.Value(), 5);
    Edit.stepBy(1);
    QCOMPARE(Edit.Value(), 5);
    TypeOver(Edit, "-");
    // With no number in the text, stepping starts from the minimum of 1 and gives 2.
    Edit.stepBy(1); // a text that is no number steps from the minimum
    QCOMPARE(Edit.Value(), 2);
}

QTEST_MAIN(SpinEditTest)
#include "SpinEdit_test.moc"
