// The description editor's window: lists the pictures of one folder with size and date,
// previews the selected one, edits its description in a memo and saves all descriptions
// of the folder into its "imgdesc.dat".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Form.h"
#include "clsDir.h"

class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class TBevel;
class TCheckBox;

// The list of the folder being edited. Empty until the first load, and again after a
// listing that ended with an error; each load frees the previous list first. It is not
// freed when the window closes, only by the next load or at the end of the program.
extern std::unique_ptr<CDir> EditorDir;

// The description of a list of lines: every line followed by "<br>", the last one too.
std::string LinesToDescription(const std::vector<std::string>& Lines);
// Empties Memo and fills it with the lines of Description: the pieces before each
// "<br>", then the text after the last "<br>" (which only a description written by other
// means holds) as one further line, so that a commit keeps it.
void DescriptionToLines(const std::string& Description, QPlainTextEdit* Memo);
// The memo's lines as the memo reports them: with word wrap on every displayed row of a
// paragraph is a line of its own; a last line that is empty does not count.
std::vector<std::string> MemoLines(const QPlainTextEdit* Memo);
// Appends Line as a new last line of the memo.
void MemoAddLine(QPlainTextEdit* Memo, const std::string& Line);
// A file size as the list shows it: bytes / 1024, rounded with ties to even, and " kB".
std::string SizeText(std::int32_t Size);

class TTessivoDlg : public TForm {
public:
    // Arguments: the command line, the program's name first; the folder to edit is the
    // first argument, or the program's folder when there is none.
    explicit TTessivoDlg(const std::vector<std::string>& Arguments, QWidget* Parent = nullptr);
    ~TTessivoDlg() override;

    TBevel* Bevel1;
    QGroupBox* grpboxDesc;
    QPushButton* btnCancel;
    QPushButton* btnOk;
    QLabel* stxtPreview;
    TCheckBox* chkboxPreview;
    QLabel* stxtFiles;
    QTreeWidget* ListView1;
    QLabel* stxtDesc;
    QPlainTextEdit* memoDesc;
    TCheckBox* chkboxWordWrap;
    QFrame* panelPreview;
    QLabel* imgPreview;
    QPushButton* btnHelp;
    QPushButton* btnFileDetails;
    QPushButton* btnCopy;
    QPushButton* btnPaste;
    QPushButton* btnSelectFolder;

    // Lists FFolder anew; changes not saved are dropped. An error of the listing passes
    // out, leaving EditorDir empty and the window without rows.
    void LoadFolder();
    // Refills the memo from the selected entry and makes the preview.
    void ShowSelectedImage();
    // When something changed: commit, then save "imgdesc.dat". A failed save is reported
    // in a warning box and keeps the changes marked; the result is False only then.
    bool SaveChanges();

    void FormCreate(const std::vector<std::string>& Arguments);
    void FormShow();
    void ListView1Click();
    // Asks the desktop to open the selected picture and goes on at once; a warning names
    // the picture when the desktop reports that it could not open it.
    void ListView1DblClick();
    void ListView1KeyUp();
    void memoDescExit();
    void memoDescKeyPress();
    void chkboxWordWrapClick();
    void chkboxPreviewClick();
    void btnFileDetailsClick();
    void btnCopyClick();
    void btnPasteClick();
    void btnSelectFolderClick();
    void btnOkClick();
    void btnCancelClick();
    void btnHelpClick();

    // For the tests: the folder being edited and whether changes are pending.
    const std::string& Folder() const { return FFolder; }
    bool Modified() const { return FModified; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    // Index of the selected row, -1 when none is selected.
    int SelectedIndex() const;
    void Commit();
    void ClearPreview();
    void PreviewStep();

    bool FModified = false;
    std::string FFolder;
    bool FShown = false;
    // Started by each preview; when it runs out, the memory that previews freed is returned.
    QTimer* FRestTimer = nullptr;
};
