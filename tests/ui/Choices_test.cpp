// Radio group and drop-down list: item index -1 for nothing chosen and their clamping.
#include <QtTest>

#include "ComboBox.h"
#include "RadioGroup.h"

#include <QRadioButton>

class ChoicesTest : public QObject {
    Q_OBJECT
private slots:
    void radioGroupIndex_data();
    void radioGroupIndex();
    void radioGroupUserChoice();
    void comboIndex_data();
    void comboIndex();
};

void ChoicesTest::radioGroupIndex_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("read");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 2 << 2;
    QTest::newRow("beyond the last") << 7 << 2;
    QTest::newRow("none") << -1 << -1;
    QTest::newRow("below -1") << -5 << -1;
}

void ChoicesTest::radioGroupIndex() {
    QFETCH(int, set);
    QFETCH(int, read);
    TRadioGroup Group("Sorting Criteria", {"Sort by Name", "Sort by Date", "Sort by Size"});
    QCOMPARE(Group.ItemIndex(), -1); // nothing chosen at first
    Group.SetItemIndex(1);
    Group.SetItemIndex(set);
    QCOMPARE(Group.ItemIndex(), read);
    int CheckedButtons = 0;
    for (int I = 0; I < Group.Count(); ++I) {
        CheckedButtons += Group.Button(I)->isChecked();
    }
    QCOMPARE(CheckedButtons, read < 0 ? 0 : 1);
}

void ChoicesTest::radioGroupUserChoice() {
    TRadioGroup Group("Sorting Method", {"Ascending", "Descending"});
    Group.SetItemIndex(-1);
    Group.Button(1)->click();
    QCOMPARE(Group.ItemIndex(), 1);
    Group.Button(0)->click();
    QCOMPARE(Group.ItemIndex(), 0);
    QVERIFY(!Group.Button(1)->isChecked());
}

void ChoicesTest::comboIndex_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("text");
    QTest::newRow("H3") << 2 << 2 << "H3";
    QTest::newRow("H1") << 0 << 0 << "H1";
    QTest::newRow("beyond") << 9 << -1 << "";
    QTest::newRow("count") << 4 << -1 << "";
    QTest::newRow("none") << -1 << -1 << "";
    QTest::newRow("negative") << -3 << -1 << "";
}

void ChoicesTest::comboIndex() {
    QFETCH(int, set);
    QFETCH(int, read);
    QFETCH(QString, text);
    TComboBox Combo({"H1", "H2", "H3", "H4"});
    QCOMPARE(Combo.ItemIndex(), -1);
    Combo.SetItemIndex(1);
    Combo.SetItemIndex(set);
    QCOMPARE(Combo.ItemIndex(), read);
    QCOMPARE(QString::fromStdString(Combo.Text()), text);
    QVERIFY(!Combo.isEditable());
}

QTEST_MAIN(ChoicesTest)
#include "Choices_test.moc"
