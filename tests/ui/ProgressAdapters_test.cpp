// The progress bar and label lent to the generator, and the colour swatch.
#include <QtTest>

#include "ColorSwatch.h"
#include "Label.h"
#include "ProgressBar.h"

#include <stdexcept>

class ProgressAdaptersTest : public QObject {
    Q_OBJECT
private slots:
    void barHoldsPositionInRange();
    void barRefusesInvertedRange();
    void emptyRangeIsNoBusyIndicator();
    void labelShowsText();
    void swatchKeepsValueAndPaintsLow24Bits_data();
    void swatchKeepsValueAndPaintsLow24Bits();
    void swatchStaysDisabled();
};

void ProgressAdaptersTest::barHoldsPositionInRange() {
    TProgressBar Bar;
    QCOMPARE(Bar.Min(), 0);
    QCOMPARE(Bar.Max(), 100);
    QCOMPARE(Bar.Position(), 0);
    // Positions beyond the maximum clamp to it: 150 becomes 100.
    Bar.SetPosition(150);
    QCOMPARE(Bar.Position(), 100);
    // Lowering the maximum to 3 pulls the held position of 100 down to 3, and the Qt widget's own
    // value and maximum follow.
    Bar.SetMax(3); // a new range holds the position at its end
    QCOMPARE(Bar.Position(), 3);
    QCOMPARE(Bar.value(), 3);
    QCOMPARE(Bar.maximum(), 3);
    Bar.SetPosition(-4);
    QCOMPARE(Bar.Position(), 0);
    Bar.SetPosition(2);
    Bar.SetMin(0);
    // With minimum and maximum both 0, the held position of 2 clamps to 0.
    Bar.SetMax(0);
    QCOMPARE(Bar.Position(), 0);
}

void ProgressAdaptersTest::barRefusesInvertedRange() {
    TProgressBar Bar;
    Bar.SetMax(10);
    Bar.SetPosition(5);
    // Each refused change throws std::out_of_range and leaves the minimum, maximum and position as
    // they were, as the checks below show.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Bar.SetMax(-1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Bar.SetMin(11));
    QCOMPARE(Bar.Min(), 0);
    QCOMPARE(Bar.Max(), 10);
    QCOMPARE(Bar.Position(), 5);
}

void ProgressAdaptersTest::emptyRangeIsNoBusyIndicator() {
    TProgressBar Bar;
    // A plain QProgressBar with an empty range shows a busy animation, so the widget's Qt range is
    // kept wider than 0 to 0 while its value rests at the minimum.
    Bar.SetMax(0);
    QVERIFY(Bar.maximum() > Bar.minimum());
    QCOMPARE(Bar.value(), Bar.minimum());
}

void ProgressAdaptersTest::labelShowsText() {
    TLabel Label("placeholder");
    // Goes through the IProgressLabel interface to check that it reaches the same QLabel text.
    IProgressLabel& Lent = Label;
    // The non-ASCII UTF-8 bytes must survive both as QString and as std::string.
    Lent.SetText("Processing: 1/3 \xc3\xa5");
    QCOMPARE(Label.text(), QString::fromUtf8("Processing: 1/3 \xc3\xa5"));
    QCOMPARE(Label.Text(), std::string("Processing: 1/3 \xc3\xa5"));

    // A file name that looks like markup is shown as typed, tags and all.
    TLabel Plain;
    Plain.SetText("x.jpg");
    const int PlainWidth = Plain.sizeHint().width();
    Lent.SetText("<b><i>x</i></b>.jpg");
    QCOMPARE(Label.textFormat(), Qt::PlainText);
    // Tags shown literally make the text much wider than the rendered "x.jpg", which proves that
    // no markup was applied.
    QVERIFY(Label.sizeHint().width() > PlainWidth + 20);
}

void ProgressAdaptersTest::swatchKeepsValueAndPaintsLow24Bits_data() {
    QTest::addColumn<int>("Value");
    QTest::addColumn<QColor>("Painted");
    QTest::newRow("red") << 255 << QColor(255, 0, 0);
    // 16744576 is 0xFF8080: the low byte is red, the next byte green and the third byte blue,
    // giving (0x80, 0x80, 0xFF).
    QTest::newRow("page-5 default") << 16744576 << QColor(0x80, 0x80, 0xFF);
    // The byte above the low 24 bits is kept in the value but ignored when painting.
    QTest::newRow("upper byte") << int(0x12FF8080) << QColor(0x80, 0x80, 0xFF);
    // -1 has all low 24 bits set, so it paints white, and FromQColor gives back 0xFFFFFF, not -1.
    QTest::newRow("negative") << -1 << QColor(255, 255, 255);
}

void ProgressAdaptersTest::swatchKeepsValueAndPaintsLow24Bits() {
    QFETCH(int, Value);
    QFETCH(QColor, Painted);
    TColorSwatch Swatch;
    Swatch.SetColor(Value);
    QCOMPARE(Swatch.Color(), Value);
    // The colour is read from the disabled Base role because the swatch is always disabled.
    QCOMPARE(Swatch.palette().color(QPalette::Disabled, QPalette::Base), Painted);
    QCOMPARE(TColorSwatch::FromQColor(Painted), Value & 0xFFFFFF);
}

void ProgressAdaptersTest::swatchStaysDisabled() {
    QWidget Parent;
    auto* Swatch = new TColorSwatch(&Parent);
    QCOMPARE(Swatch->size(), QSize(25, 21));
    Parent.setEnabled(false);
    Parent.setEnabled(true);
    Swatch->setEnabled(true);
    // Neither re-enabling the parent nor calling setEnabled(true) on the swatch enables it.
    QVERIFY(!Swatch->isEnabled());
}

QTEST_MAIN(ProgressAdaptersTest)
#include "ProgressAdapters_test.moc"
