// The page checks: page 1 with its questions and deletions, page 6, and the ".html" rule.
#include "MainDlgFixture.h"

#include "AdvsetFrm.h"
#include "HangLimit.h"

#include <QAbstractButton>

#include <algorithm>

namespace {

// The four page-one texts are matched exactly; pageOne maps each to a short id, so a dialog whose
// text differs from these shows up in full and the row fails.
const std::string kWarning1 = "Catalog file name contains characters which are not suggested !\r"
                              "Please enter correct name without special characters before "
                              "continue.";
const std::string kQuestion2 = "Selected Catalog file already exists in selected directory !\r"
                               "Do you want to overwrite existing file ?";
const std::string kQuestion3 =
    "There is probably at least one Catalog file already in selected directory !\r"
    "Do you want to delete these existing files ?";
const std::string kWarning4 =
    "Selected image source / catalog directory does not exist or it is not writable !\r"
    "Please select correct source image directory before continue.\r\r"
    "Note: Catalog file is saved in this same directory.";
const std::string kWarning5 = "Selected image for background image does not exist !\r"
                              "Please select correct source image before continue.";
const std::string kWarning6 = "Selected file for background sound does not exist !\r"
                              "Please select correct source file before continue.";

// A picture folder inside the sandbox with the given files.
struct TPictureFolder {
    // Held by reference, so the fixture must outlive the folder; Has reads through its sandbox.
    TMainDlgFixture& F;
    std::string Dir;
    // The folder is made even when Files is empty, so a folder suffix such as "/missing" names a
    // folder that is absent while its parent exists; each file holds just "x".
    TPictureFolder(TMainDlgFixture& Fixture, const QStringList& Files)
        : F(Fixture), Dir(Fixture.Sandbox.Path("pics")) {
        QDir().mkpath(QString::fromStdString(Dir));
        for (const QString& Name : Files) {
            F.Sandbox.WriteFile("pics/" + Name.toStdString(), "x");
        }
    }
    bool Has(const char* Name) const { return F.Sandbox.Exists(std::string("pics/") + Name); }
};

} // namespace

// Each slot builds its own fixture, so no sandbox, dialog answers or recorded calls carry over
// between tests or data rows.
class ChecksTest : public QObject {
    Q_OBJECT
private slots:
    void pageOne_data();
    void pageOne();
    void emptyFolderTextAsksAndDeletesNothing();
    void pageSixOrderOfWarnings();
    void pageSixPassesWithEmptyNames();
    void pageSixPictureNamingAFolder();
    void otherPagesPass();
    void htmlRule_data();
    void htmlRule();
    void htmlRuleRunsWhenTheEditLosesFocus_data();
    void htmlRuleRunsWhenTheEditLosesFocus();
};

void ChecksTest::pageOne_data() {
    QTest::addColumn<QStringList>("Files");
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("FolderSuffix"); // appended to the folder text
    QTest::addColumn<QList<bool>>("Answers");
    QTest::addColumn<QStringList>("Boxes"); // W1, Q2, Q3, W4 in order shown
    QTest::addColumn<bool>("Result");
    QTest::addColumn<QStringList>("Left"); // files still there afterwards
    // The answer yes to Q2 deletes photos.html and leaves a.jpg, and the check passes.
    QTest::newRow("existing, yes")
        << QStringList{"photos.html", "a.jpg"} << "photos.html"
        << "" << QList<bool>{true} << QStringList{"Q2"} << true << QStringList{"a.jpg"};
    QTest::newRow("existing, no") << QStringList{"photos.html"} << "photos.html"
                                  << "" << QList<bool>{false} << QStringList{"Q2"} << false
                                  << QStringList{"photos.html"};
    // A trailing slash on the folder text still finds the existing file; with yes the file is
    // deleted, so nothing is left.
    QTest::newRow("final slash") << QStringList{"photos.html"} << "photos.html"
                                 << "/" << QList<bool>{true} << QStringList{"Q2"} << true
                                 << QStringList{};
    // Q3 deletes photos001.html and photos_old.html but leaves photos.htm and other.html, so only
    // .html files whose names begin with the name's stem count as earlier pages.
    QTest::newRow("earlier pages, yes")
        << QStringList{"photos001.html", "photos_old.html", "photos.htm", "other.html"}
        << "photos.html"
        << "" << QList<bool>{true} << QStringList{"Q3"} << true
        << QStringList{"photos.htm", "other.html"};
    // The answer no to Q3 still passes the check and deletes nothing, unlike the answer no to Q2.
    QTest::newRow("earlier pages, no")
        << QStringList{"photos001.html", "photos_old.html"} << "photos.html"
        << "" << QList<bool>{false} << QStringList{"Q3"} << true
        << QStringList{"photos001.html", "photos_old.html"};
    QTest::newRow("bad name") << QStringList{"my.html"} << "my:album.html"
                              << "" << QList<bool>{} << QStringList{"W1"} << false
                              << QStringList{"my.html"};
    // The name warning does not stop the check: the missing folder is still reported after it,
    // giving W1 then W4.
    QTest::newRow("bad name, missing folder")
        << QStringList{} << "my:album.html"
        << "/missing" << QList<bool>{} << QStringList{"W1", "W4"} << false << QStringList{};
    QTest::newRow("good name, missing folder")
        << QStringList{} << "photos.html"
        << "/missing" << QList<bool>{} << QStringList{"W4"} << false << QStringList{};
    // An empty name asks nothing and passes, and the existing x.html is kept.
    QTest::newRow("empty name") << QStringList{"x.html"} << ""
                                << "" << QList<bool>{} << QStringList{} << true
                                << QStringList{"x.html"};
    // With ".html" as the name no question is asked, although a.html is in the folder.
    QTest::newRow(".html, no such file")
        << QStringList{"a.html"} << ".html"
        << "" << QList<bool>{} << QStringList{} << true << QStringList{"a.html"};
    QTest::newRow(".html exists") << QStringList{".html"} << ".html"
                                  << "" << QList<bool>{false} << QStringList{"Q2"} << false
                                  << QStringList{".html"};
}

// Every row runs the whole page-one check once against a fresh painted dialog and then compares
// the dialogs shown and the files left.
void ChecksTest::pageOne() {
    QFETCH(QStringList, Files);
    QFETCH(QString, Name);
    QFETCH(QString, FolderSuffix);
    QFETCH(QList<bool>, Answers);
    QFETCH(QStringList, Boxes);
    QFETCH(bool, Result);
    QFETCH(QStringList, Left);
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    TPictureFolder Pics(F, Files);
    D.editAlbumFileName->SetText(Name.toStdString());
    D.editAlbumDirectory->SetText(Pics.Dir + FolderSuffix.toStdString());
    // Answers are queued in row order before the check runs, one for each question the row
    // expects.
    for (bool A : Answers) {
        F.Dialogs.ConfirmAnswers.push_back(A);
    }
    QCOMPARE(D.ValidatePage(1), Result);

    // Known texts become short ids so a row can list W1, Q2, Q3 or W4 instead of whole messages.
    const std::map<std::string, QString> Ids{
        {kWarning1, "W1"}, {kQuestion2, "Q2"}, {kQuestion3, "Q3"}, {kWarning4, "W4"}};
    QStringList Shown;
    for (const auto& Call : F.Dialogs.Calls) {
        Shown << (Ids.count(Call.Text) ? Ids.at(Call.Text) : QString::fromStdString(Call.Text));
    }
    QCOMPARE(Shown, Boxes);
    // Only the files the row created are checked: each must still exist exactly when Left lists
    // it.
    for (const QString& File : Files) {
        QCOMPARE(Pics.Has(qPrintable(File)), Left.contains(File));
    }
}

void ChecksTest::emptyFolderTextAsksAndDeletesNothing() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    // The current directory holds the name: nothing there may be touched either.
    TPictureFolder Pics(F, {"photos.html", "photos001.html"});
    QDir::setCurrent(QString::fromStdString(Pics.Dir));
    D.editAlbumFileName->SetText("photos.html");
    D.editAlbumDirectory->SetText("");
    // Two yes answers are ready, so any question asked would lead to deletions; the test proves
    // none is asked.
    F.Dialogs.ConfirmAnswers = {true, true};
    QVERIFY(!D.ValidatePage(1));
    QCOMPARE(F.Dialogs.Texts(TDialogCall::Warning), std::vector<std::string>{kWarning4});
    QVERIFY(F.Dialogs.Texts(TDialogCall::Confirm).empty());
    QVERIFY(Pics.Has("photos.html") && Pics.Has("photos001.html"));
}

// With all four page-six fields bad at once, each warning is shown, in this fixed order, and the
// check fails.
void ChecksTest::pageSixOrderOfWarnings() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.editBgImage->SetText(F.Sandbox.Path("missing.jpg"));
    D.editBgSound->SetText(F.Sandbox.Path("missing.mid"));
    // "a/b" is refused by the thumbnail-folder check, giving kBadThumbDirectoryText.
    D.AdvancedSettings()->editThumbDirectory->SetText("a/b");
    // An empty name for the empty thumbnail gives kMissingEmptyThumbnailText.
    D.AdvancedSettings()->editEmptyThumbnail->SetText("");
    QVERIFY(!D.ValidatePage(6));
    const auto Texts = F.Dialogs.Texts(TDialogCall::Warning);
    QCOMPARE(Texts.size(), std::size_t(4));
    QCOMPARE(Texts[0], kWarning5);
    QCOMPARE(Texts[1], kWarning6);
    QCOMPARE(Texts[2], std::string(kBadThumbDirectoryText));
    QCOMPARE(Texts[3], std::string(kMissingEmptyThumbnailText));
}

void ChecksTest::pageSixPassesWithEmptyNames() {
    TMainDlgFixture F;
    // The picture is copied before the dialog is painted, so it is already in the sandbox when the
    // first check runs.
    F.Sandbox.CopyPicture("default.jpg");
    TMainDlg& D = F.Painted();
    QCOMPARE(D.editBgImage->Text(), std::string());
    QVERIFY(D.ValidatePage(6));
    F.Sandbox.CopyPicture("bg.jpg");
    D.editBgImage->SetText(F.Sandbox.Path("bg.jpg"));
    D.editBgSound->SetText(F.Sandbox.Path("b?.jpg")); // the existence test takes wildcards
    QVERIFY(D.ValidatePage(6));
    // Neither check showed any dialog.
    QVERIFY(F.Dialogs.Calls.empty());
}

// A folder given as the background image counts as a missing image: only kWarning5 is shown.
void ChecksTest::pageSixPictureNamingAFolder() {
    TMainDlgFixture F;
    F.Sandbox.CopyPicture("default.jpg");
    TMainDlg& D = F.Painted();
    D.editBgImage->SetText(F.Sandbox.Folder());
    QVERIFY(!D.ValidatePage(6));
    QCOMPARE(F.Dialogs.Texts(TDialogCall::Warning), std::vector<std::string>{kWarning5});
}

// Pages other than 1 and 6, including 0, 7, 8 and -1, pass without any dialog, even with fields
// that would fail pages 1 and 6.
void ChecksTest::otherPagesPass() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.editAlbumDirectory->SetText("/no/such/folder"); // page 1 would fail
    D.editBgImage->SetText("/no/such.jpg");           // page 6 would fail
    for (int P : {0, 2, 3, 4, 5, 7, 8, -1}) {
        QVERIFY(D.ValidatePage(P));
    }
    QVERIFY(F.Dialogs.Calls.empty());
}

// Worked cases: "a.b.c" loses only its last extension, giving "a.b.html"; "pics/index.txt" loses
// its folder part; a name already ending in .html in any letter case is kept whole, folder
// included; in "my.pics/album" the dot in the folder part is not an extension.
void ChecksTest::htmlRule_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("After");
    QTest::newRow("empty") << ""
                           << ".html";
    QTest::newRow("no extension") << "album"
                                  << "album.html";
    QTest::newRow(".htm") << "album.htm"
                          << "album.html";
    QTest::newRow("two dots") << "a.b.c"
                              << "a.b.html";
    QTest::newRow("final point") << "x."
                                 << "x.html";
    QTest::newRow("folder part") << "pics/index.txt"
                                 << "index.html";
    QTest::newRow("upper case") << "INDEX.HTML"
                                << "INDEX.HTML";
    QTest::newRow("mixed case") << "index.Html"
                                << "index.Html";
    QTest::newRow("with folder, .html") << "/web/index.html"
                                        << "/web/index.html";
    QTest::newRow("dot in folder only") << "my.pics/album"
                                        << "album.html";
}

// The rule is run by calling the exit handler directly on a created but unpainted dialog, with no
// focus change.
void ChecksTest::htmlRule() {
    QFETCH(QString, Typed);
    QFETCH(QString, After);
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    D.editAlbumFileName->SetText(Typed.toStdString());
    D.editAlbumFileNameExit();
    QCOMPARE(QString::fromStdString(D.editAlbumFileName->Text()), After);
}

void ChecksTest::htmlRuleRunsWhenTheEditLosesFocus_data() {
    QTest::addColumn<QString>("Leave");
    QTest::addColumn<QString>("After");
    // The user moves the focus to another control: the name is completed.
    QTest::newRow("Tab") << "tab"
                         << "album.html";
    QTest::newRow("Shift+Tab") << "backtab"
                               << "album.html";
    QTest::newRow("click on the folder edit") << "click"
                                              << "album.html";
    // Everything else leaves the name as it is.
    QTest::newRow("page step by Alt+N") << "alt+n"
                                        << "album";
    QTest::newRow("Browse by Alt+B, the edit keeps the focus") << "alt+b"
                                                               << "album";
    QTest::newRow("switch to another window") << "window"
                                              << "album";
    QTest::newRow("page hidden by the program") << "hide"
                                                << "album";
}

// Real focus changes on a shown, active window decide whether the rule runs; the row names how the
// edit is left.
void ChecksTest::htmlRuleRunsWhenTheEditLosesFocus() {
    QFETCH(QString, Leave);
    QFETCH(QString, After);
    TMainDlgFixture F;
    // The folder from the settings lets the page-one check pass, as the Alt+N page step and the
    // final check need.
    F.Sandbox.WriteIni({"AlbumDirectory=" + QString::fromStdString(F.Sandbox.Folder())});
    TMainDlg& D = F.Painted();
    D.show();
    // Focus events only reach an active window, and focus arrives asynchronously, hence the waits.
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    D.editAlbumFileName->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(D.editAlbumFileName->hasFocus(), kHangLimitMs);
    D.editAlbumFileName->SetText("album");
    // Declared outside the branches so that, once shown for the window row, it stays alive and
    // keeps activation until the test ends.
    QWidget Other;
    if (Leave == "tab") {
        QTest::keyClick(D.editAlbumFileName, Qt::Key_Tab);
    } else if (Leave == "backtab") {
        QTest::keyClick(D.editAlbumFileName, Qt::Key_Backtab);
    } else if (Leave == "click") {
        QTest::mouseClick(D.editAlbumDirectory, Qt::LeftButton);
    } else if (Leave == "alt+n") {
        QTest::keyClick(D.editAlbumFileName, Qt::Key_N, Qt::AltModifier);
    } else if (Leave == "alt+b") {
        QTest::keyClick(D.editAlbumFileName, Qt::Key_B, Qt::AltModifier);
    } else if (Leave == "window") {
        Other.show();
        QVERIFY(QTest::qWaitForWindowActive(&Other, kHangLimitMs));
    } else if (Leave == "hide") {
        // The page is hidden by the program itself, with the current page set first, not by a user
        // action.
        D.FCurrentPage = 3;
        D.ShowPage(3);
    }
    // A button pressed by its letter shows itself down a moment before it clicks.
    const QList<QAbstractButton*> Buttons = D.findChildren<QAbstractButton*>();
    // The Alt+N or Alt+B click has only completed once no button is down, so the name is read
    // after it.
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(Buttons.cbegin(), Buttons.cend(),
                                          [](const QAbstractButton* B) { return B->isDown(); }),
                             kHangLimitMs);
    QCOMPARE(QString::fromStdString(D.editAlbumFileName->Text()), After);
    if (Leave == "alt+n") {
        // Alt+N moved on to page 2, which needs the page-one check to have passed with the
        // unchanged "album".
        QCOMPARE(D.FCurrentPage, 2);
    }
    if (Leave == "alt+b") {
        // Alt+B opened only the folder browser; the name edit kept the focus, so the name stays as
        // typed.
        QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::BrowseForFolder});
    }
    // A name never edited reaches the check unchanged.
    D.editAlbumFileName->SetText("plain");
    // The check itself does not apply the .html rule: "plain" passes and is not completed.
    QVERIFY(D.ValidatePage(1));
    QCOMPARE(D.editAlbumFileName->Text(), std::string("plain"));
}

QTEST_MAIN(ChecksTest)
#include "Checks_test.moc"
