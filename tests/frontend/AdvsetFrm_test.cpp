#include "AdvsetFrm.h"

#include "AboutBoxFrm.h"
#include "Application.h"
#include "FileSystem.h"
#include "RecordingDialogs.h"
#include "Screenshots.h"
#include "TextFit.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

std::string S(const QString& Text) {
    return Text.toStdString();
}

} // namespace

class AdvsetFrmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Sandbox;
    std::unique_ptr<TRecordingDialogsInUse> Dialogs;
    std::unique_ptr<TAdvSetDlg> Dlg;
    std::string Picture; // an existing substitute picture in the sandbox

    std::string InSandbox(const char* Name) const { return S(Sandbox->filePath(Name)); }

    // Controls and stored fields both hold the values a page-6 load gives by default.
    void LoadDefaults() {
        Dlg->SetThumbDirectory("lvdata");
        Dlg->SetEraseExistingFiles(cbChecked);
        Dlg->SetEmptyThumbnail(Picture);
        Dlg->SetSlideShow(cbUnchecked);
        Dlg->SetSlideShowDelay(15);
        Dlg->SetPreviousText("&lt- Back");
        Dlg->SetNextText("Next -&gt");
        Dlg->SetIndexText("Index");
    }

    std::vector<std::string> StoredFields() const {
        return {Dlg->FThumbDirectory,
                std::to_string(Dlg->FEraseExistingFiles),
                Dlg->FEmptyThumbnail,
                std::to_string(Dlg->FSlideShow),
                std::to_string(Dlg->FSlideShowDelay),
                Dlg->FPreviousText,
                Dlg->FNextText,
                Dlg->FIndexText};
    }

    // Opens the dialog without blocking, as the modal showing would, and makes it active.
    void Open() {
        Dlg->open();
        QApplication::setActiveWindow(Dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
    }

private slots:
    void init() {
        Sandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(Sandbox->isValid());
        Picture = InSandbox("default.jpg");
        QFile F(QString::fromStdString(Picture));
        QVERIFY(F.open(QIODevice::WriteOnly));
        F.write("not really a picture; only its existence counts here");
        F.close();
        QVERIFY(QDir(Sandbox->path()).mkdir(QStringLiteral("afolder")));
        Dialogs = std::make_unique<TRecordingDialogsInUse>();
        Dlg = std::make_unique<TAdvSetDlg>(nullptr);
        LoadDefaults();
    }

    void cleanup() {
        Dlg.reset();
        Dialogs.reset();
        Sandbox.reset();
        QVERIFY(AdvSetDlg == nullptr);
        for (QWidget* W : QApplication::topLevelWidgets())
            QVERIFY2(!W->isVisible(), W->metaObject()->className());
    }

    void formVariableNamesTheFirstInstance() {
        QCOMPARE(AdvSetDlg, Dlg.get());
        TAdvSetDlg Second(nullptr);
        QCOMPARE(AdvSetDlg, Dlg.get());
    }

    void validateSettings_data() {
        QTest::addColumn<QString>("thumbDirectory");
        QTest::addColumn<QString>("emptyThumbnail"); // "@" stands for the sandbox folder
        QTest::addColumn<QStringList>("warnings");

        const QString Bad = kBadThumbDirectoryText;
        const QString Empty = kEmptyThumbDirectoryText;
        const QString Dots = kDotsThumbDirectoryText;
        const QString Missing = kMissingEmptyThumbnailText;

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
        QTest::newRow("picture is a folder") << "lvdata"
                                             << "@/afolder" << QStringList{Missing};
        QTest::newRow("picture by wildcard") << "lvdata"
                                             << "@/DEF*.jp?" << QStringList{};
        QTest::newRow("wildcard finds nothing") << "lvdata"
                                                << "@/*.png" << QStringList{Missing};
    }

    void validateSettings() {
        QFETCH(QString, thumbDirectory);
        QFETCH(QString, emptyThumbnail);
        QFETCH(QStringList, warnings);
        emptyThumbnail.replace(QLatin1Char('@'), Sandbox->path());
        const auto Stored = StoredFields();
        Dlg->editThumbDirectory->setText(thumbDirectory);
        Dlg->editEmptyThumbnail->setText(emptyThumbnail);

        QCOMPARE(Dlg->ValidateSettings(), warnings.isEmpty());

        QStringList Shown;
        for (const auto& T : Dialogs->Texts(TDialogCall::Warning))
            Shown << QString::fromStdString(T);
        QCOMPARE(Shown, warnings);
        QCOMPARE(Dialogs->Calls.size(), size_t(warnings.size()));
        QVERIFY(StoredFields() == Stored);
    }

    void relativePictureResolvesAgainstTheCurrentDirectory() {
        const std::string Previous = GetCurrentDir();
        Dlg->editEmptyThumbnail->setText(QStringLiteral("default.jpg"));
        // From a folder without that file (not the one the test was started in, which
        // may hold one) the check fails.
        QVERIFY(SetCurrentDir(InSandbox("afolder")));
        const bool PassedElsewhere = Dlg->ValidateSettings();
        QVERIFY(SetCurrentDir(S(Sandbox->path())));
        Dialogs->Calls.clear();
        const bool Passed = Dlg->ValidateSettings();
        SetCurrentDir(Previous);
        QVERIFY(!PassedElsewhere);
        QVERIFY(Passed);
        QVERIFY(Dialogs->Calls.empty());
    }

    void warningTextsAsShown() {
        // The texts of the boxes themselves, CR included, not the program's constants.
        Dlg->editThumbDirectory->setText(QStringLiteral("a/b"));
        Dlg->editEmptyThumbnail->clear();
        QVERIFY(!Dlg->ValidateSettings());
        Dlg->editThumbDirectory->clear();
        QVERIFY(!Dlg->ValidateSettings());
        QCOMPARE(Dialogs->Texts(TDialogCall::Warning),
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
        Dlg->editThumbDirectory->setText(QStringLiteral("a/b"));
        Dlg->editEmptyThumbnail->clear();
        Dlg->editNext->setText(QStringLiteral("onward"));
        QTest::mouseClick(Dlg->btnOK, Qt::LeftButton);
        QVERIFY(Dlg->isVisible());
        QCOMPARE(Dialogs->Texts(TDialogCall::Warning),
                 (std::vector<std::string>{kBadThumbDirectoryText, kMissingEmptyThumbnailText}));
        QVERIFY(StoredFields() == Stored);
        Dlg->reject();
    }

    void okWithGoodInputStoresAllEightAndCloses() {
        Open();
        Dlg->editThumbDirectory->setText(QStringLiteral("thumbs"));
        Dlg->chkboxEraseExistingFiles->SetState(cbGrayed);
        Dlg->editEmptyThumbnail->setText(QString::fromStdString(Picture));
        Dlg->chkboxSlideShow->SetState(cbChecked);
        Dlg->seditSlideDelay->SetText("42");
        Dlg->editPrevious->setText(QStringLiteral("  prev "));
        Dlg->editNext->setText(QStringLiteral("next"));
        Dlg->editIndex->setText(QStringLiteral("up"));
        QTest::mouseClick(Dlg->btnOK, Qt::LeftButton);
        QVERIFY(!Dlg->isVisible());
        QCOMPARE(Dlg->result(), int(QDialog::Accepted));
        QVERIFY(Dialogs->Calls.empty());
        QVERIFY(StoredFields() == (std::vector<std::string>{"thumbs", "2", Picture, "1", "42",
                                                            "  prev ", "next", "up"}));
    }

    void delayThatIsNoNumberStoresTheMinimum() {
        Dlg->seditSlideDelay->SetText("12a");
        Dlg->StoreSettings();
        QCOMPARE(Dlg->FSlideShowDelay, 1);
    }

    void cancelKeepsStoredFieldsAndTheTypedText() {
        Open();
        const auto Stored = StoredFields();
        Dlg->editThumbDirectory->setText(QStringLiteral("bad|name"));
        Dlg->chkboxSlideShow->SetState(cbChecked);
        QTest::mouseClick(Dlg->btnCancel, Qt::LeftButton);
        QVERIFY(!Dlg->isVisible());
        QVERIFY(StoredFields() == Stored);
        QVERIFY(Dialogs->Calls.empty());

        // The next opening shows what was typed, and the check (also page 6's) keeps failing.
        Open();
        QCOMPARE(Dlg->editThumbDirectory->text(), QStringLiteral("bad|name"));
        QVERIFY(Dlg->chkboxSlideShow->Checked());
        QVERIFY(!Dlg->ValidateSettings());
        QCOMPARE(Dialogs->Texts(TDialogCall::Warning),
                 std::vector<std::string>{kBadThumbDirectoryText});
        Dlg->reject();

        // A page-6 load puts controls and fields back in step.
        LoadDefaults();
        QCOMPARE(Dlg->editThumbDirectory->text(), QStringLiteral("lvdata"));
        QVERIFY(!Dlg->chkboxSlideShow->Checked());
    }

    void escapeAndCloseBoxActLikeCancel() {
        Open();
        const auto Stored = StoredFields();
        Dlg->editIndex->setText(QStringLiteral("changed"));
        QTest::keyClick(Dlg.get(), Qt::Key_Escape);
        QVERIFY(!Dlg->isVisible());
        Open();
        Dlg->close();
        QVERIFY(!Dlg->isVisible());
        QVERIFY(StoredFields() == Stored);
        QCOMPARE(Dlg->editIndex->text(), QStringLiteral("changed"));
    }

    void delayOutsideTheRangeStaysInTheFieldUntilOk() {
        Dlg->SetSlideShowDelay(0);
        QCOMPARE(Dlg->FSlideShowDelay, 0);
        QCOMPARE(Dlg->seditSlideDelay->Text(), std::string("1"));
        Dlg->SetSlideShowDelay(123456);
        QCOMPARE(Dlg->FSlideShowDelay, 123456);
        QCOMPARE(Dlg->seditSlideDelay->Value(), 10000);
        Dlg->SetSlideShowDelay(0);
        Open();
        QTest::mouseClick(Dlg->btnOK, Qt::LeftButton);
        QCOMPARE(Dlg->FSlideShowDelay, 1);
    }

    void setterStatesIncludingGrayed() {
        Dlg->SetEraseExistingFiles(cbGrayed);
        QCOMPARE(Dlg->FEraseExistingFiles, cbGrayed);
        QCOMPARE(Dlg->chkboxEraseExistingFiles->checkState(), Qt::PartiallyChecked);

        Dlg->SetSlideShow(cbChecked);
        QVERIFY(Dlg->seditSlideDelay->isEnabled());
        Dlg->SetSlideShow(cbGrayed);
        QCOMPARE(Dlg->FSlideShow, cbGrayed);
        QVERIFY(!Dlg->seditSlideDelay->isEnabled());
        // Setting the state the box already has changes nothing, but the setter still
        // applies the enabling rule.
        Dlg->seditSlideDelay->setEnabled(true);
        Dlg->SetSlideShow(cbGrayed);
        QVERIFY(!Dlg->seditSlideDelay->isEnabled());
    }

    void slideShowClickEnablesTheDelayOnlyAndKeepsItsValue() {
        Open();
        Dlg->SetSlideShow(cbChecked);
        Dlg->SetSlideShowDelay(30);
        QTest::mouseClick(Dlg->chkboxSlideShow, Qt::LeftButton);
        QVERIFY(!Dlg->chkboxSlideShow->Checked());
        QVERIFY(!Dlg->seditSlideDelay->isEnabled());
        QCOMPARE(Dlg->seditSlideDelay->Value(), 30);
        QCOMPARE(Dlg->FSlideShow, cbChecked); // the stored field waits for OK
        QTest::mouseClick(Dlg->btnOK, Qt::LeftButton);
        QCOMPARE(Dlg->FSlideShow, cbUnchecked);
        QCOMPARE(Dlg->FSlideShowDelay, 30);
    }

    void browseOffersPicturesFromTheProgramFolder() {
        Dialogs->FileAnswers = {InSandbox("chosen.bmp"), std::nullopt};
        const std::string Stored = Dlg->FEmptyThumbnail;
        QTest::mouseClick(Dlg->btnBrowseEmptyThumbnail, Qt::LeftButton);
        QCOMPARE(Dlg->editEmptyThumbnail->text(), Sandbox->filePath(QStringLiteral("chosen.bmp")));
        QCOMPARE(Dlg->FEmptyThumbnail, Stored);

        QCOMPARE(Dialogs->Calls.size(), size_t(1));
        const TOpenDialog& Asked = Dialogs->Calls[0].Open;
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
        Dlg->OpenPictureDialog1.FilterIndex = 3;
        QTest::mouseClick(Dlg->btnBrowseEmptyThumbnail, Qt::LeftButton);
        QCOMPARE(Dialogs->Calls.back().Open.FilterIndex, 3);
        QCOMPARE(Dlg->editEmptyThumbnail->text(), Sandbox->filePath(QStringLiteral("chosen.bmp")));
    }

    void helpByTopicAndF1ByContext() {
        Application().SetHelpFile("/opt/lv/lumivar.hlp");
        Open();
        QTest::mouseClick(Dlg->btnHelp, Qt::LeftButton);
        Dlg->btnOK->setFocus();
        QTest::keyClick(Dlg->btnOK, Qt::Key_F1);
        Dlg->btnHelp->setFocus();
        QTest::keyClick(Dlg->btnHelp, Qt::Key_F1);
        Dlg->reject();

        QCOMPARE(Dialogs->Calls.size(), size_t(3));
        for (const TDialogCall& Call : Dialogs->Calls) {
            QCOMPARE(Call.Kind, TDialogCall::Help);
            QCOMPARE(Call.HelpRequest.HelpFile, std::string("/opt/lv/lumivar.hlp"));
        }
        QCOMPARE(Dialogs->Calls[0].HelpRequest.Topic, std::string("ADVANCED_SETTINGS"));
        QCOMPARE(Dialogs->Calls[1].HelpRequest.Topic, std::string());
        QCOMPARE(Dialogs->Calls[1].HelpRequest.Context, 180);
        QCOMPARE(Dialogs->Calls[2].HelpRequest.Context, 97);
    }

    void opensWithOkFocusedAndEnterPressesIt() {
        Open();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Dlg->btnOK));
        Dlg->editThumbDirectory->setFocus();
        QTest::keyClick(Dlg->editThumbDirectory, Qt::Key_Return);
        QVERIFY(!Dlg->isVisible());
        QCOMPARE(Dlg->result(), int(QDialog::Accepted));
    }

    void tabOrderRunsThroughTheGroupsThenTheButtons() {
        Dlg->SetSlideShow(cbChecked);
        Open();
        const std::vector<QWidget*> Expected = {Dlg->editThumbDirectory,
                                                Dlg->chkboxEraseExistingFiles,
                                                Dlg->editEmptyThumbnail,
                                                Dlg->btnBrowseEmptyThumbnail,
                                                Dlg->editPrevious,
                                                Dlg->editNext,
                                                Dlg->editIndex,
                                                Dlg->chkboxSlideShow,
                                                Dlg->seditSlideDelay,
                                                Dlg->btnOK,
                                                Dlg->btnCancel,
                                                Dlg->btnAbout,
                                                Dlg->btnHelp};
        Dlg->editThumbDirectory->setFocus();
        std::vector<QWidget*> Seen = {QApplication::focusWidget()};
        for (size_t I = 1; I < Expected.size(); ++I) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Seen.push_back(QApplication::focusWidget());
        }
        Dlg->reject();
        QVERIFY(Seen == Expected);
    }

    void formAndControlsAsLaidOut() {
        QCOMPARE(Dlg->Caption(), std::string("Advanced Settings"));
        QCOMPARE(Dlg->size(), QSize(438, 389));
        QCOMPARE(Dlg->HelpContext(), 180);
        QCOMPARE(Dlg->seditSlideDelay->MinValue(), 1);
        QCOMPARE(Dlg->seditSlideDelay->MaxValue(), 10000);
        QVERIFY(Dlg->btnOK->isDefault());
        // The button column stands right of the groups, in the order OK, Cancel, About, Help.
        const int GroupsRight = Dlg->grpBoxThumbnailDirectory->geometry().right();
        int Top = -1;
        for (QPushButton* B : {Dlg->btnOK, Dlg->btnCancel, Dlg->btnAbout, Dlg->btnHelp}) {
            QVERIFY(B->x() > GroupsRight);
            QVERIFY(B->y() > Top);
            Top = B->y();
        }
        QVERIFY(Dlg->grpBoxThumbnailDirectory->y() < Dlg->grpboxNavText->y());
        QVERIFY(Dlg->grpboxNavText->y() < Dlg->grpSlideShow->y());
        QVERIFY(Dlg->grpSlideShow->geometry().bottom() < 389);
    }

    void screenshotShowsEveryTextWhole() {
        Dlg->SetEmptyThumbnail("/usr/local/lib/lumivar/default.jpg");
        Dlg->SetSlideShow(cbChecked);
        Open();
        QVERIFY(SaveScreenshot(*Dlg, QStringLiteral("advanced_settings")));
        const QStringList Clipped = textfit::ClippedTexts(Dlg.get());
        QVERIFY2(Clipped.isEmpty(), qPrintable(Clipped.join(QStringLiteral("; "))));
        Dlg->reject();
    }

    void aboutMakesAFreshBoxEachTime() {
        Open();
        QStringList Versions;
        for (int Round = 0; Round < 2; ++Round) {
            QTimer::singleShot(0, [&] {
                auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                auto* About = dynamic_cast<TAboutBox*>(Box);
                if (!About) {
                    if (Box)
                        Box->reject();
                    return;
                }
                Versions << About->Version->text();
                About->OKButton->click();
            });
            QTest::mouseClick(Dlg->btnAbout, Qt::LeftButton);
            QVERIFY(Dlg->findChildren<TAboutBox*>().isEmpty());
        }
        Dlg->reject();
        QCOMPARE(Versions, (QStringList{QStringLiteral("Version 2.0  build 130301"),
                                        QStringLiteral("Version 2.0  build 130301")}));
    }
};

QTEST_MAIN(AdvsetFrmTest)
#include "AdvsetFrm_test.moc"
