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
    QTest::addColumn<int>("Set");
    QTest::addColumn<int>("Read");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 2 << 2;
    QTest::newRow("beyond the last") << 7 << 2;
    QTest::newRow("none") << -1 << -1;
    // The radio group clamps: an index beyond the last gives the last, and any index below -1
    // gives -1, nothing chosen.
    QTest::newRow("below -1") << -5 << -1;
}

void ChoicesTest::radioGroupIndex() {
    QFETCH(int, Set);
    QFETCH(int, Read);
    TRadioGroup Group("Sorting Criteria", {"Sort by Name", "Sort by Date", "Sort by Size"});
    QCOMPARE(Group.ItemIndex(), -1); // nothing chosen at first
    Group.SetItemIndex(1);
    // Starting from index 1, each row has a chosen button to replace, so -1 must also uncheck
    // button 1.
    Group.SetItemIndex(Set);
    QCOMPARE(Group.ItemIndex(), Read);
    int CheckedButtons = 0;
    for (int I = 0; I < Group.Count(); ++I) {
        CheckedButtons += Group.Button(I)->isChecked();
    }
    // A valid index leaves exactly one button checked, and -1 leaves none.
    QCOMPARE(CheckedButtons, Read < 0 ? 0 : 1);
}

void ChoicesTest::radioGroupUserChoice() {
    TRadioGroup Group("Sorting Method", {"Ascending", "Descending"});
    Group.SetItemIndex(-1);
    // A user click updates ItemIndex, and the buttons are exclusive, so the earlier one is
    // unchecked.
    Group.Button(1)->click();
    QCOMPARE(Group.ItemIndex(), 1);
    Group.Button(0)->click();
    QCOMPARE(Group.ItemIndex(), 0);
    QVERIFY(!Group.Button(1)->isChecked());
}

void ChoicesTest::comboIndex_data() {
    QTest::addColumn<int>("Set");
    QTest::addColumn<int>("Read");
    QTest::addColumn<QString>("Text");
    QTest::newRow("H3") << 2 << 2 << "H3";
    QTest::newRow("H1") << 0 << 0 << "H1";
    // Unlike the radio group, the list does not clamp: any index outside 0..3, the count 4
    // included, gives -1 and empty text.
    QTest::newRow("beyond") << 9 << -1 << "";
    QTest::newRow("count") << 4 << -1 << "";
    QTest::newRow("none") << -1 << -1 << "";
    QTest::newRow("negative") << -3 << -1 << "";
}

void ChoicesTest::comboIndex() {
    QFETCH(int, Set);
    QFETCH(int, Read);
    QFETCH(QString, Text);
    TComboBox Combo({"H1", "H2", "H3", "H4"});
    QCOMPARE(Combo.ItemIndex(), -1);
    Combo.SetItemIndex(1);
    Combo.SetItemIndex(Set);
    QCOMPARE(Combo.ItemIndex(), Read);
    QCOMPARE(QString::fromStdString(Combo.Text()), Text);
    // The list is not editable, so its text can only be the chosen item's.
    QVERIFY(!Combo.isEditable());
}

QTEST_MAIN(ChoicesTest)
#include "Choices_test.moc"
