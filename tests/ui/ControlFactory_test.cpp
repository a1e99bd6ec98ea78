// The control makers: place, caption and the one-line or wrapped form of a label.
#include <QtTest>

#include "CheckBox.h"
#include "ColorSwatch.h"
#include "ControlFactory.h"
#include "Controls.h"
#include "SpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// Each test builds its controls in a stack QWidget, so the parent destroys them all when the test
// returns.
class ControlFactoryTest : public QObject {
    Q_OBJECT
private slots:
    void labelWrapsOnlyWhenTallerThanOneLine_data();
    void labelWrapsOnlyWhenTallerThanOneLine();
    void makersPlaceTheControlInItsParent();
};

// The rows straddle the wrap threshold: 17 is the tallest height that stays on one line and 18 the
// lowest that wraps, while 0 stands for calling the maker without a height.
void ControlFactoryTest::labelWrapsOnlyWhenTallerThanOneLine_data() {
    QTest::addColumn<int>("Height");
    QTest::addColumn<bool>("Wrapped");
    QTest::newRow("default") << 0 << false;
    QTest::newRow("one line") << 17 << false;
    QTest::newRow("just taller") << 18 << true;
    QTest::newRow("two lines") << 28 << true;
}

void ControlFactoryTest::labelWrapsOnlyWhenTallerThanOneLine() {
    QFETCH(int, Height);
    QFETCH(bool, Wrapped);
    QWidget Parent;
    QLabel* Label = Height == 0 ? MakeLabel(&Parent, "Text:", 12, 24, 90)
                                : MakeLabel(&Parent, "Text:", 12, 24, 90, Height);
    QCOMPARE(Label->parentWidget(), &Parent);
    // Without a height the label is 16 high, so the default row expects QRect(12, 24, 90, 16).
    QCOMPARE(Label->geometry(), QRect(12, 24, 90, Height == 0 ? 16 : Height));
    QCOMPARE(Label->wordWrap(), Wrapped);
    // A wrapped label keeps its first line at the top, while a one-line label is centred
    // vertically in its box.
    QCOMPARE(Label->alignment(), Qt::AlignLeft | (Wrapped ? Qt::AlignTop : Qt::AlignVCenter));
}

void ControlFactoryTest::makersPlaceTheControlInItsParent() {
    QWidget Parent;
    // Captions are UTF-8; the mnemonic marker stays in the text.
    QPushButton* Button = MakeButton(&Parent, "&R\xC3\xA4kna", 5, 6);
    QCOMPARE(Button->text(), QStringLiteral("&R\u00E4kna"));
    // A button made without a size is 75 by 25; the next line shows a given size replacing it.
    QCOMPARE(Button->geometry(), QRect(5, 6, 75, 25));
    QCOMPARE(MakeButton(&Parent, "B", 1, 2, 90, 22)->geometry(), QRect(1, 2, 90, 22));

    TCheckBox* Box = MakeCheck(&Parent, "\xC3\x85r", 7, 8, 150);
    QCOMPARE(Box->text(), QStringLiteral("\u00C5r"));
    // Given only a width, a check box is 17 high.
    QCOMPARE(Box->geometry(), QRect(7, 8, 150, 17));

    // The edit maker takes the length limit before the position.
    TEdit* Edit = MakeEdit(&Parent, 255, 9, 10, 262);
    QCOMPARE(Edit->MaxLength(), 255);
    QCOMPARE(Edit->geometry(), QRect(9, 10, 262, 21));

    // Spin arguments are minimum, maximum and start value, then position; without a size the spin
    // is 60 by 21.
    TSpinEdit* Spin = MakeSpin(&Parent, 1, 25, 3, 11, 12);
    QCOMPARE(Spin->MinValue(), 1);
    QCOMPARE(Spin->MaxValue(), 25);
    QCOMPARE(Spin->Value(), 3);
    QCOMPARE(Spin->geometry(), QRect(11, 12, 60, 21));
    QCOMPARE(MakeSpin(&Parent, 1, 9, 1, 0, 0, 100, 22)->geometry(), QRect(0, 0, 100, 22));

    QCOMPARE(MakeSwatch(&Parent, 13, 14)->geometry(), QRect(13, 14, 25, 21));

    QGroupBox* Group = MakeGroup(&Parent, "Group", 15, 16, 276, 104);
    QCOMPARE(Group->title(), QStringLiteral("Group"));
    QCOMPARE(Group->geometry(), QRect(15, 16, 276, 104));

    // Every control is a child of the parent, in the order made (the tab order).
    const QList<QWidget*> Children = Parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Eight makers ran above: two buttons, the check box, the edit, two spins, the swatch and the
    // group.
    QCOMPARE(Children.size(), 8);
    QCOMPARE(Children.front(), static_cast<QWidget*>(Button));
    QCOMPARE(Children.back(), static_cast<QWidget*>(Group));
}

QTEST_MAIN(ControlFactoryTest)
#include "ControlFactory_test.moc"
