// What the user sees of a form's controls, and the focus rule built on it: a control
// covered whole by a sibling in front of it, or lying outside the client area, is not
// seen; a focused control that becomes covered hands the focus on, whether a sibling is
// raised over it or it is lowered behind one.
#include <QtTest>

#include "Form.h"
#include "HangLimit.h"
#include "SeenControls.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// A form with an edit, and two buttons Back and Begin that share one place; Begin was
// made later, so it stands in front. Each row changes one of them.
struct TSharedPlace {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr, "Lumivar", 300, 120);
    QLineEdit* Edit = new QLineEdit(Form.get());
    QPushButton* Back = new QPushButton(QStringLiteral("< &Back"), Form.get());
    QPushButton* Begin = new QPushButton(QStringLiteral("< B&egin"), Form.get());

    TSharedPlace() {
        Edit->setGeometry(10, 10, 200, 21);
        Back->setGeometry(10, 50, 90, 25);
        Begin->setGeometry(10, 50, 90, 25);
    }
    bool Show() {
        Form->show();
        return QTest::qWaitForWindowActive(Form.get(), kHangLimitMs);
    }
};

using TChange = std::function<void(TSharedPlace&)>;

} // namespace

Q_DECLARE_METATYPE(TChange)

class SeenControlsTest : public QObject {
    Q_OBJECT
private slots:
    void whatTheUserSees_data();
    void whatTheUserSees();
    void focusedControlCoveredHandsTheFocusOn_data();
    void focusedControlCoveredHandsTheFocusOn();
    void tabPassesCoveredControlsBy();
};

void SeenControlsTest::whatTheUserSees_data() {
    QTest::addColumn<TChange>("Change");
    QTest::addColumn<bool>("BackSeen");
    QTest::addColumn<bool>("BeginCoversBack");
    QTest::newRow("behind the one in front") << TChange([](TSharedPlace&) {}) << false << true;
    QTest::newRow("raised in front")
        << TChange([](TSharedPlace& T) { T.Back->raise(); }) << true << false;
    QTest::newRow("the other lowered behind it")
        << TChange([](TSharedPlace& T) { T.Begin->lower(); }) << true << false;
    QTest::newRow("the one in front hidden")
        << TChange([](TSharedPlace& T) { T.Begin->hide(); }) << true << false;
    QTest::newRow("covered in part")
        << TChange([](TSharedPlace& T) { T.Begin->setGeometry(50, 50, 90, 25); }) << true << false;
    QTest::newRow("the one in front lets the mouse through")
        << TChange([](TSharedPlace& T) { T.Begin->setAttribute(Qt::WA_TransparentForMouseEvents); })
        << true << false;
    QTest::newRow("below the client area") << TChange([](TSharedPlace& T) {
        T.Begin->hide();
        T.Back->move(10, 200);
    }) << false << false;
    QTest::newRow("its parent covered") << TChange([](TSharedPlace& T) {
        auto* Group = new QGroupBox(T.Form.get());
        Group->setGeometry(0, 40, 200, 60);
        T.Back->setParent(Group);
        T.Back->setGeometry(10, 10, 90, 25);
        T.Back->show();
        auto* Front = new QPushButton(QStringLiteral("Front"), T.Form.get());
        Front->setGeometry(0, 40, 200, 60);
        T.Begin->hide();
    }) << false << false;
}

void SeenControlsTest::whatTheUserSees() {
    QFETCH(TChange, Change);
    QFETCH(bool, BackSeen);
    QFETCH(bool, BeginCoversBack);
    TSharedPlace T;
    Change(T);
    QVERIFY(T.Show());
    QCOMPARE(SeenByUser(T.Back), BackSeen);
    QCOMPARE(CoveringControl(T.Back) == T.Begin, BeginCoversBack);
    QVERIFY(SeenByUser(T.Edit));
}

void SeenControlsTest::focusedControlCoveredHandsTheFocusOn_data() {
    // Each row covers the focused Back and names who takes the focus.
    QTest::addColumn<TChange>("Cover");
    QTest::addColumn<QString>("Focus");
    QTest::newRow("the one behind raised over it")
        << TChange([](TSharedPlace& T) { T.Begin->raise(); }) << "Begin";
    QTest::newRow("lowered behind the other")
        << TChange([](TSharedPlace& T) { T.Back->lower(); }) << "Begin";
    QTest::newRow("covered by one shown in front")
        << TChange([](TSharedPlace& T) { T.Begin->show(); }) << "Begin";
    QTest::newRow("raised over it, one that takes no focus") << TChange([](TSharedPlace& T) {
        T.Begin->setFocusPolicy(Qt::NoFocus);
        T.Begin->raise();
    }) << "Edit";
}

void SeenControlsTest::focusedControlCoveredHandsTheFocusOn() {
    QFETCH(TChange, Cover);
    QFETCH(QString, Focus);
    TSharedPlace T;
    // Back in front of Begin to start with, and focused; Begin hidden for the "shown" row.
    T.Back->raise();
    QVERIFY(T.Show());
    if (QTest::currentDataTag() == QLatin1String("covered by one shown in front")) {
        T.Begin->hide();
        T.Begin->raise();
    }
    T.Back->setFocus();
    QVERIFY(T.Back->hasFocus());
    int BackClicks = 0;
    QObject::connect(T.Back, &QPushButton::clicked, [&] { ++BackClicks; });
    Cover(T);
    QVERIFY(!SeenByUser(T.Back));
    // At once, before any key could reach the covered control.
    QWidget* Expected = Focus == "Begin" ? static_cast<QWidget*>(T.Begin) : T.Edit;
    QCOMPARE(QApplication::focusWidget(), Expected);
    QTest::keyClick(T.Form->windowHandle(), Qt::Key_Space);
    QCOMPARE(BackClicks, 0);
}

void SeenControlsTest::tabPassesCoveredControlsBy() {
    TSharedPlace T;
    QVERIFY(T.Show());
    T.Edit->setFocus();
    QSet<QWidget*> Reached;
    for (int I = 0; I < 6; ++I) {
        QTest::keyClick(T.Form->windowHandle(), Qt::Key_Tab);
        Reached << QApplication::focusWidget();
    }
    QVERIFY(Reached.contains(T.Begin) && Reached.contains(T.Edit));
    QVERIFY(!Reached.contains(T.Back));
    // Back takes its Tab stop again once it is in front.
    T.Back->raise();
    T.Edit->setFocus();
    Reached.clear();
    for (int I = 0; I < 6; ++I) {
        QTest::keyClick(T.Form->windowHandle(), Qt::Key_Tab);
        Reached << QApplication::focusWidget();
    }
    QVERIFY(Reached.contains(T.Back));
}

QTEST_MAIN(SeenControlsTest)
#include "SeenControls_test.moc"
