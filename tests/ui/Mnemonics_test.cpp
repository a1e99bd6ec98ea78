// Mnemonics as the class library has them: Alt and a letter presses the first control in
// tab order that holds the letter and that the user can see and use, every time, also when
// several controls share the letter.
#include "Form.h"
#include "HangLimit.h"
#include "Mnemonics.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A form with an edit that holds the focus and two buttons "&Go" and "&Get" that share the
// letter G; each test changes one of them.
struct TTwoButtons {
    std::unique_ptr<TForm> Form;
    QLineEdit* Edit;
    QPushButton* First;
    QPushButton* Second;
    int FirstClicks = 0;
    int SecondClicks = 0;

    TTwoButtons() : Form(std::make_unique<TForm>(nullptr, "Mnemonics", 300, 120)) {
        Edit = new QLineEdit(Form.get());
        Edit->setGeometry(10, 10, 200, 21);
        First = new QPushButton(QStringLiteral("&Go"), Form.get());
        First->setGeometry(10, 50, 80, 25);
        Second = new QPushButton(QStringLiteral("&Get"), Form.get());
        Second->setGeometry(100, 50, 80, 25);
        QObject::connect(First, &QPushButton::clicked, [this] { ++FirstClicks; });
        QObject::connect(Second, &QPushButton::clicked, [this] { ++SecondClicks; });
    }
    bool Show() {
        Form->show();
        if (!QTest::qWaitForWindowActive(Form.get(), kHangLimitMs)) {
            return false;
        }
        Edit->setFocus();
        return QTest::qWaitFor([this] { return Edit->hasFocus(); }, kHangLimitMs);
    }
    void PressAltG() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        // A pressed button shows itself down for a moment before it clicks.
        QTRY_VERIFY_WITH_TIMEOUT(!First->isDown() && !Second->isDown(), kHangLimitMs);
    }
};

} // namespace

class MnemonicsTest : public QObject {
    Q_OBJECT
private slots:
    void sharedLetterPressesTheFirstUsableControl_data();
    void sharedLetterPressesTheFirstUsableControl();
    void labelLetterFocusesItsBuddy();
};

void MnemonicsTest::sharedLetterPressesTheFirstUsableControl_data() {
    QTest::addColumn<QString>("Change");
    QTest::addColumn<int>("FirstClicks");
    QTest::addColumn<int>("SecondClicks");
    // Qt alone would move the focus from one to the other and press neither.
    QTest::newRow("both usable: the first, each time") << "" << 2 << 0;
    QTest::newRow("first disabled") << "disable first" << 0 << 2;
    QTest::newRow("first hidden") << "hide first" << 0 << 2;
    QTest::newRow("first covered by the second in front of it") << "cover first" << 0 << 2;
    QTest::newRow("first below the client area") << "move first out" << 0 << 2;
    QTest::newRow("only the first holds the letter") << "rename second" << 2 << 0;
    QTest::newRow("nobody usable") << "disable both" << 0 << 0;
}

void MnemonicsTest::sharedLetterPressesTheFirstUsableControl() {
    QFETCH(QString, Change);
    QFETCH(int, FirstClicks);
    QFETCH(int, SecondClicks);
    TTwoButtons T;
    if (Change == "disable first" || Change == "disable both") {
        T.First->setEnabled(false);
    }
    if (Change == "disable both") {
        T.Second->setEnabled(false);
    }
    if (Change == "hide first") {
        T.First->hide();
    }
    if (Change == "cover first") {
        T.Second->setGeometry(T.First->geometry()); // created later: it stands in front
    }
    if (Change == "move first out") {
        T.First->move(10, 200);
    }
    if (Change == "rename second") {
        T.Second->setText(QStringLiteral("&Other"));
    }
    QVERIFY(T.Show());
    T.PressAltG();
    T.PressAltG();
    QCOMPARE(T.FirstClicks, FirstClicks);
    QCOMPARE(T.SecondClicks, SecondClicks);
    // A push button pressed by its letter leaves the focus where it was, and the edit
    // never gets the letter, also when no control takes it.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(T.Edit));
    QCOMPARE(T.Edit->text(), QString());
}

void MnemonicsTest::labelLetterFocusesItsBuddy() {
    TTwoButtons T;
    auto* Label = new QLabel(QStringLiteral("&Gap:"), T.Form.get());
    auto* Buddy = new QLineEdit(T.Form.get());
    Label->setGeometry(10, 85, 40, 21);
    Buddy->setGeometry(60, 85, 100, 21);
    Label->setBuddy(Buddy);
    QVERIFY(T.Show());
    // The label comes last in tab order: the buttons before it win.
    QCOMPARE(MnemonicTarget(T.Form.get(), QKeySequence(Qt::ALT | Qt::Key_G)),
             static_cast<QWidget*>(T.First));
    T.First->setEnabled(false);
    T.Second->setEnabled(false);
    T.PressAltG();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Buddy));
    QCOMPARE(T.FirstClicks + T.SecondClicks, 0);
}

QTEST_MAIN(MnemonicsTest)
#include "Mnemonics_test.moc"
