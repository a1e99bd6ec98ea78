// The edit's limit holds for typing only.
#include <QtTest>

#include "Controls.h"

// TEdit's constructor argument is the length limit, with 0 meaning none.
class EditTest : public QObject {
    Q_OBJECT
private slots:
    void typingStopsAtLimit();
    void programTextIsKeptWhole();
};

// The limit stops keys typed past it; with 0, all eight letters go in.
void EditTest::typingStopsAtLimit() {
    TEdit Edit(5);
    QTest::keyClicks(&Edit, "abcdefgh");
    QCOMPARE(Edit.Text(), std::string("abcde"));
    TEdit Free(0);
    QTest::keyClicks(&Free, "abcdefgh");
    QCOMPARE(Free.Text(), std::string("abcdefgh"));
}

// SetText stores the whole text past the limit; typing then adds nothing, yet Backspace still
// shortens it.
void EditTest::programTextIsKeptWhole() {
    TEdit Edit(5);
    Edit.SetText("abcdefgh");
    QCOMPARE(Edit.Text(), std::string("abcdefgh"));
    Edit.setCursorPosition(8);
    QTest::keyClick(&Edit, Qt::Key_X); // no growth beyond what it holds
    QCOMPARE(Edit.Text(), std::string("abcdefgh"));
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    QCOMPARE(Edit.Text(), std::string("abcdefg"));
}

QTEST_MAIN(EditTest)
#include "Edit_test.moc"
