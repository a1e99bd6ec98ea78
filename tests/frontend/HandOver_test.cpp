// The hand-over of the controls to the generator: colour text, sort kinds, "[date]",
// rows per file, and the lent objects.
#include "MainDlgFixture.h"

#include "AdvsetFrm.h"
#include "Typing.h"

// Each slot fills the dialog's controls and calls ApplySettings, which copies them into the global
// AlbumSettings; the slot then checks AlbumSettings. The colour rows call ColorToHtml alone.
class HandOverTest : public QObject {
    Q_OBJECT
private slots:
    void colorToHtml_data();
    void colorToHtml();
    void sortKind_data();
    void sortKind();
    void dateExpansion();
    void rowsPerFile();
    void everyMemberFromItsSource();
};

// From the rows, ColorToHtml writes the number as upper-case hex padded to six digits and
// exchanges the first and third pair of characters. For example, 255 is 0000FF and becomes FF0000,
// and 16744576 is FF8080 and becomes 8080FF.
void HandOverTest::colorToHtml_data() {
    QTest::addColumn<int>("Color");
    QTest::addColumn<QString>("Html");
    QTest::newRow("0") << 0 << "#000000";
    QTest::newRow("255") << 255 << "#FF0000";
    QTest::newRow("65280") << 65280 << "#00FF00";
    QTest::newRow("16711680") << 16711680 << "#0000FF";
    QTest::newRow("16744576") << 16744576 << "#8080FF";
    QTest::newRow("8388736") << 8388736 << "#800080";
    QTest::newRow("16777215") << 16777215 << "#FFFFFF";
    QTest::newRow("seven digits") << 0x1ABCDEF << "#DEBC1AF"; // pairs 1-2 and 5-6 exchanged
    // A negative value is written as its full 32-bit pattern of eight digits. For -1 that is
    // FFFFFFFF, which the pair exchange leaves unchanged.
    QTest::newRow("negative") << -1 << "#FFFFFFFF";
    // The top byte is not masked off: 8000000F has its pairs 80 and 00 exchanged, which gives
    // 0000800F.
    QTest::newRow("system colour") << int(0x8000000F) << "#0000800F";
}

void HandOverTest::colorToHtml() {
    QFETCH(int, Color);
    QFETCH(QString, Html);
    QCOMPARE(QString::fromStdString(ColorToHtml(Color)), Html);
}

// The resulting kinds are 1 and 2 for name, 3 and 4 for size, and 5 and 6 for date, ascending
// before descending. An index of -1 means nothing is picked in that radio group.
void HandOverTest::sortKind_data() {
    QTest::addColumn<int>("By");
    QTest::addColumn<int>("Method");
    QTest::addColumn<int>("Before");
    QTest::addColumn<int>("Kind");
    QTest::newRow("name asc") << 0 << 0 << 9 << 1;
    QTest::newRow("name desc") << 0 << 1 << 9 << 2;
    QTest::newRow("date asc") << 1 << 0 << 9 << 5;
    QTest::newRow("date desc") << 1 << 1 << 9 << 6;
    QTest::newRow("size asc") << 2 << 0 << 9 << 3;
    QTest::newRow("size desc") << 2 << 1 << 9 << 4;
    // With a criterion but no method, the earlier SortKind stays as it was, including 0 on a first
    // run.
    QTest::newRow("name, no method: unchanged") << 0 << -1 << 6 << 6;
    QTest::newRow("size, no method, first run") << 2 << -1 << 0 << 0;
    // Without a criterion, the result is 1 whatever the method or the earlier value.
    QTest::newRow("no criterion, asc") << -1 << 0 << 6 << 1;
    QTest::newRow("no criterion, desc") << -1 << 1 << 6 << 1;
    QTest::newRow("nothing chosen") << -1 << -1 << 6 << 1;
}

void HandOverTest::sortKind() {
    QFETCH(int, By);
    QFETCH(int, Method);
    QFETCH(int, Before);
    QFETCH(int, Kind);
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    // Before is written straight into the settings, so a kept value can be told apart from a
    // computed one.
    AlbumSettings.SortKind = static_cast<std::uint8_t>(Before);
    D.rgrpSortBy->SetItemIndex(By);
    D.rgrpSortMethod->SetItemIndex(Method);
    D.ApplySettings();
    QCOMPARE(int(AlbumSettings.SortKind), Kind);
}

void HandOverTest::dateExpansion() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    SetShortDateFormat("%Y-%m-%d");
    // Today is read after the format is set, so it matches the text that ApplySettings puts in.
    const std::string Today = TodayText();
    D.editAlbumName->SetText("[date]");
    D.editAlbumHeader->SetText("From [date] to [date]!");
    // Matching is exact and case-sensitive: [Date], [DATE] and the unclosed [date all pass through
    // untouched.
    D.editAlbumFooter->SetText("[Date] [DATE] [date");
    D.ApplySettings();
    QCOMPARE(AlbumSettings.AlbumName, Today);
    QCOMPARE(AlbumSettings.AlbumHeader, "From " + Today + " to " + Today + "!");
    QCOMPARE(AlbumSettings.AlbumFooter, std::string("[Date] [DATE] [date"));
    // A date that itself holds the word is replaced again from the start.
    SetShortDateFormat("[d%Y]");
    D.editAlbumName->SetText("[[date]ate]");
    D.ApplySettings();
    // Only the absence of the word is checked, because the date text depends on the day the test
    // runs.
    QVERIFY(AlbumSettings.AlbumName.find("[date]") == std::string::npos);
}

void HandOverTest::rowsPerFile() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.seditThumbRowsPerFile->SetValue(7);
    // With the handler cleared, SetState runs no click code, so only the value handed over is
    // tested.
    D.chkboxCreateMultipleFiles->OnClick = nullptr;
    D.chkboxCreateMultipleFiles->SetState(cbChecked);
    D.ApplySettings();
    QCOMPARE(AlbumSettings.ThumbRowsPerFile, 7);
    // Any state other than checked, grayed included, gives 1000000 rows per file instead of the
    // spin value.
    for (TCheckBoxState S : {cbUnchecked, cbGrayed}) {
        D.chkboxCreateMultipleFiles->SetState(S);
        D.ApplySettings();
        QCOMPARE(AlbumSettings.ThumbRowsPerFile, 1000000);
    }
}

void HandOverTest::everyMemberFromItsSource() {
    TMainDlgFixture F;
    // The INI is written before Painted(), because its FormPaint loads the pages from it.
    F.Sandbox.WriteIni({"SlideShowDelay=0", "UseDefaultsOnPage4=0"});
    TMainDlg& D = F.Painted();
    TAdvSetDlg& A = *D.AdvancedSettings();
    // Controls of the advanced dialog that were not stored do not reach the run.
    A.editThumbDirectory->SetText("typed-not-stored");
    A.chkboxSlideShow->SetState(cbChecked);
    // The file name keeps its leading and trailing spaces; it is not trimmed.
    D.editAlbumFileName->SetText(" spaced.html ");
    D.editAlbumDirectory->SetText("/pics");
    // Only cbChecked becomes true, so the grayed boxes here give false.
    D.chkboxGenerateHTMLImages->SetState(cbGrayed);
    D.chkboxShowFileName->SetState(cbGrayed);
    D.chkboxShowFileExt->SetState(cbUnchecked);
    TypeOver(*D.seditThumbsPerRow, "12");
    TypeOver(*D.seditThumbGeometryW, "-"); // no number: the minimum
    D.seditThumbGeometryH->SetValue(300);
    D.editHeaderColor->SetColor(255);
    // Index -1 gives an empty HeaderSize; index 3, set later, gives that item's text, H4.
    D.cmbHeaderSize->SetItemIndex(-1);
    D.seditThumbnailBorder->SetValue(3);
    D.seditTableBorder->SetValue(7); // a hidden control: only the program sets it
    D.seditFontSize->SetValue(4);
    D.chkboxUseTableBgColor->SetState(cbUnchecked);
    D.editTableBgColor->SetColor(65280);
    D.editBgImage->SetText("bg.jpg");
    D.editBgSound->SetText("bg.mid");
    D.editAlbumFont->SetText("Arial");
    D.seditNameMaxLen->SetValue(20);
    // Values set through TAdvSetDlg's setters do reach the run: the grayed erase state gives
    // false, and "<<" arrives as given.
    A.SetEraseExistingFiles(cbGrayed);
    A.SetPreviousText("<<");
    D.ApplySettings();
    const TAlbumSettings& S = AlbumSettings;
    QCOMPARE(S.AlbumFileName, std::string(" spaced.html "));
    QCOMPARE(S.AlbumDirectory, std::string("/pics"));
    // ThumbDirectory keeps "lvdata" even though the edit holds other text.
    QCOMPARE(S.ThumbDirectory, std::string("lvdata"));
    QVERIFY(!S.GenerateHTMLImages);
    // File time and size are true from what the paint loaded; this test sets neither.
    QVERIFY(!S.ShowFileName && !S.ShowFileExtension && S.ShowFileTime && S.ShowFileSize);
    QCOMPARE(S.ThumbsPerRow, 12);
    // The text "-" is no number, so the width takes the spin minimum of 25.
    QCOMPARE(S.ThumbGeometryW, 25);
    QCOMPARE(S.ThumbGeometryH, 300);
    QCOMPARE(S.HeaderColor, std::string("#FF0000"));
    QCOMPARE(S.HeaderSize, std::string());
    // The border and font size values are handed over as decimal text.
    QCOMPARE(S.ThumbnailBorder, std::string("3"));
    QCOMPARE(S.TableBorder, std::string("7"));
    QCOMPARE(S.FontSize, std::string("4"));
    // Colours not touched here come from the loaded settings and still pass through ColorToHtml.
    QCOMPARE(S.TextColor, std::string("#8080FF"));
    QCOMPARE(S.BgColor, std::string("#000000"));
    QVERIFY(!S.UseTableBgColor);
    QCOMPARE(S.TableBgColor, std::string("#00FF00"));
    QCOMPARE(S.BgImage, std::string("bg.jpg"));
    QCOMPARE(S.BgSound, std::string("bg.mid"));
    QCOMPARE(S.LinkColor, std::string("#0000FF"));
    QCOMPARE(S.VLinkColor, std::string("#800080"));
    QCOMPARE(S.Font, std::string("Arial"));
    QCOMPARE(S.NameMaxLen, 20);
    QVERIFY(!S.SlideShow);
    QCOMPARE(S.SlideShowDelay, 0);
    QVERIFY(!S.EraseExistingFiles);
    QCOMPARE(S.EmptyThumbnail, F.Sandbox.Path("default.jpg"));
    QCOMPARE(S.PreviousText, std::string("<<"));
    QCOMPARE(S.NextText, std::string("Next -&gt"));
    QCOMPARE(S.IndexText, std::string("Index"));
    D.cmbHeaderSize->SetItemIndex(3);
    // Cancelled is set first to show that ApplySettings clears it. This second call also hands
    // over the progress bar, the label and the application as interface pointers.
    Cancelled = true;
    D.ApplySettings();
    QCOMPARE(AlbumSettings.HeaderSize, std::string("H4"));
    QCOMPARE(ProgressBar, static_cast<IProgressBar*>(D.ProgressBar1));
    QCOMPARE(ProgressLabel, static_cast<IProgressLabel*>(D.lblProgressInfo));
    QCOMPARE(HostApp, static_cast<IHostApp*>(&Application()));
    QVERIFY(!Cancelled);
}

QTEST_MAIN(HandOverTest)
#include "HandOver_test.moc"
