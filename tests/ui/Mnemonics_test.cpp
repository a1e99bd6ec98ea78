// Mnemonics as the class library has them: Alt and a letter presses the first control in
// tab order that holds the letter and that the user can see and use, every time, also when
// several controls share the letter; windows that are no forms keep Qt's rule.
#include "Dialogs.h"
#include "Form.h"
#include "HangLimit.h"
#include "HelpWindow.h"
#include "Mnemonics.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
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

// What a row does to the form before it is shown.
using TChange = std::function<void(TTwoButtons&)>;
// Opens a window that is no form, runs the given act in it while it is shown, closes it.
using TOpenWindow = std::function<void(const std::function<void(QWidget&)>&)>;

} // namespace

Q_DECLARE_METATYPE(TChange)
Q_DECLARE_METATYPE(TOpenWindow)

class MnemonicsTest : public QObject {
    Q_OBJECT
private slots:
    void sharedLetterPressesTheFirstUsableControl_data();
    void sharedLetterPressesTheFirstUsableControl();
    void labelLetterFocusesItsBuddy();
    void windowsThatAreNoFormsKeepQtsRule_data();
    void windowsThatAreNoFormsKeepQtsRule();
};

void MnemonicsTest::sharedLetterPressesTheFirstUsableControl_data() {
    QTest::addColumn<TChange>("Change");
    QTest::addColumn<int>("FirstClicks");
    QTest::addColumn<int>("SecondClicks");
    // Qt alone would move the focus from one to the other and press neither.
    QTest::newRow("both usable: the first, each time") << TChange([](TTwoButtons&) {}) << 2 << 0;
    QTest::newRow("first disabled")
        << TChange([](TTwoButtons& T) { T.First->setEnabled(false); }) << 0 << 2;
    QTest::newRow("first hidden") << TChange([](TTwoButtons& T) { T.First->hide(); }) << 0 << 2;
    QTest::newRow("first covered by the second in front of it") << TChange([](TTwoButtons& T) {
        T.Second->setGeometry(T.First->geometry()); // created later: it stands in front
    }) << 0 << 2;
    QTest::newRow("first below the client area")
        << TChange([](TTwoButtons& T) { T.First->move(10, 200); }) << 0 << 2;
    QTest::newRow("only the first holds the letter")
        << TChange([](TTwoButtons& T) { T.Second->setText(QStringLiteral("&Other")); }) << 2 << 0;
    QTest::newRow("nobody usable") << TChange([](TTwoButtons& T) {
        T.First->setEnabled(false);
        T.Second->setEnabled(false);
    }) << 0 << 0;
}

void MnemonicsTest::sharedLetterPressesTheFirstUsableControl() {
    QFETCH(TChange, Change);
    QFETCH(int, FirstClicks);
    QFETCH(int, SecondClicks);
    TTwoButtons T;
    Change(T);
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

void MnemonicsTest::windowsThatAreNoFormsKeepQtsRule_data() {
    QTest::addColumn<TOpenWindow>("Open");
    QTest::newRow("file dialog") << TOpenWindow([](const std::function<void(QWidget&)>& InIt) {
        QTimer::singleShot(0, [InIt] {
            QWidget* Box = QApplication::activeModalWidget();
            QVERIFY(Box && QTest::qWaitForWindowActive(Box, kHangLimitMs));
            InIt(*Box);
            Box->close();
        });
        TOpenDialog Dialog;
        DefaultDialogService().OpenFile(Dialog);
    });
    QTest::newRow("help window") << TOpenWindow([](const std::function<void(QWidget&)>& InIt) {
        THelpWindow& Help = THelpWindow::Instance();
        QVERIFY(Help.ShowTopic(LV_SOURCE_DIR "/resources/lumivar.hlp", "STEP_1"));
        QVERIFY(QTest::qWaitForWindowActive(&Help, kHangLimitMs));
        InIt(Help);
        Help.close();
    });
}

void MnemonicsTest::windowsThatAreNoFormsKeepQtsRule() {
    // Two buttons sharing a letter in a window of Qt's own or the help window: Qt moves
    // the focus between them and presses neither, where a form would press the first.
    QFETCH(TOpenWindow, Open);
    int Clicks = -1;
    Open([&Clicks](QWidget& Window) {
        Clicks = 0;
        for (const char* Text : {"&Go", "&Get"}) {
            auto* B = new QPushButton(QString::fromLatin1(Text), &Window);
            B->setGeometry(Text[1] == 'o' ? 5 : 90, 5, 80, 25);
            B->show();
            B->raise();
            QObject::connect(B, &QPushButton::clicked, [&Clicks] { ++Clicks; });
        }
        for (int I = 0; I < 2; ++I) {
            QTest::keyClick(Window.windowHandle(), Qt::Key_G, Qt::AltModifier);
            QTest::qWait(200); // a button pressed shows itself down a moment first
        }
    });
    QCOMPARE(Clicks, 0);
}

QTEST_MAIN(MnemonicsTest)
#include "Mnemonics_test.moc"
