/*
 * Qt Test checks of TAdvSetDlg. They cover validation of the thumbnail folder name and the
 * empty-thumbnail picture, the copying of control values into eight stored fields on OK, and
 * Cancel and Escape leaving those fields alone. Also covered are the slide-show delay box, the
 * picture browser, help requests, focus, tab order, layout and the about box. init builds a
 * sandbox with a dummy picture and a subfolder, installs TRecordingDialogsInUse so that warnings,
 * file dialogs and help requests are recorded, creates the dialog and loads defaults. cleanup
 * destroys these in reverse order and checks that AdvSetDlg is cleared and no window is left
 * visible.
 */
#include "AdvsetFrm.h"

#include "AboutBoxFrm.h"
#include "Application.h"
#include "FileSystem.h"
#include "HangLimit.h"
#include "RecordingDialogs.h"
#include "Screenshots.h"
#include "TextFit.h"
#include "Typing.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

std::string S(const QString& Text) {
    return Text.toStdString();
}

} // namespace

class AdvsetFrmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FSandbox;
    std::unique_ptr<TRecordingDialogsInUse> FDialogs;
    std::unique_ptr<TAdvSetDlg> FDlg;
    std::string FPicture; // an existing substitute picture in the sandbox

    // Absolute path of a name inside the sandbox, as a std::string.
    std::string InSandbox(const char* Name) const { return S(FSandbox->filePath(Name)); }

    // Controls and stored fields both hold the values a page-6 load gives by default.
    void LoadDefaults() {
        // Each setter writes both the control and the stored field, which is why this can bring
        // the two back in step after a cancel.
        FDlg->SetThumbDirectory("lvdata");
        FDlg->SetEraseExistingFiles(cbChecked);
        FDlg->SetEmptyThumbnail(FPicture);
        FDlg->SetSlideShow(cbUnchecked);
        FDlg->SetSlideShowDelay(15);
        FDlg->SetPreviousText("&lt- Back");
        FDlg->SetNextText("Next -&gt");
        FDlg->SetIndexText("Index");
    }

    // Snapshot of the eight stored fields as text, with check-box states as their numbers
    // (cbChecked gives "1", cbGrayed "2"), so one comparison shows whether anything was stored.
    std::vector<std::string> StoredFields() const {
        return {FDlg->FThumbDirectory,
                std::to_string(FDlg->FEraseExistingFiles),
                FDlg->FEmptyThumbnail,
                std::to_string(FDlg->FSlideShow),
                std::to_string(FDlg->FSlideShowDelay),
                FDlg->FPreviousText,
                FDlg->FNextText,
                FDlg->FIndexText};
    }

    // Opens the dialog without blocking, as the modal showing would, and makes it active.
    void Open() {
        FDlg->open();
        FDlg->activateWindow();
        // Keyboard tests need the dialog to be the active window, and the wait is bounded by
        // kHangLimitMs.
        QVERIFY(QTest::qWaitForWindowActive(FDlg.get(), kHangLimitMs));
    }

private slots:
    void init() {
        FSandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(FSandbox->isValid());
        FPicture = InSandbox("default.jpg");
        QFile F(QString::fromStdString(FPicture));
        QVERIFY(F.open(QIODevice::WriteOnly));
        F.write("not really a picture; only its existence counts here");
        F.close();
        // Serves both as a current directory without default.jpg and as a picture path that names
        // a folder.
        QVERIFY(QDir(FSandbox->path()).mkdir(QStringLiteral("afolder")));
        FDialogs = std::make_unique<TRecordingDialogsInUse>();
        // Constructing the dialog makes AdvSetDlg point at it.
        FDlg = std::make_unique<TAdvSetDlg>(nullptr);
        LoadDefaults();
    }

    void cleanup() {
        // The dialog goes first, and AdvSetDlg must be null once it is destroyed.
        FDlg.reset();
        FDialogs.reset();
        FSandbox.reset();
        QVERIFY(AdvSetDlg == nullptr);
        for (QWidget* W : QApplication::topLevelWidgets()) {
            QVERIFY2(!W->isVisible(), W->metaObject()->className());
        }
    }

    void formVariableNamesTheFirstInstance() {
        QCOMPARE(AdvSetDlg, FDlg.get());
        // A second instance leaves AdvSetDlg pointing at the first.
        TAdvSetDlg Second(nullptr);
        QCOMPARE(AdvSetDlg, FDlg.get());
    }

    void validateSettings_data() {
        QTest::addColumn<QString>("ThumbDirectory");
        QTest::addColumn<QString>("EmptyThumbnail"); // "@" stands for the sandbox folder
        QTest::addColumn<QStringList>("Warnings");

        const QString Bad = kBadThumbDirectoryText;
        const QString Empty = kEmptyThumbDirectoryText;
        const QString Dots = kDotsThumbDirectoryText;
        const QString Missing = kMissingEmptyThumbnailText;

        // The name check gives at most one warning (bad characters, empty, or only dots and
        // blanks), and the picture check may add a second, always after it. A name made only of
        // blanks counts as dots, while ..thumbs. passes.
        QTest::newRow("all good") << "lvdata"
                                  << "@/default.jpg" << QStringList{};
        QTest::newRow("slash and empty picture: both, name first")
            << "a/b"
            << "" << QStringList{Bad, Missing};
        QTest::newRow("colon") << "my:dir"
                               << "@/default.jpg" << QStringList{Bad};
        QTest::newRow("empty name, only its own warning") << ""
                                                          << "@/default.jpg" << QStringList{Empty};
        QTest::newRow("empty name and missing picture")
            << ""
            << "@/none.jpg" << QStringList{Empty, Missing};
        QTest::newRow("dot") << "."
                             << "@/default.jpg" << QStringList{Dots};
        QTest::newRow("dot dot") << ".."
                                 << "@/default.jpg" << QStringList{Dots};
        QTest::newRow("dots and blanks") << " . . "
                                         << "@/default.jpg" << QStringList{Dots};
        QTest::newRow("blanks") << "   "
                                << "@/default.jpg" << QStringList{Dots};
        QTest::newRow("dots in a real name") << "..thumbs."
                                             << "@/default.jpg" << QStringList{};
        QTest::newRow("letters of the allowed six") << "bilder åäö"
                                                    << "@/default.jpg" << QStringList{};
        // A folder is not accepted as the picture. A wildcard passes when it matches an existing
        // file, with case ignored, since DEF*.jp? finds default.jpg.
        QTest::newRow("picture is a folder") << "lvdata"
                                             << "@/afolder" << QStringList{Missing};
        QTest::newRow("picture by wildcard") << "lvdata"
                                             << "@/DEF*.jp?" << QStringList{};
        QTest::newRow("wildcard finds nothing") << "lvdata"
                                                << "@/*.png" << QStringList{Missing};
    }

    void validateSettings() {
        QFETCH(QString, ThumbDirectory);
        QFETCH(QString, EmptyThumbnail);
        QFETCH(QStringList, Warnings);
        // Each '@' becomes the sandbox path, giving absolute picture paths.
        EmptyThumbnail.replace(QLatin1Char('@'), FSandbox->path());
        const auto Stored = StoredFields();
        FDlg->editThumbDirectory->setText(ThumbDirectory);
        FDlg->editEmptyThumbnail->setText(EmptyThumbnail);

        // ValidateSettings returns true exactly when no warning is expected, shows each warning as
        // a separate box and leaves the stored fields alone.
        QCOMPARE(FDlg->ValidateSettings(), Warnings.isEmpty());

        QStringList Shown;
        for (const auto& T : FDialogs->Texts(TDialogCall::Warning)) {
            Shown << QString::fromStdString(T);
        }
        QCOMPARE(Shown, Warnings);
        // Matching the count against the warnings also shows that no other kind of dialog was
        // raised.
        QCOMPARE(FDialogs->Calls.size(), size_t(Warnings.size()));
        QVERIFY(StoredFields() == Stored);
    }

    void relativePictureResolvesAgainstTheCurrentDirectory() {
        const std::string Previous = GetCurrentDir();
        FDlg->editEmptyThumbnail->setText(QStringLiteral("default.jpg"));
        // From a folder without that file (not the one the test was started in, which
        // may hold one) the check fails.
        QVERIFY(SetCurrentDir(InSandbox("afolder")));
        // Run from afolder, where default.jpg does not exist, so the result depends on resolving
        // the name against the current directory.
        const bool PassedElsewhere = FDlg->ValidateSettings();
        QVERIFY(SetCurrentDir(S(FSandbox->path())));
        // Drops the warning from the first attempt so that the second can be shown to raise none.
        FDialogs->Calls.clear();
        const bool Passed = FDlg->ValidateSettings();
        // Restored before the checks, so a failing QVERIFY cannot leave the process inside the
        // sandbox.
        SetCurrentDir(Previous);
        QVERIFY(!PassedElsewhere);
        QVERIFY(Passed);
        QVERIFY(FDialogs->Calls.empty());
    }

    void warningTextsAsShown() {
        // The texts of the boxes themselves, CR included, not the program's constants.
        FDlg->editThumbDirectory->setText(QStringLiteral("a/b"));
        FDlg->editEmptyThumbnail->clear();
        QVERIFY(!FDlg->ValidateSettings());
        FDlg->editThumbDirectory->clear();
        // The second call still checks the picture after the empty-name warning, which gives four
        // boxes in all.
        QVERIFY(!FDlg->ValidateSettings());
        QCOMPARE(FDialogs->Texts(TDialogCall::Warning),
                 (std::vector<std::string>{
                     "Thumbnail directory name contains characters which are not suggested !\r"
                     "Please enter correct name without special characters before continue.",
                     "Selected image for alternative thumbnail source does not exist !\r"
                     "Please select correct source image before continue.",
                     "Thumbnail directory cannot be left empty !\r"
                     "Please enter thumbnail directory before continue.",
                     "Selected image for alternative thumbnail source does not exist !\r"
                     "Please select correct source image before continue."}));
    }

    void okWithBadInputStaysOpenAndStoresNothing() {
        Open();
        const auto Stored = StoredFields();
        FDlg->editThumbDirectory->setText(QStringLiteral("a/b"));
        FDlg->editEmptyThumbnail->clear();
        // Changing editNext as well shows that a failed OK stores none of the fields, not only the
        // two that failed.
        FDlg->editNext->setText(QStringLiteral("onward"));
        QTest::mouseClick(FDlg->btnOK, Qt::LeftButton);
        QVERIFY(FDlg->isVisible());
        QCOMPARE(FDialogs->Texts(TDialogCall::Warning),
                 (std::vector<std::string>{kBadThumbDirectoryText, kMissingEmptyThumbnailText}));
        QVERIFY(StoredFields() == Stored);
        FDlg->reject();
    }

    void okWithGoodInputStoresAllEightAndCloses() {
        Open();
        FDlg->editThumbDirectory->setText(QStringLiteral("thumbs"));
        // Grayed is stored as 2, the delay is entered by typing keys, and blanks around the
        // navigation text are kept as typed.
        FDlg->chkboxEraseExistingFiles->SetState(cbGrayed);
        FDlg->editEmptyThumbnail->setText(QString::fromStdString(FPicture));
        FDlg->chkboxSlideShow->SetState(cbChecked);
        TypeOver(*FDlg->seditSlideDelay, "42");
        FDlg->editPrevious->setText(QStringLiteral("  prev "));
        FDlg->editNext->setText(QStringLiteral("next"));
        FDlg->editIndex->setText(QStringLiteral("up"));
        QTest::mouseClick(FDlg->btnOK, Qt::LeftButton);
        QVERIFY(!FDlg->isVisible());
        QCOMPARE(FDlg->result(), int(QDialog::Accepted));
        QVERIFY(FDialogs->Calls.empty());
        QVERIFY(StoredFields() == (std::vector<std::string>{"thumbs", "2", FPicture, "1", "42",
                                                            "  prev ", "next", "up"}));
    }

    void delayThatIsNoNumberStoresTheMinimum() {
        Open();
        FDlg->chkboxSlideShow->SetState(cbChecked); // the delay can be typed only then
        // A lone plus sign is not a number, so storing falls back to the box's minimum of 1.
        TypeOver(*FDlg->seditSlideDelay, "+");
        FDlg->StoreSettings();
        QCOMPARE(FDlg->FSlideShowDelay, 1);
        FDlg->reject();
    }

    void cancelKeepsStoredFieldsAndTheTypedText() {
        Open();
        const auto Stored = StoredFields();
        // Cancel raises no warning even with an invalid name, since no check runs.
        FDlg->editThumbDirectory->setText(QStringLiteral("bad|name"));
        FDlg->chkboxSlideShow->SetState(cbChecked);
        QTest::mouseClick(FDlg->btnCancel, Qt::LeftButton);
        QVERIFY(!FDlg->isVisible());
        QVERIFY(StoredFields() == Stored);
        QVERIFY(FDialogs->Calls.empty());

        // The next opening shows what was typed, and the check (also page 6's) keeps failing.
        Open();
        QCOMPARE(FDlg->editThumbDirectory->text(), QStringLiteral("bad|name"));
        QVERIFY(FDlg->chkboxSlideShow->Checked());
        QVERIFY(!FDlg->ValidateSettings());
        QCOMPARE(FDialogs->Texts(TDialogCall::Warning),
                 std::vector<std::string>{kBadThumbDirectoryText});
        FDlg->reject();

        // A page-6 load puts controls and fields back in step.
        LoadDefaults();
        QCOMPARE(FDlg->editThumbDirectory->text(), QStringLiteral("lvdata"));
        QVERIFY(!FDlg->chkboxSlideShow->Checked());
    }

    void escapeAndCloseBoxActLikeCancel() {
        Open();
        const auto Stored = StoredFields();
        FDlg->editIndex->setText(QStringLiteral("changed"));
        QTest::keyClick(FDlg.get(), Qt::Key_Escape);
        QVERIFY(!FDlg->isVisible());
        Open();
        FDlg->close();
        QVERIFY(!FDlg->isVisible());
        QVERIFY(StoredFields() == Stored);
        QCOMPARE(FDlg->editIndex->text(), QStringLiteral("changed"));
    }

    void delayOutsideTheRangeStaysInTheFieldUntilOk() {
        // The setter stores out-of-range values unchanged, while the spin box clamps what it
        // shows: 0 shows as 1 and 123456 as 10000. OK then stores the clamped 1.
        FDlg->SetSlideShowDelay(0);
        QCOMPARE(FDlg->FSlideShowDelay, 0);
        QCOMPARE(FDlg->seditSlideDelay->Text(), std::string("1"));
        FDlg->SetSlideShowDelay(123456);
        QCOMPARE(FDlg->FSlideShowDelay, 123456);
        QCOMPARE(FDlg->seditSlideDelay->Value(), 10000);
        FDlg->SetSlideShowDelay(0);
        Open();
        QTest::mouseClick(FDlg->btnOK, Qt::LeftButton);
        QCOMPARE(FDlg->FSlideShowDelay, 1);
    }

    void setterStatesIncludingGrayed() {
        FDlg->SetEraseExistingFiles(cbGrayed);
        QCOMPARE(FDlg->FEraseExistingFiles, cbGrayed);
        QCOMPARE(FDlg->chkboxEraseExistingFiles->checkState(), Qt::PartiallyChecked);

        FDlg->SetSlideShow(cbChecked);
        QVERIFY(FDlg->seditSlideDelay->isEnabled());
        FDlg->SetSlideShow(cbGrayed);
        QCOMPARE(FDlg->FSlideShow, cbGrayed);
        QVERIFY(!FDlg->seditSlideDelay->isEnabled());
        // Setting the state the box already has changes nothing, but the setter still
        // applies the enabling rule.
        FDlg->seditSlideDelay->setEnabled(true);
        FDlg->SetSlideShow(cbGrayed);
        QVERIFY(!FDlg->seditSlideDelay->isEnabled());
    }

    void slideShowClickEnablesTheDelayOnlyAndKeepsItsValue() {
        Open();
        FDlg->SetSlideShow(cbChecked);
        FDlg->SetSlideShowDelay(30);
        // Clicking the checked box unchecks it and disables the delay box, whose value of 30 is
        // kept.
        QTest::mouseClick(FDlg->chkboxSlideShow, Qt::LeftButton);
        QVERIFY(!FDlg->chkboxSlideShow->Checked());
        QVERIFY(!FDlg->seditSlideDelay->isEnabled());
        QCOMPARE(FDlg->seditSlideDelay->Value(), 30);
        QCOMPARE(FDlg->FSlideShow, cbChecked); // the stored field waits for OK
        QTest::mouseClick(FDlg->btnOK, Qt::LeftButton);
        QCOMPARE(FDlg->FSlideShow, cbUnchecked);
        QCOMPARE(FDlg->FSlideShowDelay, 30);
    }

    void browseOffersPicturesFromTheProgramFolder() {
        // The first browse answers with chosen.bmp, the second with a cancel.
        FDialogs->FileAnswers = {InSandbox("chosen.bmp"), std::nullopt};
        const std::string Stored = FDlg->FEmptyThumbnail;
        QTest::mouseClick(FDlg->btnBrowseEmptyThumbnail, Qt::LeftButton);
        QCOMPARE(FDlg->editEmptyThumbnail->text(),
                 FSandbox->filePath(QStringLiteral("chosen.bmp")));
        // Browsing fills only the edit box; the stored field changes on OK.
        QCOMPARE(FDlg->FEmptyThumbnail, Stored);

        QCOMPARE(FDialogs->Calls.size(), size_t(1));
        const TOpenDialog& Asked = FDialogs->Calls[0].Open;
        // The file dialog starts in the program folder, as a picture dialog, with the first filter
        // selected.
        QCOMPARE(Asked.InitialDir, Application().ProgramFolder());
        QCOMPARE(Asked.Filter,
                 std::string("All supported files |*.jpg; *.jpeg; *.bmp; *.gif; *.jpe|"
                             "JPEG images (*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|"
                             "Bitmap images (*.bmp)|*.bmp|GIF images (*.gif)|*.gif"));
        QVERIFY(Asked.Picture);
        QCOMPARE(Asked.FilterIndex, 1);
        // In Qt's form the four choices read as the user sees them.
        QCOMPARE(QtFilters(Asked.Filter),
                 (std::vector<std::string>{
                     "All supported files (*.jpg *.jpeg *.bmp *.gif *.jpe)",
                     "JPEG images (*.jpg, *.jpeg, *.jpe) (*.jpg *.jpeg *.jpe)",
                     "Bitmap images (*.bmp) (*.bmp)", "GIF images (*.gif) (*.gif)"}));

        // The choice of filter made last is kept; a cancelled dialog changes nothing.
        FDlg->OpenPictureDialog1.FilterIndex = 3;
        QTest::mouseClick(FDlg->btnBrowseEmptyThumbnail, Qt::LeftButton);
        QCOMPARE(FDialogs->Calls.back().Open.FilterIndex, 3);
        QCOMPARE(FDlg->editEmptyThumbnail->text(),
                 FSandbox->filePath(QStringLiteral("chosen.bmp")));
    }

    void helpByTopicAndF1ByContext() {
        // The help button asks by topic. F1 asks by context: on btnOK it gives the form's 180, and
        // on btnHelp it gives 97.
        Application().SetHelpFile("/opt/lv/lumivar.hlp");
        Open();
        QTest::mouseClick(FDlg->btnHelp, Qt::LeftButton);
        FDlg->btnOK->setFocus();
        QTest::keyClick(FDlg->btnOK, Qt::Key_F1);
        FDlg->btnHelp->setFocus();
        QTest::keyClick(FDlg->btnHelp, Qt::Key_F1);
        FDlg->reject();

        QCOMPARE(FDialogs->Calls.size(), size_t(3));
        for (const TDialogCall& Call : FDialogs->Calls) {
            QCOMPARE(Call.Kind, TDialogCall::Help);
            QCOMPARE(Call.HelpRequest.HelpFile, std::string("/opt/lv/lumivar.hlp"));
        }
        QCOMPARE(FDialogs->Calls[0].HelpRequest.Topic, std::string("ADVANCED_SETTINGS"));
        QCOMPARE(FDialogs->Calls[1].HelpRequest.Topic, std::string());
        QCOMPARE(FDialogs->Calls[1].HelpRequest.Context, 180);
        QCOMPARE(FDialogs->Calls[2].HelpRequest.Context, 97);
    }

    void opensWithOkFocusedAndEnterPressesIt() {
        Open();
        // OK has the focus on opening, and Return in an edit box presses it, which accepts the
        // dialog.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FDlg->btnOK));
        FDlg->editThumbDirectory->setFocus();
        QTest::keyClick(FDlg->editThumbDirectory, Qt::Key_Return);
        QVERIFY(!FDlg->isVisible());
        QCOMPARE(FDlg->result(), int(QDialog::Accepted));
    }

    void tabOrderRunsThroughTheGroupsThenTheButtons() {
        // With slide show checked, the delay box is enabled and so takes part in the tab order.
        FDlg->SetSlideShow(cbChecked);
        Open();
        const std::vector<QWidget*> Expected = {FDlg->editThumbDirectory,
                                                FDlg->chkboxEraseExistingFiles,
                                                FDlg->editEmptyThumbnail,
                                                FDlg->btnBrowseEmptyThumbnail,
                                                FDlg->editPrevious,
                                                FDlg->editNext,
                                                FDlg->editIndex,
                                                FDlg->chkboxSlideShow,
                                                FDlg->seditSlideDelay,
                                                FDlg->btnOK,
                                                FDlg->btnCancel,
                                                FDlg->btnAbout,
                                                FDlg->btnHelp};
        FDlg->editThumbDirectory->setFocus();
        std::vector<QWidget*> Seen = {QApplication::focusWidget()};
        // Tabs from the first edit box through all thirteen controls, recording where the focus
        // lands each time.
        for (size_t I = 1; I < Expected.size(); ++I) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Seen.push_back(QApplication::focusWidget());
        }
        FDlg->reject();
        QVERIFY(Seen == Expected);
    }

    void formAndControlsAsLaidOut() {
        QCOMPARE(FDlg->Caption(), std::string("Advanced Settings"));
        QCOMPARE(FDlg->size(), QSize(438, 389));
        QCOMPARE(FDlg->HelpContext(), 180);
        QCOMPARE(FDlg->seditSlideDelay->MinValue(), 1);
        QCOMPARE(FDlg->seditSlideDelay->MaxValue(), 10000);
        QVERIFY(FDlg->btnOK->isDefault());
        // The button column stands right of the groups, in the order OK, Cancel, About, Help.
        const int GroupsRight = FDlg->grpBoxThumbnailDirectory->geometry().right();
        // Top starts below every y, so the first button passes and each later one must lie lower.
        int Top = -1;
        for (QPushButton* B : {FDlg->btnOK, FDlg->btnCancel, FDlg->btnAbout, FDlg->btnHelp}) {
            QVERIFY(B->x() > GroupsRight);
            QVERIFY(B->y() > Top);
            Top = B->y();
        }
        QVERIFY(FDlg->grpBoxThumbnailDirectory->y() < FDlg->grpboxNavText->y());
        QVERIFY(FDlg->grpboxNavText->y() < FDlg->grpSlideShow->y());
        // The last group must end inside the 389-pixel-high form.
        QVERIFY(FDlg->grpSlideShow->geometry().bottom() < 389);
    }

    void screenshotShowsEveryTextWhole() {
        // A long picture path and an enabled delay box fill the controls before the screenshot and
        // the clipping check.
        FDlg->SetEmptyThumbnail("/usr/local/lib/lumivar/default.jpg");
        FDlg->SetSlideShow(cbChecked);
        Open();
        QVERIFY(SaveScreenshot(*FDlg, QStringLiteral("advanced_settings")));
        const QStringList Clipped = textfit::ClippedTexts(FDlg.get());
        QVERIFY2(Clipped.isEmpty(), qPrintable(Clipped.join(QStringLiteral("; "))));
        FDlg->reject();
    }

    void aboutMakesAFreshBoxEachTime() {
        Open();
        QStringList Versions;
        for (int Round = 0; Round < 2; ++Round) {
            // Runs inside the about box's modal loop and reads the version before pressing OK. Any
            // other modal dialog is rejected so that the loop still ends.
            QTimer::singleShot(0, [&] {
                auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                auto* About = dynamic_cast<TAboutBox*>(Box);
                if (!About) {
                    if (Box) {
                        Box->reject();
                    }
                    return;
                }
                Versions << About->Version->text();
                About->OKButton->click();
            });
            QTest::mouseClick(FDlg->btnAbout, Qt::LeftButton);
            // The box is no QObject of its own class (no Q_OBJECT), so it is told from the
            // dialog's other children by its C++ type.
            const QList<QDialog*> Dialogs = FDlg->findChildren<QDialog*>();
            // No TAboutBox is left among the dialog's children after a round, so each click builds
            // a new box that is gone once it closes.
            QVERIFY(std::none_of(Dialogs.begin(), Dialogs.end(), [](QDialog* Dialog) {
                return dynamic_cast<TAboutBox*>(Dialog) != nullptr;
            }));
        }
        FDlg->reject();
        // Both rounds show the same version text, set each time the box is shown.
        QCOMPARE(Versions, (QStringList{QStringLiteral("Version 2.0  build 130301"),
                                        QStringLiteral("Version 2.0  build 130301")}));
    }
};

QTEST_MAIN(AdvsetFrmTest)
#include "AdvsetFrm_test.moc"
