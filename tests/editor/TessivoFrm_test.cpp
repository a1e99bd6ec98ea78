// The description editor's window, driven offscreen with a recording dialog service.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "AllocatorPolicy.h"
#include "Application.h"
#include "BoxWatcher.h"
#include "CheckBox.h"
#include "Dialogs.h"
#include "DosDateTime.h"
#include "FileAttrs.h"
#include "FileSystem.h"
#include "HangLimit.h"
#include "HelpCaptions.h"
#include "ListClicks.h"
#include "Picture.h"
#include "RecordingDialogs.h"
#include "SampleData.h"
#include "Sandbox.h"
#include "Screenshots.h"
#include "StandInOpener.h"
#include "TessivoFrm.h"
#include "TextUtils.h"

namespace {

// Noon keeps the date away from midnight, so a shift of a few hours in converting or storing the
// time does not move the day shown in the list.
std::int32_t Packed(int Year, int Month, int Day) {
    std::tm T{};
    T.tm_year = Year - 1900;
    T.tm_mon = Month - 1;
    T.tm_mday = Day;
    T.tm_hour = 12;
    return PackDosDateTime(T);
}

// A window that never becomes active only logs a warning; the test goes on, and later checks fail
// if the window truly did not come up.
std::unique_ptr<TTessivoDlg> OpenEditor(const std::string& Folder) {
    auto Dlg = std::make_unique<TTessivoDlg>(std::vector<std::string>{"Tessivo", Folder});
    Dlg->show();
    Dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(Dlg.get(), kHangLimitMs)) {
        qWarning("editor window did not become active");
    }
    return Dlg;
}

void ClickNowhere(TTessivoDlg& Dlg) {
    // Clicks in the middle of the viewport three pixels above its bottom, below every row in these
    // small folders, which clears the selection without choosing a row.
    const QWidget* Viewport = Dlg.ListView1->viewport();
    QTest::mouseClick(Dlg.ListView1->viewport(), Qt::LeftButton, {},
                      QPoint(Viewport->width() / 2, Viewport->height() - 3));
}

void TypeInMemo(TTessivoDlg& Dlg, const QString& Text) {
    Dlg.memoDesc->setFocus();
    QTest::keyClicks(Dlg.memoDesc, Text);
}

std::string MemoText(const TTessivoDlg& Dlg) {
    return Dlg.memoDesc->toPlainText().toStdString();
}

QSize PreviewSize(const TTessivoDlg& Dlg) {
    return Dlg.imgPreview->pixmap().size();
}

int SelectedRow(const TTessivoDlg& Dlg) {
    const auto Items = Dlg.ListView1->selectedItems();
    // -1 means nothing is selected; with single selection the first selected item is the only one.
    return Items.isEmpty() ? -1 : Dlg.ListView1->indexOfTopLevelItem(Items.front());
}

} // namespace

class TTessivoFrmTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        SetShortDateFormat("%d.%m.%Y");
        FStartDir = GetCurrentDir();
    }
    // Each test must leave the current folder as it found it and close every window it opened;
    // visible menus are the only exception allowed.
    void cleanup() {
        EditorDir.reset();
        QCOMPARE(GetCurrentDir(), FStartDir);
        for (QWidget* W : QApplication::topLevelWidgets()) {
            QVERIFY2(!W->isVisible() || W->inherits("QMenu"), "a window was left open");
        }
    }

    void windowLayout() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        auto Dlg = OpenEditor(Box.Path());
        QCOMPARE(Dlg->windowTitle(), QStringLiteral("Lumivar - Scrivane"));
        QCOMPARE(Dlg->size(), QSize(524, 475));
        QCOMPARE(Dlg->HelpContext(), 190);
        QCOMPARE(Dlg->grpboxDesc->geometry(), QRect(5, 2, 514, 431));
        QCOMPARE(Dlg->ListView1->geometry(), QRect(7, 35, 307, 134));
        QCOMPARE(Dlg->memoDesc->geometry(), QRect(7, 219, 498, 182));
        QCOMPARE(Dlg->imgPreview->geometry(), QRect(1, 1, 176, 131));
        QCOMPARE(Dlg->btnOk->geometry(), QRect(224, 444, 90, 25));

        const QTreeWidgetItem* Header = Dlg->ListView1->headerItem();
        QCOMPARE(Header->text(0), QStringLiteral("Name"));
        QCOMPARE(Header->text(1), QStringLiteral("Size"));
        QCOMPARE(Header->text(2), QStringLiteral("Modified"));
        QCOMPARE(Dlg->ListView1->columnWidth(0), 150);
        QCOMPARE(Dlg->ListView1->columnWidth(1), 60);
        QCOMPARE(Dlg->ListView1->columnWidth(2), 77);
        QCOMPARE(Dlg->ListView1->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(Dlg->ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);

        QCOMPARE(Dlg->memoDesc->font().pixelSize(), 13);
        QCOMPARE(Dlg->font().pixelSize(), 11);
        QCOMPARE(Dlg->memoDesc->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(Dlg->chkboxWordWrap->Checked());
        QVERIFY(Dlg->chkboxPreview->Checked());
        QVERIFY(Dlg->btnOk->isDefault());

        // No static text is cut off at the given sizes.
        for (QLabel* Label : {Dlg->stxtFiles, Dlg->stxtDesc, Dlg->stxtPreview}) {
            // Each label must be at least as wide as its text needs, so no caption is clipped at
            // the fixed window size.
            QVERIFY2(Label->width() >= Label->sizeHint().width(), qPrintable(Label->text()));
        }

        // The tab order of the window, starting at the list.
        QCOMPARE(QApplication::focusWidget(), Dlg->ListView1);
        // Tab from the list visits these controls in turn and comes back to the list, so the order
        // is checked as a full cycle.
        const std::vector<QWidget*> Order = {
            Dlg->btnSelectFolder, Dlg->memoDesc, Dlg->chkboxWordWrap, Dlg->chkboxPreview,
            Dlg->btnFileDetails,  Dlg->btnCopy,  Dlg->btnPaste,       Dlg->btnOk,
            Dlg->btnCancel,       Dlg->btnHelp,  Dlg->ListView1};
        for (QWidget* Next : Order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Next);
        }
        Dlg->close();
    }

    void listTextsAndNoSelection() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("b.jpg", std::string(1536, 'x'));
        Box.WriteFile("A.png", std::string(512, 'x'));
        Box.WriteFile("c.bmp", std::string(2560, 'x'));
        Box.WriteFile("notes.txt", "not a picture");
        QVERIFY(FileSetDate(Box.Path("b.jpg"), Packed(2003, 2, 1)));
        QVERIFY(FileSetDate(Box.Path("A.png"), Packed(1999, 12, 31)));
        QVERIFY(FileSetDate(Box.Path("c.bmp"), Packed(2024, 7, 9)));
        auto Dlg = OpenEditor(Box.Path());

        // notes.txt is not a picture and is left out. The sizes round to whole kB: 512 bytes gives
        // 0 kB, 1536 and 2560 both give 2 kB. The dates use the short date format set in init.
        const std::vector<std::vector<QString>> Expected = {
            {"A.png", "0 kB", "31.12.1999"},
            {"b.jpg", "2 kB", "01.02.2003"},
            {"c.bmp", "2 kB", "09.07.2024"},
        };
        QCOMPARE(Dlg->ListView1->topLevelItemCount(), int(Expected.size()));
        for (int Row = 0; Row < int(Expected.size()); ++Row) {
            for (int Col = 0; Col < 3; ++Col) {
                QCOMPARE(Dlg->ListView1->topLevelItem(Row)->text(Col), Expected[Row][Col]);
            }
        }
        // Opening the folder selects no row, leaves the memo unmodified and wraps the memo at the
        // widget's width.
        QCOMPARE(SelectedRow(*Dlg), -1);
        QVERIFY(!Dlg->Modified());
        QCOMPARE(Dlg->memoDesc->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(EditorDir);
        QCOMPARE(EditorDir->Count(), 3);
        Dlg->close();
    }

    void keyboardSelection() {
        // A key released in the list shows the selected row; the first arrow key selects the
        // first row.
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        Box.WriteFile("b.jpg", "x");
        Box.WriteFile("imgdesc.dat", "a.jpg|first<br>\r\nb.jpg|second<br>\r\n");
        auto Dlg = OpenEditor(Box.Path());
        QCOMPARE(QApplication::focusWidget(), Dlg->ListView1);
        // With no row selected, the first Down selects row 0 rather than row 1.
        QTest::keyClick(Dlg->ListView1, Qt::Key_Down);
        QCOMPARE(SelectedRow(*Dlg), 0);
        // A description loaded from the file ends with a newline in the memo, one per <br>.
        QCOMPARE(MemoText(*Dlg), std::string("first\n"));
        QTest::keyClick(Dlg->ListView1, Qt::Key_Down);
        QCOMPARE(SelectedRow(*Dlg), 1);
        QCOMPARE(MemoText(*Dlg), std::string("second\n"));
        // Moving between rows with the keyboard only shows descriptions, so nothing is marked as
        // changed.
        QVERIFY(!Dlg->Modified());
        Dlg->close();
    }

    void sizeText_data() {
        QTest::addColumn<int>("Bytes");
        QTest::addColumn<QString>("Text");
        QTest::newRow("0") << 0 << "0 kB";
        // The kB text rounds halves to even: 512/1024 = 0.5 gives 0, 1536/1024 = 1.5 gives 2,
        // 2560/1024 = 2.5 gives 2, 3584/1024 = 3.5 gives 4.
        QTest::newRow("512 tie to even 0") << 512 << "0 kB";
        QTest::newRow("513") << 513 << "1 kB";
        QTest::newRow("1536 tie to even 2") << 1536 << "2 kB";
        QTest::newRow("2560 tie to even 2") << 2560 << "2 kB";
        QTest::newRow("3584 tie to even 4") << 3584 << "4 kB";
        QTest::newRow("negative, 2 GiB and more") << -2048 << "-2 kB";
    }
    void sizeText() {
        QFETCH(int, Bytes);
        QFETCH(QString, Text);
        QCOMPARE(QString::fromStdString(SizeText(Bytes)), Text);
    }

    void descriptionLines_data() {
        QTest::addColumn<QString>("Description");
        QTest::addColumn<QString>("Memo");
        QTest::addColumn<QString>("Committed");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // Each row gives a stored description, the memo text it is shown as, and the description
        // that committing that memo gives back.
        QTest::newRow("one line") << "abc<br>"
                                  << "abc\n"
                                  << "abc<br>";
        QTest::newRow("empty line between") << "a<br><br>b<br>"
                                            << "a\n\nb\n"
                                            << "a<br><br>b<br>";
        QTest::newRow("empty last line") << "a<br><br>"
                                         << "a\n\n"
                                         << "a<br><br>";
        // A description without <br> is shown as one line and gains a trailing <br> once
        // committed.
        QTest::newRow("no <br> at all") << "written elsewhere"
                                        << "written elsewhere\n"
                                        << "written elsewhere<br>";
        QTest::newRow("text after the last <br>") << "a<br>b"
                                                  << "a\nb\n"
                                                  << "a<br>b<br>";
        // The | that separates name and description in the file passes through unchanged inside a
        // description.
        QTest::newRow("separator kept") << "x|y<br>"
                                        << "x|y\n"
                                        << "x|y<br>";
    }
    void descriptionLines() {
        QFETCH(QString, Description);
        QFETCH(QString, Memo);
        QFETCH(QString, Committed);
        QPlainTextEdit Edit;
        // NoWrap keeps each memo line a single logical line, so MemoLines returns lines and not
        // wrapped rows.
        Edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        DescriptionToLines(Description.toStdString(), &Edit);
        QCOMPARE(Edit.toPlainText(), Memo);
        QCOMPARE(QString::fromStdString(LinesToDescription(MemoLines(&Edit))), Committed);
    }

    void linesToDescription() {
        // No lines give an empty description, and so does an empty memo; a memo of "abc\n" gives
        // one <br>, not two.
        QCOMPARE(LinesToDescription({}), std::string());
        QCOMPARE(LinesToDescription({"a", "", "b"}), std::string("a<br><br>b<br>"));
        QPlainTextEdit Edit;
        Edit.setPlainText("abc\n");
        QCOMPARE(LinesToDescription(MemoLines(&Edit)), std::string("abc<br>"));
        Edit.setPlainText("");
        QCOMPARE(LinesToDescription(MemoLines(&Edit)), std::string());
    }

    void commitRules() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        Box.WriteFile("b.jpg", "x");
        Box.WriteFile("imgdesc.dat", "a.jpg|old<br>\r\n");
        auto Dlg = OpenEditor(Box.Path());

        // Showing a row and leaving the memo without a key press commits nothing.
        ClickRow(Dlg->ListView1, 0);
        QCOMPARE(MemoText(*Dlg), std::string("old\n"));
        Dlg->memoDesc->setFocus();
        // setPlainText is not a key press, so the memo stays unmodified and leaving it commits
        // nothing.
        Dlg->memoDesc->setPlainText("changed without a key");
        ClickRow(Dlg->ListView1, 1);
        QVERIFY(!Dlg->Modified());
        QCOMPARE(EditorDir->Items(0).FDescription, std::string("old<br>"));

        // A key press marks the change; leaving the memo by clicking another row commits it
        // to the row shown until then.
        ClickRow(Dlg->ListView1, 0);
        Dlg->memoDesc->setFocus();
        // Ctrl+End puts the caret after "old\n", so the typed text becomes a second line:
        // "old<br>new<br>".
        QTest::keyClick(Dlg->memoDesc, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Dlg->memoDesc, "new");
        QVERIFY(Dlg->Modified());
        ClickRow(Dlg->ListView1, 1);
        QCOMPARE(EditorDir->Items(0).FDescription, std::string("old<br>new<br>"));
        QCOMPARE(EditorDir->Items(1).FDescription, std::string());
        QCOMPARE(MemoText(*Dlg), std::string());
        // Modified stays set after the memo is refilled for row 1, so OK below still writes.
        QVERIFY(Dlg->Modified()); // refilling the memo never clears it

        // Nothing reaches the file before OK.
        QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(), std::string("a.jpg|old<br>\r\n"));
        Dlg->btnOk->click();
        QVERIFY(!Dlg->isVisible());
        QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(),
                 std::string("a.jpg|old<br>new<br>\r\n"));
        // A normal edit and save ask no questions and show no boxes.
        QVERIFY(Dialogs.Calls.empty());
    }

    void keysThatMarkAChange_data() {
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<bool>("Marks");
        // Every key in these rows is pressed in an empty memo of an empty folder; text keys,
        // editing keys, Enter, Escape and the listed Ctrl shortcuts mark a change, while
        // navigation keys, Alt combinations, Ctrl+1 and Shift alone do not.
        QTest::newRow("letter") << int(Qt::Key_Q) << 0 << true;
        QTest::newRow("Backspace on empty text") << int(Qt::Key_Backspace) << 0 << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+[") << int(Qt::Key_BracketLeft) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+]") << int(Qt::Key_BracketRight) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace) << int(Qt::AltModifier) << false;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << false;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << false;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << 0 << false;
    }
    void keysThatMarkAChange() {
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(bool, Marks);
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        auto Dlg = OpenEditor(Box.Path());
        Dlg->memoDesc->setFocus();
        QTest::keyClick(Dlg->memoDesc, Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(Dlg->Modified(), Marks);
        // Escape in the memo is a character: the window stays open.
        QVERIFY(Dlg->isVisible());
        Dlg->close();
    }

    void okWritesOnlyChanges() {
        TRecordingDialogsInUse Dialogs;
        {
            // Nothing changed: a missing file is not created.
            TSandbox Box;
            Box.WriteFile("a.jpg", "x");
            auto Dlg = OpenEditor(Box.Path());
            ClickRow(Dlg->ListView1, 0);
            Dlg->btnOk->click();
            QVERIFY(!Dlg->isVisible());
            QVERIFY(!Box.Exists("imgdesc.dat"));
        }
        {
            // Nothing changed: an existing file is not touched.
            TSandbox Box;
            Box.WriteFile("a.jpg", "x");
            // This file uses bare \n line endings and a line for a picture that is not in the
            // folder; without changes neither its bytes nor its date may change.
            Box.WriteFile("imgdesc.dat", "a.jpg|kept\n gone.jpg|stays too\n");
            QVERIFY(FileSetDate(Box.Path("imgdesc.dat"), Packed(2001, 1, 1)));
            auto Dlg = OpenEditor(Box.Path());
            Dlg->btnOk->click();
            QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(),
                     std::string("a.jpg|kept\n gone.jpg|stays too\n"));
            QCOMPARE(FileAge(Box.Path("imgdesc.dat")), Packed(2001, 1, 1));
        }
        {
            // An empty folder with a key press writes a file without lines.
            TSandbox Box;
            // An empty folder lists no rows, yet a key press in the memo still marks a change, so
            // OK writes an empty file.
            auto Dlg = OpenEditor(Box.Path());
            QCOMPARE(Dlg->ListView1->topLevelItemCount(), 0);
            TypeInMemo(*Dlg, "x");
            Dlg->btnOk->click();
            QVERIFY(!Dlg->isVisible());
            QVERIFY(Box.Exists("imgdesc.dat"));
            QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(), std::string());
        }
        {
            // A memo emptied completely gives the picture no line.
            TSandbox Box;
            Box.WriteFile("a.jpg", "x");
            Box.WriteFile("b.jpg", "x");
            Box.WriteFile("imgdesc.dat", "a.jpg|one<br>\r\nb.jpg|two<br>\r\n");
            auto Dlg = OpenEditor(Box.Path());
            ClickRow(Dlg->ListView1, 0);
            Dlg->memoDesc->setFocus();
            // Ctrl+A and Delete empty the memo; an empty description drops a.jpg's line and keeps
            // b.jpg's.
            QTest::keyClick(Dlg->memoDesc, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Dlg->memoDesc, Qt::Key_Delete);
            Dlg->btnOk->click();
            QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(), std::string("b.jpg|two<br>\r\n"));
        }
        QVERIFY(Dialogs.Calls.empty());
    }

    void okKeyFromTheList() {
        // Enter on the list presses OK, which saves and closes.
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        TypeInMemo(*Dlg, "typed");
        Dlg->ListView1->setFocus();
        // Enter in the list reaches the default button, OK; the typed text is committed and saved
        // before the window closes.
        QTest::keyClick(Dlg->ListView1, Qt::Key_Return);
        QVERIFY(!Dlg->isVisible());
        QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(), std::string("a.jpg|typed<br>\r\n"));
    }

    void cancelDropsChanges() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        Box.WriteFile("imgdesc.dat", "a.jpg|before<br>\r\n");
        // Cancel and Escape in the list are each tried with the same sandbox; after either the
        // file still holds only "before".
        for (const bool ByEscape : {false, true}) {
            auto Dlg = OpenEditor(Box.Path());
            ClickRow(Dlg->ListView1, 0);
            TypeInMemo(*Dlg, "more");
            Dlg->btnFileDetails->click();
            QVERIFY(Dlg->Modified());
            if (ByEscape) {
                Dlg->ListView1->setFocus();
                QTest::keyClick(Dlg->ListView1, Qt::Key_Escape);
            } else {
                Dlg->btnCancel->click();
            }
            QVERIFY(!Dlg->isVisible());
            QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(),
                     std::string("a.jpg|before<br>\r\n"));
        }
        QVERIFY(Dialogs.Calls.empty());
    }

    void selectFolder() {
        TSandbox First, Second;
        First.WriteFile("a.jpg", "x");
        Second.WriteFile("z.png", "x");
        Second.WriteFile("y.png", "x");

        {
            // Without changes no question is asked; a chosen folder is listed.
            TRecordingDialogsInUse Dialogs;
            // Answers are queued before the click: each Confirm and each folder browse takes the
            // next one in order.
            Dialogs.FolderAnswers.push_back(Second.Path());
            auto Dlg = OpenEditor(First.Path());
            Dlg->btnSelectFolder->click();
            QCOMPARE(Dialogs.Kinds(),
                     std::vector<TDialogCall::TKind>{TDialogCall::BrowseForFolder});
            QCOMPARE(Dialogs.Calls[0].Title, std::string("Select Image Source Folder"));
            QCOMPARE(Dlg->Folder(), Second.Path());
            QCOMPARE(Dlg->ListView1->topLevelItemCount(), 2);
            // The new folder's pictures are listed in name order, y.png before z.png, with no row
            // selected.
            QCOMPARE(Dlg->ListView1->topLevelItem(0)->text(0), QStringLiteral("y.png"));
            QCOMPARE(SelectedRow(*Dlg), -1);
            Dlg->close();
        }
        {
            // Yes saves, then the chosen folder is listed.
            TRecordingDialogsInUse Dialogs;
            Dialogs.ConfirmAnswers.push_back(true);
            Dialogs.FolderAnswers.push_back(Second.Path());
            auto Dlg = OpenEditor(First.Path());
            ClickRow(Dlg->ListView1, 0);
            TypeInMemo(*Dlg, "yes");
            Dlg->btnSelectFolder->click();
            QCOMPARE(Dialogs.Texts(TDialogCall::Confirm),
                     std::vector<std::string>{"Do you want to save your current modifications ?"});
            QCOMPARE(First.ReadFile("imgdesc.dat").toStdString(), std::string("a.jpg|yes<br>\r\n"));
            QVERIFY(!Dlg->Modified());
            QCOMPARE(Dlg->ListView1->topLevelItemCount(), 2);
            Dlg->close();
        }
        {
            // No, then a chosen folder: the changes are dropped.
            TSandbox Third;
            Third.WriteFile("a.jpg", "x");
            TRecordingDialogsInUse Dialogs;
            Dialogs.ConfirmAnswers.push_back(false);
            Dialogs.FolderAnswers.push_back(Second.Path());
            auto Dlg = OpenEditor(Third.Path());
            ClickRow(Dlg->ListView1, 0);
            TypeInMemo(*Dlg, "no");
            Dlg->btnSelectFolder->click();
            // No drops the typed text: the first folder gets no file, Modified is cleared, and a
            // later OK in the new folder writes nothing there either.
            QVERIFY(!Third.Exists("imgdesc.dat"));
            QVERIFY(!Dlg->Modified());
            QCOMPARE(Dlg->Folder(), Second.Path());
            Dlg->btnOk->click();
            QVERIFY(!Second.Exists("imgdesc.dat"));
        }
        {
            // No, then the browser cancelled: the changes stay, and a later OK saves them.
            TSandbox Third;
            Third.WriteFile("a.jpg", "x");
            TRecordingDialogsInUse Dialogs;
            Dialogs.ConfirmAnswers.push_back(false);
            // nullopt stands for a cancelled folder browser: the folder stays as it was and the
            // unsaved changes with it.
            Dialogs.FolderAnswers.push_back(std::nullopt);
            auto Dlg = OpenEditor(Third.Path());
            ClickRow(Dlg->ListView1, 0);
            TypeInMemo(*Dlg, "kept");
            Dlg->btnSelectFolder->click();
            QCOMPARE(Dialogs.Kinds(), (std::vector<TDialogCall::TKind>{
                                          TDialogCall::Confirm, TDialogCall::BrowseForFolder}));
            QVERIFY(Dlg->Modified());
            QCOMPARE(Dlg->Folder(), Third.Path());
            Dlg->btnOk->click();
            QCOMPARE(Third.ReadFile("imgdesc.dat").toStdString(),
                     std::string("a.jpg|kept<br>\r\n"));
        }
    }

    void wordWrap() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        Box.WriteFile("b.jpg", "x");
        auto Dlg = OpenEditor(Box.Path());

        // Words enough to fill more than one row and less than two.
        QString Paragraph;
        // The paragraph grows a word at a time until the memo, wrapping at its width, shows two
        // rows; at most 100 words are tried.
        for (int I = 0; I < 100 && MemoLines(Dlg->memoDesc).size() < 2; ++I) {
            Paragraph += QStringLiteral("word%1 ").arg(I);
            Dlg->memoDesc->setPlainText(Paragraph);
        }
        // With "end" added the paragraph still fills two wrapped rows, and the two rows joined
        // give back the paragraph, so the wrap breaks only between words.
        Paragraph += QStringLiteral("end");
        Dlg->memoDesc->clear();

        ClickRow(Dlg->ListView1, 0);
        TypeInMemo(*Dlg, Paragraph);
        const std::vector<std::string> Rows = MemoLines(Dlg->memoDesc);
        QCOMPARE(Rows.size(), std::size_t(2));
        // Add Details commits the memo first, so the two wrapped rows become two <br> lines
        // followed by the three detail lines: name, date and size.
        Dlg->btnFileDetails->click(); // commits: three more lines
        const std::string Wrapped = EditorDir->Items(0).FDescription;
        QVERIFY(Wrapped.starts_with(Rows[0] + "<br>" + Rows[1] + "<br>a.jpg<br>"));
        QCOMPARE(QString::fromStdString(Rows[0] + Rows[1]), Paragraph);

        // The same paragraph with word wrap off is one line.
        Dlg->chkboxWordWrap->click();
        QCOMPARE(Dlg->memoDesc->lineWrapMode(), QPlainTextEdit::NoWrap);
        ClickRow(Dlg->ListView1, 1);
        TypeInMemo(*Dlg, Paragraph);
        ClickRow(Dlg->ListView1, 0);
        // With wrap off the same paragraph is one memo line and commits as one <br>-ended line.
        QCOMPARE(EditorDir->Items(1).FDescription, Paragraph.toStdString() + "<br>");
        // Toggling keeps the text.
        Dlg->chkboxWordWrap->click();
        // Turning wrap back on keeps the memo text.
        QCOMPARE(QString::fromStdString(MemoText(*Dlg)).left(6), QStringLiteral("word0 "));
        Dlg->close();
    }

    void descriptionRoundTrip() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        Box.WriteFile("b.jpg", "x");
        Box.WriteFile("imgdesc.dat",
                      "a.jpg|a<br><br>b<br>\r\nb.jpg|first<br>written elsewhere\r\n");
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        QCOMPARE(MemoText(*Dlg), std::string("a\n\nb\n"));
        // Showing a description puts the caret at the start of the memo.
        QCOMPARE(Dlg->memoDesc->textCursor().position(), 0);
        ClickRow(Dlg->ListView1, 1);
        QCOMPARE(MemoText(*Dlg), std::string("first\nwritten elsewhere\n"));
        // A key press at the start and a commit: nothing of either description is lost.
        Dlg->memoDesc->setFocus();
        // Right, Left and Escape leave the text as it was, but Escape marks a change, so both
        // descriptions are committed and written; b.jpg gains only its missing trailing <br>.
        QTest::keyClick(Dlg->memoDesc, Qt::Key_Right);
        QTest::keyClick(Dlg->memoDesc, Qt::Key_Left);
        QTest::keyClick(Dlg->memoDesc, Qt::Key_Escape);
        ClickRow(Dlg->ListView1, 0);
        Dlg->btnOk->click();
        QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(),
                 std::string("a.jpg|a<br><br>b<br>\r\nb.jpg|first<br>written elsewhere<br>\r\n"));
    }

    void pasteAndAddDetails() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("pic.jpg", std::string(512, 'x'));
        QVERIFY(FileSetDate(Box.Path("pic.jpg"), Packed(2010, 5, 4)));
        auto Dlg = OpenEditor(Box.Path());

        // With no row selected Paste and Add Details do nothing, not even in the memo; Copy
        // works.
        Dlg->memoDesc->setPlainText("some text");
        Dlg->memoDesc->selectAll();
        Dlg->btnCopy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("some text"));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        Dlg->btnPaste->click();
        Dlg->btnFileDetails->click();
        QCOMPARE(MemoText(*Dlg), std::string("some text"));
        QVERIFY(!Dlg->Modified());

        // With a row: paste at the caret, commit, mark.
        ClickRow(Dlg->ListView1, 0);
        QCOMPARE(MemoText(*Dlg), std::string());
        // Paste with a row selected inserts the clipboard at the caret, commits it to the row and
        // marks the change.
        Dlg->btnPaste->click();
        QVERIFY(Dlg->Modified());
        QCOMPARE(EditorDir->Items(0).FDescription, std::string("pasted<br>"));

        // Add Details twice appends the three lines twice.
        Dlg->btnFileDetails->click();
        Dlg->btnFileDetails->click();
        // The 512-byte file shows as 0 kB, and its date uses the short date format set in init.
        QCOMPARE(EditorDir->Items(0).FDescription,
                 std::string("pasted<br>pic.jpg<br>04.05.2010<br>0 kB<br>"
                             "pic.jpg<br>04.05.2010<br>0 kB<br>"));
        Dlg->btnOk->click();
        QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(),
                 std::string("pic.jpg|pasted<br>pic.jpg<br>04.05.2010<br>0 kB<br>"
                             "pic.jpg<br>04.05.2010<br>0 kB<br>\r\n"));
    }

    void clickWhereNoRowIs() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.Picture("a.png", 64, 48);
        Box.WriteFile("imgdesc.dat", "a.png|desc<br>\r\n");
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        QCOMPARE(SelectedRow(*Dlg), 0);
        QVERIFY(!PreviewSize(*Dlg).isEmpty());
        ClickNowhere(*Dlg);
        // The selection goes; memo and preview stay as they were.
        QCOMPARE(SelectedRow(*Dlg), -1);
        QCOMPARE(MemoText(*Dlg), std::string("desc\n"));
        QVERIFY(!PreviewSize(*Dlg).isEmpty());
        // Typed text then reaches no entry.
        TypeInMemo(*Dlg, "lost");
        Dlg->btnFileDetails->click();
        Dlg->btnPaste->click();
        Dlg->ListView1->setFocus();
        QCOMPARE(EditorDir->Items(0).FDescription, std::string("desc<br>"));
        // A double click where no row is does nothing.
        ClickNowhere(*Dlg);
        // The double click lands below the rows, so no picture is opened and no dialog is called.
        QTest::mouseDClick(Dlg->ListView1->viewport(), Qt::LeftButton, {},
                           QPoint(10, Dlg->ListView1->viewport()->height() - 3));
        QVERIFY(Dialogs.Calls.empty());
        Dlg->close();
    }

    void openPictureAndHelp() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        auto Dlg = OpenEditor(Box.Path());
        // A double click is a click, then the double click.
        ClickRow(Dlg->ListView1, 0);
        // The double click on the row asks the desktop to open the picture by its name in the
        // editor's folder, and changes nothing in the descriptions.
        QTest::mouseDClick(
            Dlg->ListView1->viewport(), Qt::LeftButton, {},
            Dlg->ListView1->visualItemRect(Dlg->ListView1->topLevelItem(0)).center());
        QCOMPARE(Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::ShellOpen});
        QCOMPARE(Dialogs.Calls[0].Text, std::string("a.jpg"));
        QCOMPARE(Dialogs.Calls[0].Directory, Box.Path());
        QVERIFY(!Dlg->Modified());

        Dialogs.Calls.clear();
        // F1 in the list asks for help by the window's context, 190 as checked in windowLayout;
        // the Help button asks for the SCRIVANE topic by name.
        QTest::keyClick(Dlg->ListView1, Qt::Key_F1);
        Dlg->btnHelp->click();
        QCOMPARE(Dialogs.Kinds(),
                 (std::vector<TDialogCall::TKind>{TDialogCall::Help, TDialogCall::Help}));
        const std::string HelpFile = Application().ProgramFolder() + "lumivar.hlp";
        QCOMPARE(Dialogs.Calls[0].HelpRequest.HelpFile, HelpFile);
        QCOMPARE(Dialogs.Calls[0].HelpRequest.Context, 190);
        QCOMPARE(Dialogs.Calls[1].HelpRequest.HelpFile, HelpFile);
        QCOMPARE(Dialogs.Calls[1].HelpRequest.Topic, std::string("SCRIVANE"));
        Dlg->close();
    }

    void sharedLetterPressesTheFirstButton() {
        // Copy and Cancel share C: Alt+C copies, every time, and never cancels.
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.Picture("a.png", 40, 30);
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        TypeInMemo(*Dlg, QStringLiteral("sunset"));
        for (const char* Clip : {"first", "second"}) {
            // The clipboard is set to something else first, so only a copy made by Alt+C can make
            // it read "sunset" again.
            QApplication::clipboard()->setText(QString::fromUtf8(Clip));
            Dlg->memoDesc->selectAll();
            QTest::keyClick(Dlg->memoDesc, Qt::Key_C, Qt::AltModifier);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QStringLiteral("sunset"),
                                      kHangLimitMs);
            QVERIFY(Dlg->isVisible());
            // Focus stays in the memo after each Alt+C.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Dlg->memoDesc));
        }
        Dlg->close();
    }

    void helpNamesTheControlsAsShown() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        auto Dlg = OpenEditor(Box.Path());
        const QString Text = ShippedTopicText("SCRIVANE");
        QVERIFY(!Text.isEmpty());
        // Every caption shown in the window must appear in the shipped SCRIVANE help topic text.
        for (const QString& Caption : ShownCaptions(Dlg.get())) {
            QVERIFY2(Text.contains(Caption), qPrintable(Caption));
        }
        Dlg->close();
    }

    void controlsNamedInTheTopicAreShownSo() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        auto Dlg = OpenEditor(Box.Path());
        const QStringList Shown = ControlCaptions(Dlg.get());
        const QStringList Named = NamedInTopic("SCRIVANE");
        QVERIFY(!Named.isEmpty());
        // The reverse check: every control the topic names must be among the captions the window
        // shows.
        for (const QString& Name : Named) {
            QVERIFY2(Shown.contains(Name), qPrintable(Name));
        }
        Dlg->close();
    }

    void commandLine() {
        TRecordingDialogsInUse Dialogs;
        {
            // With no folder argument, or an empty one, the editor takes the program's folder.
            TTessivoDlg Dlg(std::vector<std::string>{"Tessivo"});
            QCOMPARE(Dlg.Folder(), Application().ProgramFolder());
        }
        {
            TTessivoDlg Dlg(std::vector<std::string>{"Tessivo", ""});
            QCOMPARE(Dlg.Folder(), Application().ProgramFolder());
        }
        // A folder that does not exist is kept as given and lists nothing, with no box shown.
        auto Dlg = OpenEditor("/no/such/folder");
        QCOMPARE(Dlg->Folder(), std::string("/no/such/folder"));
        QCOMPARE(Dlg->ListView1->topLevelItemCount(), 0);
        QVERIFY(Dialogs.Calls.empty());
        Dlg->close();
    }

    void previewSizes_data() {
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Height");
        QTest::addColumn<QSize>("Shown");
        // The expected sizes keep the aspect ratio within 172 by 127: 640×480 is limited by the
        // height, 127·640/480 = 169.3, shown 169 by 127; 16×16 is enlarged to 127 by 127; 1000×5
        // gives an empty preview.
        QTest::newRow("640 x 480") << 640 << 480 << QSize(169, 127);
        QTest::newRow("16 x 16 enlarged") << 16 << 16 << QSize(127, 127);
        QTest::newRow("1000 x 5 fits to height 0") << 1000 << 5 << QSize(0, 0);
        QTest::newRow("1000 x 6 fits to height 1") << 1000 << 6 << QSize(0, 0);
    }
    void previewSizes() {
        QFETCH(int, Width);
        QFETCH(int, Height);
        QFETCH(QSize, Shown);
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.Picture("big.png", 300, 200);
        Box.Picture("pic.png", Width, Height);
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0); // big.png, so that an empty result below is a cleared preview
        // 300×200 is limited by the width: 172·200/300 = 114.7, shown 172 by 114.
        QCOMPARE(PreviewSize(*Dlg), QSize(172, 114));
        ClickRow(Dlg->ListView1, 1);
        QCOMPARE(PreviewSize(*Dlg), Shown);
        QVERIFY(Dialogs.Calls.empty());
        Dlg->close();
    }

    void previewOfBrokenPictures() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        // A PNG signature followed by junk, and a text file with a picture's name, each still show
        // their descriptions with an empty preview.
        Box.WriteFile("broken.png", "\x89PNG\r\n\x1a\n and then nothing of use");
        Box.WriteFile("text.jpg", "a text file named like a picture");
        Box.WriteFile("imgdesc.dat", "broken.png|still shown<br>\r\ntext.jpg|me too<br>\r\n");
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        QCOMPARE(MemoText(*Dlg), std::string("still shown\n"));
        QVERIFY(Dlg->imgPreview->pixmap().isNull());
        ClickRow(Dlg->ListView1, 1);
        QCOMPARE(MemoText(*Dlg), std::string("me too\n"));
        QVERIFY(Dlg->imgPreview->pixmap().isNull());
        QVERIFY(Dialogs.Calls.empty());
        Dlg->close();
    }

    void previewOfTheSampleCorpus() {
        // Every sample picture, good or damaged, gives a preview that fits the box or none,
        // and never a message.
        TRecordingDialogsInUse Dialogs;
        const QString Root = QString::fromStdString(SampleData());
        // The sample root comes first, then every folder two levels down, then every folder one
        // level down; each is opened in its own editor.
        QStringList Folders{Root};
        for (const QString& Sub : QDir(Root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString& Inner :
                 QDir(Root + "/" + Sub).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                Folders << Root + "/" + Sub + "/" + Inner;
            }
        }
        for (const QString& Sub : QDir(Root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            Folders << Root + "/" + Sub;
        }
        int Pictures = 0;
        int Shown = 0;
        for (const QString& Folder : Folders) {
            auto Dlg = OpenEditor(Folder.toStdString());
            for (int Row = 0; Row < Dlg->ListView1->topLevelItemCount(); ++Row) {
                // Setting the current item and calling ListView1Click directly previews each row
                // without a mouse click.
                Dlg->ListView1->setCurrentItem(Dlg->ListView1->topLevelItem(Row));
                Dlg->ListView1Click();
                const QSize Size = PreviewSize(*Dlg);
                // The row's file name goes into the failure message, so a picture drawn outside
                // 172 by 127 is named.
                QVERIFY2(Size.width() <= 172 && Size.height() <= 127,
                         qPrintable(Dlg->ListView1->topLevelItem(Row)->text(0)));
                ++Pictures;
                Shown += Size.isEmpty() ? 0 : 1;
            }
            Dlg->close();
        }
        // The corpus must list more than 400 pictures and preview more than 300 of them, so an
        // editor that shows nothing cannot pass.
        QVERIFY(Pictures > 400);
        QVERIFY(Shown > 300);
        QVERIFY(Dialogs.Calls.empty());
    }

    void freedMemoryGoesBackOnceAtRestAndNeverBetweenPreviews() {
        // Previews in quick succession (Down pressed again and again, for longer in all than
        // the rest the window waits for) give nothing back between them, so that each one
        // reuses the memory of the one before; once none has followed for a moment the memory
        // goes back, once.
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        constexpr int kPictures = 8;
        for (int I = 0; I < kPictures; ++I) {
            Box.Picture("p" + std::to_string(I) + ".png", 640, 480);
        }
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        // A loaded machine may stall between two presses for longer than the rest: a give-back
        // then is right, so each step asks only that none came sooner than a rest after the
        // press before (timed from before that press, which restarts the wait at its end).
        constexpr qint64 kRestMs = 1000;
        // Each step compares the count of memory give-backs with the count taken just before the
        // previous press.
        std::uint64_t First = FreedMemoryReturns();
        QElapsedTimer SincePress;
        SincePress.start();
        for (int Row = 1; Row < kPictures; ++Row) {
            QTest::qWait(250);
            // The check is made only when less than a rest has passed since the previous press; on
            // a slow machine a give-back after a longer stall is allowed.
            if (SincePress.elapsed() < kRestMs) {
                QCOMPARE(FreedMemoryReturns(), First);
            }
            First = FreedMemoryReturns();
            SincePress.restart();
            QTest::keyClick(Dlg->ListView1, Qt::Key_Down);
            QCOMPARE(SelectedRow(*Dlg), Row);
            // Each Down selects the next row and shows a 640×480 preview at 169 by 127.
            QCOMPARE(PreviewSize(*Dlg), QSize(169, 127));
        }
        // After the last press exactly one give-back follows, and none more within the next 1.5
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(FreedMemoryReturns(), First + 1, kHangLimitMs);
        QTest::qWait(1500);
        QCOMPARE(FreedMemoryReturns(), First + 1);

        // No preview, nothing to give back: a click on the list with "Show Preview" off.
        Dlg->chkboxPreview->click();
        // With Show Preview off a row click decodes nothing, so the count stays the same.
        ClickRow(Dlg->ListView1, 2);
        QTest::qWait(1500);
        QCOMPARE(FreedMemoryReturns(), First + 1);
        QVERIFY(Dialogs.Calls.empty());
        Dlg->close();
    }

    void showPreviewCheckBox() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.Picture("a.png", 640, 480);
        Box.Picture("b.png", 16, 16);
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        QCOMPARE(PreviewSize(*Dlg), QSize(169, 127));

        // Unchecked: the control is hidden and selecting rows decodes nothing.
        Dlg->chkboxPreview->click();
        QVERIFY(Dlg->imgPreview->isHidden());
        // Hiding the control keeps the picture it held; only selecting another row while unchecked
        // empties it.
        QCOMPARE(PreviewSize(*Dlg), QSize(169, 127));
        ClickRow(Dlg->ListView1, 1);
        QVERIFY(Dlg->imgPreview->pixmap().isNull());

        // Checked again with a row selected: that row's picture.
        Dlg->chkboxPreview->click();
        QVERIFY(!Dlg->imgPreview->isHidden());
        // Checking the box again shows the selected row's picture: b.png, 16×16 enlarged to 127 by
        // 127.
        QCOMPARE(PreviewSize(*Dlg), QSize(127, 127));

        // Checked again with no row selected: the control with what it still held.
        Dlg->chkboxPreview->click();
        ClickNowhere(*Dlg);
        Dlg->chkboxPreview->click();
        QVERIFY(!Dlg->imgPreview->isHidden());
        // Rechecked with no row selected, the control shows what it still held, and no new picture
        // is loaded.
        QCOMPARE(PreviewSize(*Dlg), QSize(127, 127));

        // A new load empties the preview.
        Dlg->LoadFolder();
        QVERIFY(Dlg->imgPreview->pixmap().isNull());
        Dlg->close();
    }

    void failedSaveKeepsChanges() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.WriteFile("a.jpg", "x");
        Box.WriteFile("imgdesc.dat", "a.jpg|old<br>\r\n");
        // The read-only imgdesc.dat makes OK's save fail.
        QVERIFY(FileSetAttr(Box.Path("imgdesc.dat"), faReadOnly));
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        TypeInMemo(*Dlg, "new ");
        Dlg->btnOk->click();

        const std::string Path = Box.Path("imgdesc.dat");
        // The failed save shows one warning naming the file's path, keeps the window open and the
        // change marked, and leaves the file as it was.
        QCOMPARE(Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::Warning});
        QVERIFY2(Dialogs.Calls[0].Text.find(Path) != std::string::npos,
                 Dialogs.Calls[0].Text.c_str());
        QVERIFY(Dlg->isVisible());
        QVERIFY(Dlg->Modified());
        QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(), std::string("a.jpg|old<br>\r\n"));

        // Select Folder with Yes after a failed save keeps the folder and the changes.
        Dialogs.Calls.clear();
        Dialogs.ConfirmAnswers.push_back(true);
        Dlg->btnSelectFolder->click();
        // Yes to saving before a folder change fails the same way: the warning comes and the
        // folder browser is never opened, so the same folder and changes stay.
        QCOMPARE(Dialogs.Kinds(),
                 (std::vector<TDialogCall::TKind>{TDialogCall::Confirm, TDialogCall::Warning}));
        QVERIFY(Dlg->Modified());
        QCOMPARE(Dlg->ListView1->topLevelItemCount(), 1);

        // Once the file can be written, OK saves what was typed.
        QVERIFY(FileSetAttr(Box.Path("imgdesc.dat"), 0));
        Dlg->btnOk->click();
        QVERIFY(!Dlg->isVisible());
        // "new " was typed at the caret's start position, so the saved description is "new
        // old<br>".
        QCOMPARE(Box.ReadFile("imgdesc.dat").toStdString(), std::string("a.jpg|new old<br>\r\n"));
    }

    void listingError() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Good, Bad;
        Good.WriteFile("a.jpg", "x");
        Bad.WriteFile("b.jpg", "x");
        // A description file that exists but cannot be opened.
        QVERIFY(QFile::link(QString::fromStdString(Bad.Path("missing-target")),
                            QString::fromStdString(Bad.Path("imgdesc.dat"))));

        auto Dlg = OpenEditor(Good.Path());
        ClickRow(Dlg->ListView1, 0);
        TypeInMemo(*Dlg, "typed");
        Dialogs.ConfirmAnswers.push_back(false);
        Dialogs.FolderAnswers.push_back(Bad.Path());
        Dlg->btnSelectFolder->click();

        // The error reaches the error box; the window has no rows and holds no list.
        QCOMPARE(Dialogs.Kinds(),
                 (std::vector<TDialogCall::TKind>{
                     TDialogCall::Confirm, TDialogCall::BrowseForFolder, TDialogCall::Error}));
        // The error box text holds "Cannot open file"; after it the folder list is gone and the
        // memo and preview are empty, while Modified keeps its earlier value.
        QVERIFY2(Dialogs.Calls[2].Text.find("Cannot open file") != std::string::npos,
                 Dialogs.Calls[2].Text.c_str());
        QVERIFY(!EditorDir);
        QCOMPARE(Dlg->ListView1->topLevelItemCount(), 0);
        QCOMPARE(MemoText(*Dlg), std::string());
        QVERIFY(Dlg->imgPreview->pixmap().isNull());
        QVERIFY(Dlg->Modified()); // kept from before

        // OK with no entries writes nothing and closes.
        Dlg->btnOk->click();
        QVERIFY(!Dlg->isVisible());
        QVERIFY(!Good.Exists("imgdesc.dat"));
        // OK with no list writes nothing: the good folder still has no file, and the link is left
        // as a link that reads as empty.
        QCOMPARE(Bad.ReadFile("imgdesc.dat").toStdString(), std::string());
        QVERIFY(QFileInfo(QString::fromStdString(Bad.Path("imgdesc.dat"))).isSymLink());

        // The next load frees nothing and lists again.
        auto Again = OpenEditor(Good.Path());
        QCOMPARE(Again->ListView1->topLevelItemCount(), 1);
        Again->close();
    }

    void previewIsCentred() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        Box.Picture("portrait.png", 120, 200);
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        const QSize Shown = PreviewSize(*Dlg);
        QCOMPARE(Shown.height(), 127);
        // The drawn picture: the pixels of the control that differ from its corner.
        const QImage Control = Dlg->imgPreview->grab().toImage();
        // The corner pixel is taken as background, so every pixel that differs from it belongs to
        // the drawn picture.
        const QRgb Background = Control.pixel(0, 0);
        QRect Drawn;
        for (int Y = 0; Y < Control.height(); ++Y) {
            for (int X = 0; X < Control.width(); ++X) {
                if (Control.pixel(X, Y) != Background) {
                    Drawn |= QRect(X, Y, 1, 1);
                }
            }
        }
        QCOMPARE(Drawn.size(), Shown);
        // Drawn.right() is inclusive, so 176 - right - 1 is the right margin; left and right
        // margins must differ by at most one pixel, and top and bottom the same within the
        // 131-pixel height.
        QVERIFY(std::abs(Drawn.left() - (176 - Drawn.right() - 1)) <= 1);
        QVERIFY(std::abs(Drawn.top() - (131 - Drawn.bottom() - 1)) <= 1);
        Dlg->close();
    }

    void screenshot() {
        TRecordingDialogsInUse Dialogs;
        TSandbox Box;
        const QString Sample =
            QString::fromStdString(SampleData("libjpeg-turbo-testimages/testorig.jpg"));
        QVERIFY(QFile::copy(Sample, QString::fromStdString(Box.Path("testorig.jpg"))));
        Box.Picture("portrait.png", 120, 200);
        Box.WriteFile("imgdesc.dat",
                      "testorig.jpg|The classic test picture<br>of the JPEG library<br>\r\n");
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 1);
        // Row 1 is testorig.jpg, since the list is in name order after portrait.png.
        QCOMPARE(PreviewSize(*Dlg), QSize(172, 112));
        QVERIFY(SaveScreenshot(*Dlg, QStringLiteral("tessivo")));
        Dlg->close();
    }

    void pngBoxClosesOnceByItsKey_data() {
        QTest::addColumn<int>("Key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void pngBoxClosesOnceByItsKey() {
        // libpng warns once about this picture: one "PNG Error" box for each preview. The
        // key that closes the box must end there: its release reaching the list would
        // make the preview, and the box, again.
        QFETCH(int, Key);
        TSandbox Box;
        QVERIFY(QFile::copy(QString::fromStdString(SampleData("pngsuite/xc1n0g08.png")),
                            QString::fromStdString(Box.Path("warns.png"))));
        SetPngWarningHandler(ShowPngWarning);
        const auto Restore = qScopeGuard([] { SetPngWarningHandler(nullptr); });
        auto Dlg = OpenEditor(Box.Path());
        // Counts the boxes shown; more than three means the key did not end the box, and the mouse
        // then ends each further one so the test does not hang.
        int Boxes = 0;
        QString Title;
        TBoxWatcher Watcher([&](QMessageBox& Shown) {
            Title = Shown.windowTitle();
            if (++Boxes > 3) { // it keeps coming back: end it without a key
                QTest::mouseClick(Shown.buttons().first(), Qt::LeftButton);
                return;
            }
            // The release goes to the box while it is still open, else to the editor's window,
            // where it could reach the list and start another preview.
            QTest::keyPress(Shown.windowHandle(), Qt::Key(Key));
            // The release goes where the window system sends it: to the box while it is
            // open (Space answers on the release), else to the window below.
            QTest::keyRelease(Shown.isVisible() ? Shown.windowHandle() : Dlg->windowHandle(),
                              Qt::Key(Key));
        });
        // A row chosen by the keyboard: the preview follows the key's release.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Dlg->ListView1));
        QTest::keyClick(Dlg->windowHandle(), Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes, 1, kHangLimitMs);
        QCOMPARE(Title, QStringLiteral("PNG Error"));
        // Events still pending are run once more, so a preview started by a stray release would
        // have shown a second box by the next check.
        QCoreApplication::processEvents();
        QCOMPARE(Boxes, 1);
        QCOMPARE(SelectedRow(*Dlg), 0);
        QVERIFY(Dlg->isVisible());
        Dlg->close();
    }

    void openingAPictureLeavesTheWindowUsable() {
        // A desktop that takes its time and fails in the end.
        TStandInOpener Opener(TStandInOpener::kHeld);
        TRecordingDialogsInUse Dialogs;
        Dialogs.ShellOpenByDesktop = true;
        TSandbox Box;
        Box.Picture("a.png", 40, 30);
        Box.Picture("b.png", 40, 30);
        Box.WriteFile("imgdesc.dat", "b.png|second<br>\r\n");
        auto Dlg = OpenEditor(Box.Path());
        ClickRow(Dlg->ListView1, 0);
        QTest::mouseDClick(
            Dlg->ListView1->viewport(), Qt::LeftButton, {},
            Dlg->ListView1->visualItemRect(Dlg->ListView1->topLevelItem(0)).center());
        QTRY_COMPARE_WITH_TIMEOUT(Opener.AskedFor(), QString::fromStdString(Box.Path("a.png")),
                                  kHangLimitMs);
        // While the desktop works, the window takes the next click at once.
        ClickRow(Dlg->ListView1, 1);
        QCOMPARE(MemoText(*Dlg), std::string("second\n"));
        QVERIFY(Dialogs.Texts(TDialogCall::Warning).empty());
        // Its failure, when it comes, names the picture that did not open.
        Opener.Release(TStandInOpener::kNoProgram);
        QTRY_COMPARE_WITH_TIMEOUT(Dialogs.Texts(TDialogCall::Warning).size(), std::size_t(1),
                                  kHangLimitMs);
        const std::string Text = Dialogs.Texts(TDialogCall::Warning).at(0);
        // The warning names the full path of the picture that did not open, after a carriage
        // return.
        QVERIFY2(Text.find("\r" + Box.Path("a.png")) != std::string::npos, Text.c_str());
        QVERIFY(!Dlg->Modified());
        Dlg->close();
    }

private:
    std::string FStartDir;
};

QTEST_MAIN(TTessivoFrmTest)
#include "TessivoFrm_test.moc"
