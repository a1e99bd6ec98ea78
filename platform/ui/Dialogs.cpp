/*
 * Carries every box, dialog, help and shell request either to Qt's widgets or, in a program
 * without a screen, to terminal lines with fixed answers. TQtDialogs builds each Qt box or dialog
 * on the stack over WorkWindow(), runs it through RunModal and copies the user's choice back into
 * the request. DialogService picks the service through the file-wide pointer Current, which
 * TUseDialogService swaps in and back. QtFilters and BoxText turn the class library's filter
 * strings and "\r" line breaks into what Qt and the terminal expect.
 */
#include "Dialogs.h"

#include "Application.h"
#include "ColorSwatch.h"
#include "Controls.h"
#include "DesktopOpener.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "Form.h"
#include "HelpWindow.h"
#include "ModalRun.h"
#include "TextUtils.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// Only blanks and tabs are stripped; a string made only of them gives "".
std::string Trim(const std::string& S) {
    const auto First = S.find_first_not_of(" \t");
    if (First == std::string::npos) {
        return {};
    }
    const auto Last = S.find_last_not_of(" \t");
    return S.substr(First, Last - First + 1);
}

// Empty parts are kept: "a||b" gives "a", "" and "b", and "" gives one empty part, so filter texts
// and patterns keep their pairing.
std::vector<std::string> Split(const std::string& S, char Separator) {
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (;;) {
        const auto End = S.find(Separator, Start);
        Parts.push_back(
            S.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (End == std::string::npos) {
            return Parts;
        }
        Start = End + 1;
    }
}

// Room beside a title for the title bar's icon and buttons, which the window manager
// draws in a font of its own, often bold and larger than the box's.
constexpr int kTitleBarRoom = 120;
constexpr double kTitleFontScale = 1.5;

// A box is at least wide enough for its whole title.
void FitTitle(QMessageBox& Box) {
    // The title is measured in a bold copy of the box font, enlarged by kTitleFontScale, with
    // kTitleBarRoom added: a title 100 pixels wide asks for 100 * 1.5 + 120 = 270 pixels.
    QFont TitleFont = Box.font();
    TitleFont.setBold(true);
    const int Width =
        static_cast<int>(QFontMetrics(TitleFont).horizontalAdvance(Box.windowTitle()) *
                         kTitleFontScale) +
        kTitleBarRoom;
    // A message box keeps no minimum width of its own; a spacer across its grid does.
    if (auto* Grid = qobject_cast<QGridLayout*>(Box.layout())) {
        // The spacer takes a new row below the others and spans every column, so it widens the box
        // without moving any of its parts.
        Grid->addItem(new QSpacerItem(Width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      Grid->rowCount(), 0, 1, Grid->columnCount());
    }
}

// The platform's modal message box with the buttons of the class library's kinds.
bool RunBox(QMessageBox::Icon Icon, const std::string& Title, const std::string& Text,
            bool Question) {
    QMessageBox Box(Icon, QStr(Title), QStr(BoxText(Text)), QMessageBox::NoButton, WorkWindow());
    Box.setFont(DialogFont());
    // Box texts carry file names, which may hold "<"; never read them as markup.
    Box.setTextFormat(Qt::PlainText);
    // Yes stays null for a box with only OK, so such a box always returns false.
    QPushButton* Yes = nullptr;
    if (Question) {
        Yes = Box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        QPushButton* No = Box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        Box.setDefaultButton(Yes);
        Box.setEscapeButton(No);
    } else {
        QPushButton* Ok = Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        Box.setDefaultButton(Ok);
        Box.setEscapeButton(Ok);
    }
    FitTitle(Box);
    RunModal(Box);
    // Esc and the close box count as a click on the escape button (No), so only a real click on
    // Yes gives true.
    return Yes != nullptr && Box.clickedButton() == Yes;
}

class TQtDialogs : public TDialogService {
public:
    void Warning(const std::string& Text) override {
        RunBox(QMessageBox::Warning, "Warning", Text, false);
    }
    bool Confirm(const std::string& Text) override {
        return RunBox(QMessageBox::Question, "Confirm", Text, true);
    }
    void Error(const std::string& Title, const std::string& Text) override {
        RunBox(QMessageBox::Critical, Title, Text, false);
    }
    void PngWarning(const std::string& Text) override {
        RunBox(QMessageBox::Warning, "PNG Error", Text, false);
    }

    bool OpenFile(TOpenDialog& Dialog) override {
        QFileDialog Box(WorkWindow(), QStr(Dialog.Title), QStr(Dialog.InitialDir));
        Box.setFileMode(QFileDialog::ExistingFile);
        Box.setAcceptMode(QFileDialog::AcceptOpen);
        Box.setOption(QFileDialog::DontUseNativeDialog, true);
        Box.setOption(QFileDialog::HideNameFilterDetails, true);
        QStringList Filters;
        for (const auto& F : QtFilters(Dialog.Filter)) {
            Filters << QStr(F);
        }
        if (!Filters.isEmpty()) {
            Box.setNameFilters(Filters);
            // An index outside 1..count falls back to the first filter: FilterIndex 3 with two
            // filters selects index 0.
            const int Index = Dialog.FilterIndex >= 1 && Dialog.FilterIndex <= Filters.size()
                                  ? Dialog.FilterIndex - 1
                                  : 0;
            Box.selectNameFilter(Filters.at(Index));
        }
        if (Dialog.Picture) {
            AddPreview(Box);
        }
        if (RunModal(Box) != QDialog::Accepted || Box.selectedFiles().isEmpty()) {
            return false;
        }
        // cleanPath drops "." and ".." parts and a final "/", so the name matches what the folder
        // browser returns.
        Dialog.FileName = StdStr(QDir::cleanPath(Box.selectedFiles().first()));
        // The chosen filter is written back 1-based, so the next Execute opens on the same filter;
        // a filter text not in the list leaves FilterIndex unchanged.
        if (const auto I = Filters.indexOf(Box.selectedNameFilter()); I >= 0) {
            Dialog.FilterIndex = static_cast<int>(I) + 1;
        }
        return true;
    }

    std::optional<std::string> BrowseForFolder(const std::string& Title) override {
        QFileDialog Box(WorkWindow(), QStr(Title), QDir::homePath());
        Box.setFileMode(QFileDialog::Directory);
        Box.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (RunModal(Box) != QDialog::Accepted || Box.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        const QString Dir = Box.selectedFiles().first();
        // An empty selection counts as a cancel, so callers never get an empty folder path.
        if (Dir.isEmpty()) {
            return std::nullopt;
        }
        return StdStr(QDir::cleanPath(Dir));
    }

    bool ChooseColor(TColorDialog& Dialog) override {
        QColorDialog Box(TColorSwatch::ToQColor(Dialog.Color), WorkWindow());
        Box.setOption(QColorDialog::DontUseNativeDialog, true);
        if (RunModal(Box) != QDialog::Accepted) {
            return false;
        }
        const QColor C = Box.selectedColor();
        // An invalid colour counts as a cancel and leaves Dialog.Color unchanged.
        if (!C.isValid()) {
            return false;
        }
        Dialog.Color = TColorSwatch::FromQColor(C);
        return true;
    }

    void Help(const THelpRequest& Request) override {
        // An empty Topic means the request names a context number instead.
        if (Request.Topic.empty()) {
            ShowHelpContext(Request.HelpFile, Request.Context);
        } else {
            ShowHelpTopic(Request.HelpFile, Request.Topic);
        }
    }

    void ShellOpen(const std::string& File, const std::string& Directory,
                   TOpenAnswer Answer) override {
        QString Path = QStr(File);
        // A relative name is resolved here, against Directory or the current directory, because
        // the detached opener runs elsewhere and needs the full path.
        if (QDir::isRelativePath(Path)) {
            Path = QDir(Directory.empty() ? QDir::currentPath() : QStr(Directory))
                       .absoluteFilePath(Path);
        }
        OpenWithDesktop(StdStr(Path), std::move(Answer));
    }

private:
    // A picture preview beside the file list of the picture-open dialog.
    static void AddPreview(QFileDialog& Box) {
        auto* Preview = new QLabel(&Box);
        Preview->setFixedSize(160, 160);
        Preview->setAlignment(Qt::AlignCenter);
        Preview->setFrameShape(QFrame::StyledPanel);
        if (auto* Layout = qobject_cast<QGridLayout*>(Box.layout())) {
            // The preview goes into a new column to the right of the dialog's grid and spans every
            // row.
            Layout->addWidget(Preview, 0, Layout->columnCount(), Layout->rowCount(), 1);
        }
        QObject::connect(
            &Box, &QFileDialog::currentChanged, Preview, [Preview](const QString& Path) {
                // Read through the platform's stream, which never opens a named pipe or a
                // device: the dialog would wait for a writer that never comes.
                QPixmap P;
                try {
                    // A file that cannot be read, or is not a picture, leaves P null, and the
                    // preview is then cleared instead of keeping the last picture.
                    TFileStream In(StdStr(Path));
                    const std::string Bytes = In.ReadRest();
                    P.loadFromData(reinterpret_cast<const uchar*>(Bytes.data()),
                                   static_cast<uint>(Bytes.size()));
                } catch (const Exception&) {
                }
                Preview->setPixmap(P.isNull() ? QPixmap()
                                              : P.scaled(Preview->size(), Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation));
            });
    }
};

// Null while no TUseDialogService is alive; DialogService then falls back to the Qt service.
TDialogService* Current = nullptr;

} // namespace

TDialogService& DefaultDialogService() {
    // Built on first use, so no Qt object is made before the application needs a box.
    static TQtDialogs Default;
    return Default;
}

TDialogService& DialogService() {
    return Current ? *Current : DefaultDialogService();
}

// Guards chain through FPrevious like a stack, so nested guards restore the right service only
// when they end in reverse order of creation, as scoped objects do.
TUseDialogService::TUseDialogService(TDialogService& Service) : FPrevious(Current) {
    Current = &Service;
}

TUseDialogService::~TUseDialogService() {
    Current = FPrevious;
}

void TScreenlessDialogs::Show(const std::string& Title, const std::string& Text) {
    // The title and text go out together, so a "\r" in Text becomes a line end on the terminal
    // too.
    PrintLines(FOut, Title + ": " + Text);
}

void TScreenlessDialogs::Warning(const std::string& Text) {
    Show("Warning", Text);
}

bool TScreenlessDialogs::Confirm(const std::string& Text) {
    Show("Confirm", Text);
    // A question nobody can see is answered No.
    return false;
}

void TScreenlessDialogs::Error(const std::string& Title, const std::string& Text) {
    Show(Title, Text);
}

void TScreenlessDialogs::PngWarning(const std::string& Text) {
    Show("PNG Error", Text);
}

bool TScreenlessDialogs::OpenFile(TOpenDialog&) {
    return false;
}

std::optional<std::string> TScreenlessDialogs::BrowseForFolder(const std::string&) {
    return std::nullopt;
}

bool TScreenlessDialogs::ChooseColor(TColorDialog&) {
    return false;
}

void TScreenlessDialogs::Help(const THelpRequest&) {}

// Without a screen there is no browser to show the page in.
void TScreenlessDialogs::ShellOpen(const std::string&, const std::string&, TOpenAnswer Answer) {
    // Answer runs before ShellOpen returns, not from the event loop; callers must be ready for
    // that.
    Answer(false);
}

bool TOpenDialog::Execute() {
    return DialogService().OpenFile(*this);
}

bool TColorDialog::Execute() {
    return DialogService().ChooseColor(*this);
}

std::vector<std::string> QtFilters(const std::string& Filter) {
    std::vector<std::string> Result;
    if (Filter.empty()) {
        return Result;
    }
    const auto Parts = Split(Filter, '|');
    // Entries are read in pairs of text and patterns; an unpaired trailing text is dropped.
    // "Pictures|*.png; *.bmp|All|*.*" gives "Pictures (*.png *.bmp)" and "All (*)".
    for (std::size_t I = 0; I + 1 < Parts.size(); I += 2) {
        std::string Patterns;
        for (const auto& P : Split(Parts[I + 1], ';')) {
            const std::string T = Trim(P);
            if (T.empty()) {
                continue;
            }
            if (!Patterns.empty()) {
                Patterns += ' ';
            }
            // "*.*" stands for every file, also one without an extension; Qt's "*.*"
            // would want a point in the name.
            Patterns += T == "*.*" ? "*" : T;
        }
        Result.push_back(Trim(Parts[I]) + " (" + Patterns + ")");
    }
    return Result;
}

std::string BoxText(const std::string& Text) {
    std::string Result;
    Result.reserve(Text.size());
    // Each line is copied without its break, and a single "\n" is added only where a break
    // followed it (Next beyond End), so "a\r\nb" becomes "a\nb".
    for (const TextLine& Line : SplitLinePositions(Text)) {
        Result.append(Text, Line.Begin, Line.End - Line.Begin);
        if (Line.Next > Line.End) {
            Result += '\n';
        }
    }
    return Result;
}

void PrintLines(std::FILE* Out, const std::string& Text) {
    std::string Lines = BoxText(Text);
    // Empty text stays empty and prints nothing; any other text always ends with a line break.
    if (!Lines.empty() && Lines.back() != '\n') {
        Lines += '\n';
    }
    std::fwrite(Lines.data(), 1, Lines.size(), Out);
    // Flushed at once, so the line appears even if the program ends or blocks right after.
    std::fflush(Out);
}

void ShowPngWarning(const std::string& Message) {
    DialogService().PngWarning(Message);
}
