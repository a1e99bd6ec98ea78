// The dialog service, the default message boxes, and the application object's help,
// error box and form keys.
#include <QtTest>

#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Form.h"
#include "HangLimit.h"
#include "HelpWindow.h"
#include "ModalRun.h"
#include "RecordingDialogs.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Runs Check on the modal box that the next call opens, then presses the button Press.
void OnNextBox(std::function<void(QMessageBox&)> Check, QString Press) {
    // The zero-delay timer fires only once the event loop runs, which is inside the modal loop of
    // the box the caller opens next, so it must be set up before that call; the box is then the
    // active modal widget.
    QTimer::singleShot(0, [Check = std::move(Check), Press] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // On failure QVERIFY returns from this lambda, so Check never sees a null box.
        QVERIFY(Box);
        Check(*Box);
        // Every button whose text equals Press is clicked, mnemonic ampersand included, which ends
        // the box's modal loop.
        for (QAbstractButton* B : Box->buttons()) {
            if (B->text() == Press) {
                B->click();
            }
        }
    });
}

QStringList ButtonTexts(QMessageBox& Box) {
    QStringList Texts;
    for (QAbstractButton* B : Box.buttons()) {
        Texts << B->text();
    }
    // Sorted so the comparison does not depend on the order in which the style lays the buttons
    // out.
    Texts.sort();
    return Texts;
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void qtFilters_data();
    void qtFilters();
    void boxText();
    void warningBox();
    void confirmBox_data();
    void confirmBox();
    void pngErrorBoxIsAWarning();
    void screenlessServiceWritesAndAnswersNo();
    void serviceOverridesNest();
    void recordingAnswersInOrderThenCancels();
    void helpRequestsCarryHelpFile();
    void errorBoxHasApplicationTitle();
    void formKeys();
    void boxBelongsToTheWindowOfTheWork_data();
    void boxBelongsToTheWindowOfTheWork();
    void boxIsWideEnoughForItsTitle_data();
    void boxIsWideEnoughForItsTitle();
    void programFolderFollowsExeName();
};

// A filter is description and pattern pairs split by '|'; each pair becomes the description
// followed by its semicolon-separated patterns, space-separated in parentheses.
void DialogsTest::qtFilters_data() {
    QTest::addColumn<QString>("Filter");
    QTest::addColumn<QStringList>("Qt");
    // Spaces after the semicolons are dropped, and the description's own trailing space does not
    // double before the parenthesis.
    QTest::newRow("picture filter")
        << "All supported files |*.jpg; *.jpeg; *.gif; *.jpe|JPEG images (*.jpg, *.jpeg, "
           "*.jpe)|*.jpg;*.jpeg;*.jpe|GIF images (*.gif)|*.gif"
        << QStringList{"All supported files (*.jpg *.jpeg *.gif *.jpe)",
                       "JPEG images (*.jpg, *.jpeg, *.jpe) (*.jpg *.jpeg *.jpe)",
                       "GIF images (*.gif) (*.gif)"};
    // The pattern *.* turns into *, which also matches names with no point.
    QTest::newRow("all files, also without a point")
        << "All files (*.*)|*.*" << QStringList{"All files (*.*) (*)"};
    QTest::newRow("empty") << "" << QStringList{};
    // A description with no pattern part gives no entry, as an empty filter does.
    QTest::newRow("text without patterns") << "Lonely" << QStringList{};
}

void DialogsTest::qtFilters() {
    QFETCH(QString, Filter);
    QFETCH(QStringList, Qt);
    QStringList Got;
    for (const auto& F : QtFilters(Filter.toStdString())) {
        Got << QString::fromStdString(F);
    }
    QCOMPARE(Got, Qt);
}

void DialogsTest::boxText() {
    QCOMPARE(BoxText("a !\rb.\r\rNote"), std::string("a !\nb.\n\nNote"));
    // A \r\n pair gives one line break, not two, and a lone \r gives one as well.
    QCOMPARE(BoxText("x\r\ny\r"), std::string("x\ny\n"));
}

void DialogsTest::warningBox() {
    OnNextBox(
        [](QMessageBox& Box) {
            QCOMPARE(Box.windowTitle(), QString("Warning"));
            QCOMPARE(Box.text(), QString("First line !\nSecond line."));
            QCOMPARE(Box.icon(), QMessageBox::Warning);
            QCOMPARE(ButtonTexts(Box), QStringList{"OK"});
        },
        "OK");
    // The \r in the text reaches the box as \n, as BoxText converts it.
    DialogService().Warning("First line !\rSecond line.");
    // A file name that looks like markup is shown as it stands.
    OnNextBox([](QMessageBox& Box) { QCOMPARE(Box.textFormat(), Qt::PlainText); }, "OK");
    DialogService().Error("Lumivar", "Cannot open file /pics/<b>x</b>.jpg");
}

void DialogsTest::confirmBox_data() {
    QTest::addColumn<QString>("Press");
    QTest::addColumn<bool>("Yes");
    // Press must carry the mnemonic ampersand, since OnNextBox matches the whole button text.
    QTest::newRow("yes") << "&Yes" << true;
    QTest::newRow("no") << "&No" << false;
}

void DialogsTest::confirmBox() {
    QFETCH(QString, Press);
    QFETCH(bool, Yes);
    OnNextBox(
        [](QMessageBox& Box) {
            QCOMPARE(Box.windowTitle(), QString("Confirm"));
            QCOMPARE(Box.icon(), QMessageBox::Question);
            QCOMPARE(ButtonTexts(Box), (QStringList{"&No", "&Yes"}));
        },
        Press);
    // Confirm is true only when Yes was pressed.
    QCOMPARE(DialogService().Confirm("Overwrite ?"), Yes);
}

// ShowPngWarning takes only the message; the "PNG Error" title and the warning icon come from the
// function itself.
void DialogsTest::pngErrorBoxIsAWarning() {
    OnNextBox(
        [](QMessageBox& Box) {
            QCOMPARE(Box.windowTitle(), QString("PNG Error"));
            QCOMPARE(Box.text(), QString("iCCP: known incorrect sRGB profile"));
            QCOMPARE(Box.icon(), QMessageBox::Warning);
            QCOMPARE(ButtonTexts(Box), QStringList{"OK"});
        },
        "OK");
    ShowPngWarning("iCCP: known incorrect sRGB profile");
    // The application's error box keeps its error icon.
    OnNextBox([](QMessageBox& Box) { QCOMPARE(Box.icon(), QMessageBox::Critical); }, "OK");
    DialogService().Error("Lumivar", "Unknown error");
}

void DialogsTest::screenlessServiceWritesAndAnswersNo() {
    // The unique_ptr closes the temporary file whenever the test returns, also when a check fails
    // early.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> Out(std::tmpfile(), &std::fclose);
    QVERIFY(Out);
    TScreenlessDialogs Screenless(Out.get());
    // For the lifetime of Use, DialogService() returns Screenless, and the calls below reach it
    // instead of a real box.
    TUseDialogService Use(Screenless);
    DialogService().Warning("First line !\rSecond line.\r\rNote.");
    QVERIFY(!DialogService().Confirm("Overwrite ?\r\n"));
    DialogService().Error("Lumivar", "Cannot create file /pics/lvdata/a.jpg");
    ShowPngWarning("iCCP: known incorrect sRGB profile");
    TOpenDialog Open;
    Open.FileName = "before";
    // Without a screen, the open and colour dialogs report cancel and leave their fields as they
    // were.
    QVERIFY(!Open.Execute());
    QCOMPARE(Open.FileName, std::string("before"));
    TColorDialog Color;
    Color.Color = 255;
    QVERIFY(!Color.Execute());
    QCOMPARE(Color.Color, 255);
    QCOMPARE(DialogService().BrowseForFolder("Select"), std::optional<std::string>());
    Application().HelpJump("STEP_1");
    std::optional<bool> Opened;
    DialogService().ShellOpen("index.html", "", [&](bool Value) { Opened = Value; });
    QCOMPARE(Opened, std::optional<bool>(false)); // at once: there is no browser to ask
    // Nothing was shown that anyone would have to close.
    for (const QWidget* W : QApplication::topLevelWidgets()) {
        QVERIFY(!W->isVisible());
    }

    // Rewind first, because the writes left the position at the end of the file.
    std::rewind(Out.get());
    std::string Written;
    for (int C = std::fgetc(Out.get()); C != EOF; C = std::fgetc(Out.get())) {
        Written += static_cast<char>(C);
    }
    // Each box becomes one line "Title: text" with its \r turned into \n; the confirm's trailing
    // \r\n adds no blank line, and the dialogs, folder browse, help jump and shell open write
    // nothing.
    QCOMPARE(Written, std::string("Warning: First line !\nSecond line.\n\nNote.\n"
                                  "Confirm: Overwrite ?\n"
                                  "Lumivar: Cannot create file /pics/lvdata/a.jpg\n"
                                  "PNG Error: iCCP: known incorrect sRGB profile\n"));
}

// Overrides stack: the inner one takes only the calls made while it is in use and the outer one
// those after, and once both go out of scope DialogService() is the original object again.
void DialogsTest::serviceOverridesNest() {
    TDialogService& Default = DialogService();
    {
        TRecordingDialogsInUse Outer;
        {
            TRecordingDialogsInUse Inner;
            DialogService().Warning("inner");
            QCOMPARE(Inner.Texts(TDialogCall::Warning), std::vector<std::string>{"inner"});
        }
        DialogService().Warning("outer");
        QCOMPARE(Outer.Texts(TDialogCall::Warning), std::vector<std::string>{"outer"});
    }
    QCOMPARE(&DialogService(), &Default);
}

// Queued answers are used in order; once a queue is empty, Confirm answers No and Open reports
// cancel, keeping FileName.
void DialogsTest::recordingAnswersInOrderThenCancels() {
    TRecordingDialogsInUse Dialogs;
    Dialogs.ConfirmAnswers = {true, false};
    QVERIFY(DialogService().Confirm("1"));
    QVERIFY(!DialogService().Confirm("2"));
    QVERIFY(!DialogService().Confirm("3")); // nothing queued: No

    TOpenDialog Open;
    Open.InitialDir = "/prog/";
    Open.Filter = "All files (*.*)|*.*";
    Open.FileName = "before";
    Dialogs.FileAnswers = {"/pics/a.jpg"};
    QVERIFY(Open.Execute());
    QCOMPARE(Open.FileName, std::string("/pics/a.jpg"));
    QVERIFY(!Open.Execute());
    QCOMPARE(Open.FileName, std::string("/pics/a.jpg"));
    // The three Confirm calls are Calls[0] to Calls[2], so the first Open run is Calls[3]; it
    // records InitialDir and the FileName as it was before the answer.
    QCOMPARE(Dialogs.Calls[3].Open.InitialDir, std::string("/prog/"));
    QCOMPARE(Dialogs.Calls[3].Open.FileName, std::string("before"));

    TColorDialog Color;
    Dialogs.ColorAnswers = {255};
    QVERIFY(Color.Execute());
    QVERIFY(!Color.Execute());
    QCOMPARE(Color.Color, 255);
    QCOMPARE(Dialogs.Calls.back().Color, 255); // the second run started on the first choice

    // With no folder answer given, the browse returns no folder.
    QCOMPARE(DialogService().BrowseForFolder("Select"), std::optional<std::string>());
}

void DialogsTest::helpRequestsCarryHelpFile() {
    TRecordingDialogsInUse Dialogs;
    Application().SetHelpFile("/prog/lumivar.hlp");
    Application().HelpJump("STEP_4");
    // HelpContext records the number with an empty topic; both requests carry the help file set
    // above.
    Application().HelpContext(180);
    QCOMPARE(Dialogs.Calls.size(), std::size_t(2));
    QCOMPARE(Dialogs.Calls[0].HelpRequest.HelpFile, std::string("/prog/lumivar.hlp"));
    QCOMPARE(Dialogs.Calls[0].HelpRequest.Topic, std::string("STEP_4"));
    QCOMPARE(Dialogs.Calls[1].HelpRequest.Topic, std::string());
    QCOMPARE(Dialogs.Calls[1].HelpRequest.Context, 180);
}

void DialogsTest::errorBoxHasApplicationTitle() {
    TRecordingDialogsInUse Dialogs;
    Application().SetTitle("Lumivar");
    QPushButton Button("&Go");
    bool After = false;
    // OnClick catches the exception thrown by the handler and shows it through the dialog service
    // as an Error titled with the application title; later slots on clicked still run.
    OnClick(&Button, [] { throw std::runtime_error("Unable to write to /x/Settings.ini"); });
    QObject::connect(&Button, &QPushButton::clicked, [&] { After = true; });
    Button.click();
    QVERIFY(After); // the program goes on
    QCOMPARE(Dialogs.Calls.size(), std::size_t(1));
    QCOMPARE(Dialogs.Calls[0].Kind, TDialogCall::Error);
    QCOMPARE(Dialogs.Calls[0].Title, std::string("Lumivar"));
    QCOMPARE(Dialogs.Calls[0].Text, std::string("Unable to write to /x/Settings.ini"));
}

void DialogsTest::formKeys() {
    TRecordingDialogsInUse Dialogs;
    // The form's help context and cancel button decide what F1 and Esc do; F1 becomes one help
    // request carrying that context.
    TForm Form(nullptr, "Advanced Settings", 438, 389);
    Form.SetHelpContext(180);
    auto* Cancel = new QPushButton("&Cancel", &Form);
    int Cancels = 0;
    QObject::connect(Cancel, &QPushButton::clicked, [&] { ++Cancels; });
    Form.SetCancelButton(Cancel);
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form, kHangLimitMs));
    QCOMPARE(Form.size(), QSize(438, 389));
    QCOMPARE(Form.font().pixelSize(), 11);
    QTest::keyClick(&Form, Qt::Key_F1);
    QTest::keyClick(&Form, Qt::Key_Escape);
    QCOMPARE(Cancels, 1);
    QVERIFY(Form.isVisible()); // Esc pressed the button, which closes nothing by itself
    QCOMPARE(Dialogs.Calls.size(), std::size_t(1));
    QCOMPARE(Dialogs.Calls[0].HelpRequest.Context, 180);
}

// The help window is not a work window, so with it active the box still belongs to the form; with
// no form shown there is no owner.
void DialogsTest::boxBelongsToTheWindowOfTheWork_data() {
    QTest::addColumn<QString>("Active");
    QTest::addColumn<QString>("Owner");
    QTest::newRow("the form is active") << "form" << "form";
    QTest::newRow("its help window is active") << "help" << "form";
    QTest::newRow("a modal form over it") << "modal" << "modal";
    QTest::newRow("no form is shown") << "none" << "none";
}

void DialogsTest::boxBelongsToTheWindowOfTheWork() {
    QFETCH(QString, Active);
    QFETCH(QString, Owner);
    TForm Form(nullptr, "Lumivar", 300, 200);
    TForm Modal(&Form, "Advanced Settings", 200, 100);
    THelpWindow Help;
    if (Active != "none") {
        Form.show();
        QVERIFY(QTest::qWaitForWindowActive(&Form, kHangLimitMs));
    }
    if (Active == "help") {
        Help.show();
        QVERIFY(QTest::qWaitForWindowActive(&Help, kHangLimitMs));
    }
    QWidget* Found = nullptr;
    if (Active == "modal") {
        // ShowModal blocks until Modal closes, so WorkWindow is read from a timer that runs inside
        // its loop, which then closes the form to let ShowModal return.
        QTimer::singleShot(0, [&] {
            Found = WorkWindow();
            Modal.close();
        });
        Modal.ShowModal();
    } else {
        Found = WorkWindow();
    }
    QWidget* Expected = Owner == "form" ? &Form : Owner == "modal" ? &Modal : nullptr;
    QCOMPARE(Found, Expected);
    Help.close();
    Form.close();
}

void DialogsTest::boxIsWideEnoughForItsTitle_data() {
    QTest::addColumn<QString>("Title");
    for (const char* Title : {"PNG Error", "Warning", "Confirm", "Lumivar", "Scrivane"}) {
        QTest::newRow(Title) << Title;
    }
}

void DialogsTest::boxIsWideEnoughForItsTitle() {
    // A short text makes a narrow box, and the window manager cuts its title ("PN…ror").
    // Its title bar needs the title in a bold font, with the icon and the buttons beside.
    QFETCH(QString, Title);
    // The timer reads the width inside the box's modal loop, before the click closes the box.
    int Width = 0;
    QTimer::singleShot(0, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(Box);
        Width = Box->width();
        // By the mouse: the rows follow each other faster than two strokes of a key
        // that count as two.
        QTest::mouseClick(Box->buttons().first(), Qt::LeftButton);
    });
    if (Title == "PNG Error") {
        ShowPngWarning("x");
    } else if (Title == "Warning") {
        DialogService().Warning("x");
    } else if (Title == "Confirm") {
        DialogService().Confirm("x");
    } else {
        DialogService().Error(Title.toStdString(), "x");
    }
    // The needed width is the title in the dialog font, bold and at 1.5 times its pixel size, plus
    // 100 for the icon and buttons; with a 12-pixel font the bold size is 12 * 3 / 2 = 18.
    QFont Bold = DialogFont();
    Bold.setBold(true);
    Bold.setPixelSize(Bold.pixelSize() * 3 / 2);
    // The message shows the measured width when the check fails.
    QVERIFY2(Width >= QFontMetrics(Bold).horizontalAdvance(Title) + 100,
             qPrintable(QString::number(Width)));
}

void DialogsTest::programFolderFollowsExeName() {
    // ProgramFolder is the directory of ExeName with its trailing slash, for the default name too.
    QVERIFY(Application().ProgramFolder().ends_with("/"));
    Application().SetExeName("/tmp/sandbox/velaro");
    QCOMPARE(Application().ProgramFolder(), std::string("/tmp/sandbox/"));
    QCOMPARE(Application().ExeName(), std::string("/tmp/sandbox/velaro"));
    // An empty name drops the one set above rather than keeping it.
    Application().SetExeName("");
    QVERIFY(Application().ExeName() != "/tmp/sandbox/velaro");
}

QTEST_MAIN(DialogsTest)
#include "Dialogs_test.moc"
