#include "TessivoFrm.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstring>

#include "AllocatorPolicy.h"
#include "Application.h"
#include "CheckBox.h"
#include "ControlFactory.h"
#include "Controls.h"
#include "Dialogs.h"
#include "DibGraphic.h"
#include "FileSystem.h"
#include "FittedPicture.h"
#include "ImageFormatTransform.h"
#include "TextUtils.h"

std::unique_ptr<CDir> EditorDir;

namespace {

const char* const kLineBreak = "<br>";
// How long the window waits after a preview before the memory that previews freed goes back
// to the system: long enough for the next preview of a held or quickly pressed key to reuse it.
constexpr std::chrono::milliseconds kRestBeforeMemoryReturn{1000};
const std::string kPictureNotOpenedText =
    "The picture could not be opened: the desktop has no program for it, or the program "
    "failed to start.\r";

// Repainting of a widget stays off while the object lives, so a refill does not flicker.
class TUpdateLock {
public:
    explicit TUpdateLock(QWidget* Widget) : FWidget(Widget) { FWidget->setUpdatesEnabled(false); }
    ~TUpdateLock() { FWidget->setUpdatesEnabled(true); }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    QWidget* FWidget;
};

// A key press that the memo receives as a character: printable characters and the control
// characters that keys produce. Tab is not one: it moves the focus on. Alt combinations are
// system keys (accelerators, Alt+Backspace undo), not characters. Delete counts too, so that
// what it removes is committed like any typed change.
bool IsCharacterKey(const QKeyEvent& Event) {
    const Qt::KeyboardModifiers Mods = Event.modifiers();
    if (Mods & Qt::AltModifier) {
        return false;
    }
    const int Key = Event.key();
    switch (Key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    // Ctrl gives a control character with a letter and with "[", "\" and "]".
    if (Mods & Qt::ControlModifier) {
        return (Key >= Qt::Key_A && Key <= Qt::Key_Z) || Key == Qt::Key_BracketLeft ||
               Key == Qt::Key_Backslash || Key == Qt::Key_BracketRight;
    }
    return !Event.text().isEmpty();
}

// The label of a static text: navy, at least as wide as given and never narrower than its
// text.
QLabel* StaticText(QWidget* Parent, const char* Caption, int Left, int Top, int Width, int Height) {
    QLabel* Label = MakeLabel(Parent, Caption, Left, Top, Width, Height);
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label->setPalette(Palette);
    Label->resize(std::max(Width, Label->sizeHint().width()), Height);
    return Label;
}

// The 24-bit copy of a picture that the image control draws; null for an empty picture.
QPixmap ToPixmap(TDibGraphic& Picture) {
    if (Picture.Empty()) {
        return {};
    }
    TImageFormatTransform(TPixelFormat::pfTrueColor).Apply(Picture);
    QImage Image(Picture.Width(), Picture.Height(), QImage::Format_RGB888);
    if (Image.isNull()) {
        return {};
    }
    for (int Y = 0; Y < Picture.Height(); ++Y) {
        std::memcpy(Image.scanLine(Y), Picture.ScanLine(Y), Picture.RowBytes());
    }
    return QPixmap::fromImage(Image);
}

} // namespace

std::string LinesToDescription(const std::vector<std::string>& Lines) {
    std::string Result;
    for (const std::string& Line : Lines) {
        Result += Line + kLineBreak;
    }
    return Result;
}

void MemoAddLine(QPlainTextEdit* Memo, const std::string& Line) {
    // As the class library's memo adds a line: after a final line break the new line takes
    // the empty last line's place and gets its own break; otherwise it starts a new line.
    QTextCursor Cursor(Memo->document());
    Cursor.movePosition(QTextCursor::End);
    const QString Text = Memo->toPlainText();
    if (Text.isEmpty() || Text.endsWith(QLatin1Char('\n'))) {
        Cursor.insertText(QStr(Line) + QLatin1Char('\n'));
    } else {
        Cursor.insertText(QLatin1Char('\n') + QStr(Line));
    }
}

void DescriptionToLines(const std::string& Description, QPlainTextEdit* Memo) {
    // Every line is followed by a line break, as adding the lines one by one gives.
    QString Text;
    std::string::size_type Start = 0;
    for (;;) {
        const std::string::size_type Pos = Description.find(kLineBreak, Start);
        if (Pos == std::string::npos) {
            break;
        }
        Text += QStr(Description.substr(Start, Pos - Start)) + QLatin1Char('\n');
        Start = Pos + std::strlen(kLineBreak);
    }
    if (Start < Description.size()) {
        Text += QStr(Description.substr(Start)) + QLatin1Char('\n');
    }
    Memo->setPlainText(Text);
}

std::vector<std::string> MemoLines(const QPlainTextEdit* Memo) {
    std::vector<std::string> Lines;
    const bool Wrapped = Memo->lineWrapMode() != QPlainTextEdit::NoWrap;
    const QTextDocument* Document = Memo->document();
    QAbstractTextDocumentLayout* Layout = Document->documentLayout();
    for (QTextBlock Block = Document->begin(); Block.isValid(); Block = Block.next()) {
        const QString Text = Block.text();
        if (Wrapped) {
            // Blocks out of sight may not be laid out yet; asking for the bounds lays them out.
            Layout->blockBoundingRect(Block);
            const QTextLayout* Rows = Block.layout();
            if (Rows && Rows->lineCount() > 1) {
                for (int I = 0; I < Rows->lineCount(); ++I) {
                    const QTextLine Row = Rows->lineAt(I);
                    Lines.push_back(StdStr(Text.mid(Row.textStart(), Row.textLength())));
                }
                continue;
            }
        }
        Lines.push_back(StdStr(Text));
    }
    if (!Lines.empty() && Lines.back().empty()) {
        Lines.pop_back();
    }
    return Lines;
}

std::string SizeText(std::int32_t Size) {
    return KiloBytesText(Size) + " kB";
}

TTessivoDlg::TTessivoDlg(const std::vector<std::string>& Arguments, QWidget* Parent)
    : TForm(Parent, "Lumivar - Scrivane", 524, 475) {
    CreateControls();
    // Each preview reuses the memory that the one before it freed, until the window rests.
    KeepFreedMemoryForReuse();
    FRestTimer = new QTimer(this);
    FRestTimer->setSingleShot(true);
    FRestTimer->setInterval(kRestBeforeMemoryReturn);
    connect(FRestTimer, &QTimer::timeout, this, [] { ReturnFreedMemory(); });
    FormCreate(Arguments);
}

TTessivoDlg::~TTessivoDlg() {
    // The controls outlive this part of the object; their last events must not reach it.
    ListView1->removeEventFilter(this);
    ListView1->viewport()->removeEventFilter(this);
    memoDesc->removeEventFilter(this);
}

void TTessivoDlg::CreateControls() {
    SetHelpContext(190);

    Bevel1 = new TBevel(TBevel::bsFrame, this);
    Bevel1->setGeometry(0, 0, 524, 475);

    grpboxDesc = new QGroupBox(this);
    grpboxDesc->setGeometry(5, 2, 514, 431);

    stxtFiles = StaticText(grpboxDesc, "Select an Image File to Add Description:", 7, 16, 193, 17);

    ListView1 = new QTreeWidget(grpboxDesc);
    ListView1->setGeometry(7, 35, 307, 134);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified")});
    ListView1->setColumnWidth(0, 150);
    ListView1->setColumnWidth(1, 60);
    ListView1->setColumnWidth(2, 77);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setSectionsClickable(false);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    {
        // The selection stays visible while the list has no focus.
        QPalette Palette = ListView1->palette();
        Palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         Palette.color(QPalette::Active, QPalette::Highlight));
        Palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         Palette.color(QPalette::Active, QPalette::HighlightedText));
        ListView1->setPalette(Palette);
    }

    btnSelectFolder = MakeButton(grpboxDesc, "&Select Folder", 200, 172, 115, 22);

    stxtDesc = StaticText(grpboxDesc, "Enter Here the Description for the Selected Image:", 7, 200,
                          242, 17);

    memoDesc = new QPlainTextEdit(grpboxDesc);
    memoDesc->setGeometry(7, 219, 498, 182);
    {
        QFont Font = DialogFont();
        Font.setPixelSize(13);
        memoDesc->setFont(Font);
    }
    memoDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoDesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoDesc->setTabChangesFocus(true);
    memoDesc->setLineWrapMode(QPlainTextEdit::NoWrap); // until the first load

    chkboxWordWrap = MakeCheck(grpboxDesc, "Word Wrap", 7, 408, 169);
    chkboxWordWrap->SetChecked(true);

    stxtPreview = StaticText(grpboxDesc, "Preview:", 328, 16, 45, 17);

    panelPreview = new QFrame(grpboxDesc);
    panelPreview->setGeometry(328, 35, 178, 133);
    panelPreview->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelPreview->setLineWidth(1);

    imgPreview = new QLabel(panelPreview);
    imgPreview->setGeometry(1, 1, 176, 131);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setScaledContents(false);

    chkboxPreview = MakeCheck(grpboxDesc, "Show Preview", 328, 170, 145);
    chkboxPreview->SetChecked(true);

    btnFileDetails = MakeButton(grpboxDesc, "&Add Details", 292, 404, 70, 22);
    btnCopy = MakeButton(grpboxDesc, "&Copy", 364, 404, 70, 22);
    btnPaste = MakeButton(grpboxDesc, "&Paste", 436, 404, 70, 22);

    btnOk = MakeButton(this, "&OK", 224, 444, 90, 25);
    btnOk->setDefault(true);
    btnCancel = MakeButton(this, "&Cancel", 320, 444, 90, 25);
    SetCancelButton(btnCancel);
    btnHelp = MakeButton(this, "&Help", 417, 444, 90, 25);

    QWidget::setTabOrder(ListView1, btnSelectFolder);
    QWidget::setTabOrder(btnSelectFolder, memoDesc);
    QWidget::setTabOrder(memoDesc, chkboxWordWrap);
    QWidget::setTabOrder(chkboxWordWrap, chkboxPreview);
    QWidget::setTabOrder(chkboxPreview, btnFileDetails);
    QWidget::setTabOrder(btnFileDetails, btnCopy);
    QWidget::setTabOrder(btnCopy, btnPaste);
    QWidget::setTabOrder(btnPaste, btnOk);
    QWidget::setTabOrder(btnOk, btnCancel);
    QWidget::setTabOrder(btnCancel, btnHelp);
    ListView1->setFocus();

    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    memoDesc->installEventFilter(this);

    chkboxWordWrap->OnClick = [this] { chkboxWordWrapClick(); };
    chkboxPreview->OnClick = [this] { chkboxPreviewClick(); };
    OnClick(btnFileDetails, [this] { btnFileDetailsClick(); });
    OnClick(btnCopy, [this] { btnCopyClick(); });
    OnClick(btnPaste, [this] { btnPasteClick(); });
    OnClick(btnSelectFolder, [this] { btnSelectFolderClick(); });
    OnClick(btnOk, [this] { btnOkClick(); });
    OnClick(btnCancel, [this] { btnCancelClick(); });
    OnClick(btnHelp, [this] { btnHelpClick(); });
}

void TTessivoDlg::FormCreate(const std::vector<std::string>& Arguments) {
    // The folder exactly as obtained; whether it exists shows only when it is listed.
    if (Arguments.size() > 1 && !Arguments[1].empty()) {
        FFolder = Arguments[1];
    } else {
        FFolder = Application().ProgramFolder();
    }
    // Set at start, so that F1 shows the editor's help before Help was pressed.
    Application().SetHelpFile(Application().ProgramFolder() + "lumivar.hlp");
}

void TTessivoDlg::showEvent(QShowEvent* Event) {
    TForm::showEvent(Event);
    if (!FShown) {
        FShown = true;
        Guarded([this] { FormShow(); });
    }
}

void TTessivoDlg::FormShow() {
    LoadFolder();
}

bool TTessivoDlg::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == memoDesc) {
        if (Event->type() == QEvent::KeyPress) {
            const auto& Key = static_cast<const QKeyEvent&>(*Event);
            if (IsCharacterKey(Key)) {
                Guarded([this] { memoDescKeyPress(); });
                // Escape is a character of the memo: it must not close the window.
                if (Key.key() == Qt::Key_Escape) {
                    return true;
                }
            }
        } else if (Event->type() == QEvent::FocusOut) {
            // Only a move of the focus to another control of the window leaves the memo; a
            // popup or another window taking the activation does not.
            const Qt::FocusReason Reason = static_cast<const QFocusEvent&>(*Event).reason();
            if (Reason != Qt::ActiveWindowFocusReason && Reason != Qt::PopupFocusReason) {
                Guarded([this] { memoDescExit(); });
            }
        }
    } else if (Watched == ListView1->viewport()) {
        if (Event->type() == QEvent::MouseButtonPress) {
            // A click where no row is takes the selection away.
            const auto& Mouse = static_cast<const QMouseEvent&>(*Event);
            if (!ListView1->itemAt(Mouse.position().toPoint())) {
                ListView1->clearSelection();
                ListView1->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
            }
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<const QMouseEvent&>(*Event).button() == Qt::LeftButton) {
                Guarded([this] { ListView1Click(); });
            }
        } else if (Event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<const QMouseEvent&>(*Event).button() == Qt::LeftButton) {
                Guarded([this] { ListView1DblClick(); });
            }
        }
    } else if (Watched == ListView1) {
        if (Event->type() == QEvent::KeyPress) {
            // With no row selected, the first arrow key selects the row under the cursor (the
            // first one) instead of moving on from it.
            const int Key = static_cast<const QKeyEvent&>(*Event).key();
            if ((Key == Qt::Key_Down || Key == Qt::Key_Up) && SelectedIndex() < 0 &&
                ListView1->topLevelItemCount() > 0) {
                QTreeWidgetItem* Item = ListView1->currentItem();
                ListView1->setCurrentItem(Item ? Item : ListView1->topLevelItem(0));
                return true;
            }
        } else if (Event->type() == QEvent::KeyRelease) {
            if (!static_cast<const QKeyEvent&>(*Event).isAutoRepeat()) {
                Guarded([this] { ListView1KeyUp(); });
            }
        }
    }
    return TForm::eventFilter(Watched, Event);
}

int TTessivoDlg::SelectedIndex() const {
    const QList<QTreeWidgetItem*> Selected = ListView1->selectedItems();
    if (Selected.isEmpty()) {
        return -1;
    }
    return ListView1->indexOfTopLevelItem(Selected.front());
}

void TTessivoDlg::LoadFolder() {
    EditorDir.reset();
    ClearPreview();
    ListView1->clear();
    memoDesc->clear();

    EditorDir = std::make_unique<CDir>(FFolder, kPictureMasks, kDescriptionFileName);
    EditorDir->Sort(1);

    QList<QTreeWidgetItem*> Rows;
    Rows.reserve(EditorDir->Count());
    for (int I = 0; I < EditorDir->Count(); ++I) {
        const CFile& File = EditorDir->Items(I);
        Rows.append(new QTreeWidgetItem(QStringList{QStr(ExtractFileName(File.FFileName)),
                                                    QStr(SizeText(File.FSize)),
                                                    QStr(PackedDateText(File.FTime))}));
    }
    ListView1->addTopLevelItems(Rows);

    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    memoDesc->clear();
    memoDesc->setLineWrapMode(chkboxWordWrap->Checked() ? QPlainTextEdit::WidgetWidth
                                                        : QPlainTextEdit::NoWrap);
    FModified = false;
}

void TTessivoDlg::ShowSelectedImage() {
    ClearPreview();
    {
        TUpdateLock Lock(memoDesc);
        const int Index = SelectedIndex();
        if (Index >= 0 && EditorDir) {
            DescriptionToLines(EditorDir->Items(Index).FDescription, memoDesc);
        }
        QTextCursor Cursor = memoDesc->textCursor();
        Cursor.setPosition(0);
        memoDesc->setTextCursor(Cursor);
    }
    PreviewStep();
}

void TTessivoDlg::Commit() {
    const int Index = SelectedIndex();
    if (Index >= 0 && EditorDir) {
        EditorDir->Items(Index).FDescription = LinesToDescription(MemoLines(memoDesc));
    }
}

bool TTessivoDlg::SaveChanges() {
    if (!FModified) {
        return true;
    }
    Commit();
    if (EditorDir && !EditorDir->SaveDescriptions(kDescriptionFileName)) {
        // The old file is still whole; the changes stay in memory, marked, to be saved again.
        DialogService().Warning(
            "The descriptions could not be saved to " +
            ExpandFileName(IncludeTrailingSlash(FFolder) + kDescriptionFileName) + ".");
        return false;
    }
    // Without a listed folder there is nothing to write.
    FModified = false;
    return true;
}

void TTessivoDlg::ClearPreview() {
    imgPreview->clear();
}

void TTessivoDlg::PreviewStep() {
    if (!chkboxPreview->Checked()) {
        return;
    }
    try {
        const int Index = SelectedIndex();
        if (Index < 0 || !EditorDir) {
            return;
        }
        const std::string FileName = EditorDir->Items(Index).FFileName;
        if (FileName.empty()) {
            return;
        }
        // A size that cannot be fitted still reads the file to its end, so that its PNG
        // warnings show as for any other picture.
        TDibGraphic Dest;
        LoadFittedPicture(FileName, imgPreview->width() - 4, imgPreview->height() - 4, Dest,
                          TUnfittedSize::ReadToEnd);
        imgPreview->setPixmap(ToPixmap(Dest));
    } catch (...) {
        // No error of the preview reaches the user: the preview stays empty.
    }
    // The decoding's buffers are freed by now; the next preview reuses their memory, which
    // goes back to the system once no preview has followed for a moment.
    FRestTimer->start();
}

void TTessivoDlg::ListView1Click() {
    if (SelectedIndex() >= 0) {
        ShowSelectedImage();
    }
}

void TTessivoDlg::ListView1KeyUp() {
    if (SelectedIndex() >= 0) {
        ShowSelectedImage();
    }
}

void TTessivoDlg::ListView1DblClick() {
    const int Index = SelectedIndex();
    if (Index < 0) {
        return;
    }
    // The window goes on taking input while the desktop opens the picture.
    const std::string Name = StdStr(ListView1->topLevelItem(Index)->text(0));
    const std::string Picture = ExpandFileName(IncludeTrailingSlash(FFolder) + Name);
    DialogService().ShellOpen(Name, FFolder,
                              [Self = QPointer<TTessivoDlg>(this), Picture](bool Opened) {
                                  if (!Opened && Self && Self->isVisible()) {
                                      DialogService().Warning(kPictureNotOpenedText + Picture);
                                  }
                              });
}

void TTessivoDlg::memoDescExit() {
    if (FModified && SelectedIndex() >= 0) {
        Commit();
    }
}

void TTessivoDlg::memoDescKeyPress() {
    FModified = true;
}

void TTessivoDlg::chkboxWordWrapClick() {
    memoDesc->setLineWrapMode(chkboxWordWrap->Checked() ? QPlainTextEdit::WidgetWidth
                                                        : QPlainTextEdit::NoWrap);
}

void TTessivoDlg::chkboxPreviewClick() {
    if (!chkboxPreview->Checked()) {
        imgPreview->hide();
        return;
    }
    imgPreview->show();
    if (SelectedIndex() >= 0) {
        ShowSelectedImage();
    }
}

void TTessivoDlg::btnFileDetailsClick() {
    const int Index = SelectedIndex();
    if (Index < 0 || !EditorDir) {
        return;
    }
    const CFile& File = EditorDir->Items(Index);
    MemoAddLine(memoDesc, ExtractFileName(File.FFileName));
    MemoAddLine(memoDesc, PackedDateText(File.FTime));
    MemoAddLine(memoDesc, SizeText(File.FSize));
    Commit();
    FModified = true;
}

void TTessivoDlg::btnCopyClick() {
    memoDesc->copy();
}

void TTessivoDlg::btnPasteClick() {
    if (SelectedIndex() < 0) {
        return;
    }
    memoDesc->paste();
    Commit();
    FModified = true;
}

void TTessivoDlg::btnSelectFolderClick() {
    if (FModified && DialogService().Confirm("Do you want to save your current modifications ?")) {
        // A failed save keeps the changes: choosing a folder now would drop them.
        if (!SaveChanges()) {
            return;
        }
    }
    const std::optional<std::string> Folder =
        DialogService().BrowseForFolder("Select Image Source Folder");
    if (!Folder) {
        return;
    }
    FFolder = *Folder;
    LoadFolder();
}

void TTessivoDlg::btnOkClick() {
    if (SaveChanges()) {
        accept();
    }
}

void TTessivoDlg::btnCancelClick() {
    reject();
}

void TTessivoDlg::btnHelpClick() {
    Application().SetHelpFile(Application().ProgramFolder() + "lumivar.hlp");
    Application().HelpJump("SCRIVANE");
}
