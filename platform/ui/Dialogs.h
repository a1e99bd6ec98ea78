// Every box and dialog the programs show, and their help and shell requests, go through
// one replaceable service, so tests can answer them and record what was asked. The
// default service shows Qt's boxes and dialogs, the help window (HelpWindow.h) and asks
// the desktop to open files; a program without a screen puts TScreenlessDialogs in place.
//
// Box texts use the class library's line breaks: a carriage return ("\r") starts a new
// line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopOpener.h"

// A file-open dialog component: set its fields, call Execute. Filter has the class
// library's form "text|patterns|text|patterns", patterns separated by ";" (blanks around
// them are dropped). FilterIndex counts from 1 and keeps the user's last choice.
struct TOpenDialog {
    std::string Title;      // '' gives the platform's title
    std::string InitialDir; // folder shown first
    std::string Filter;
    int FilterIndex = 1;
    std::string FileName; // the chosen file's full path after a confirmed Execute
    bool Picture = false; // the picture-open kind, with a preview of the chosen picture
    // Runs the dialog; true when the user confirmed a file.
    bool Execute();
};

// The colour dialog component: starts on Color, and holds the chosen one after a
// confirmed Execute, so it remembers the last choice from one use to the next.
struct TColorDialog {
    std::int32_t Color = 0; // 0x00BBGGRR, black at first
    bool Execute();
};

// A help request: a topic identifier, or (Topic '') a context number, in HelpFile.
struct THelpRequest {
    std::string HelpFile;
    std::string Topic;
    int Context = 0;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;
    // "Warning" box, warning icon, the one button "OK".
    virtual void Warning(const std::string& Text) = 0;
    // "Confirm" box, question icon, buttons "&Yes" and "&No". True only for Yes; No, Esc
    // and the close box give false.
    virtual bool Confirm(const std::string& Text) = 0;
    // An error box with its own title, error icon, the one button "OK" (the
    // application's error box).
    virtual void Error(const std::string& Title, const std::string& Text) = 0;
    // "PNG Error" box of a PNG decoder warning, warning icon, the one button "OK".
    virtual void PngWarning(const std::string& Text) = 0;
    // Runs Dialog; on confirmation sets Dialog.FileName and Dialog.FilterIndex.
    virtual bool OpenFile(TOpenDialog& Dialog) = 0;
    // Folder browser limited to file-system folders, no folder preselected. The chosen
    // folder's full path without a final "/" (except "/" itself); nullopt when cancelled.
    virtual std::optional<std::string> BrowseForFolder(const std::string& Title) = 0;
    // Runs the colour dialog on Dialog.Color; on confirmation sets Dialog.Color.
    virtual bool ChooseColor(TColorDialog& Dialog) = 0;
    virtual void Help(const THelpRequest& Request) = 0;
    // The shell's "open" of File (the desktop's default program); a relative File is
    // taken in Directory, or in the current directory when Directory is ''. Returns
    // without waiting for the desktop; Answer runs once with what it reported
    // (DesktopOpener.h): later from the event loop, or at once when the service knows.
    virtual void ShellOpen(const std::string& File, const std::string& Directory,
                           TOpenAnswer Answer) = 0;
};

// The service of a program without a screen: no box is shown and nothing waits. Each box
// writes its title and text to Out (standard error), as "Title: text" with each "\r" as a
// line end, and is answered as by a person who presses nothing: OK, and No to a question.
// The file, folder and colour dialogs are cancelled; help does nothing, and a shell
// request reports that nothing could be opened.
class TScreenlessDialogs : public TDialogService {
public:
    explicit TScreenlessDialogs(std::FILE* Out = stderr) : FOut(Out) {}
    void Warning(const std::string& Text) override;
    bool Confirm(const std::string& Text) override;
    void Error(const std::string& Title, const std::string& Text) override;
    void PngWarning(const std::string& Text) override;
    bool OpenFile(TOpenDialog& Dialog) override;
    std::optional<std::string> BrowseForFolder(const std::string& Title) override;
    bool ChooseColor(TColorDialog& Dialog) override;
    void Help(const THelpRequest& Request) override;
    void ShellOpen(const std::string& File, const std::string& Directory,
                   TOpenAnswer Answer) override;

private:
    void Show(const std::string& Title, const std::string& Text);
    std::FILE* FOut;
};

// The service in use: the default one unless a TUseDialogService is alive.
TDialogService& DialogService();
// The default service: Qt's boxes and dialogs over the window of the work (ModalRun.h),
// the help window, the desktop's opener.
TDialogService& DefaultDialogService();

// Puts Service in place for its own lifetime, then the previous one again.
class TUseDialogService {
public:
    explicit TUseDialogService(TDialogService& Service);
    ~TUseDialogService();
    TUseDialogService(const TUseDialogService&) = delete;
    TUseDialogService& operator=(const TUseDialogService&) = delete;

private:
    TDialogService* FPrevious;
};

// One class-library filter entry as Qt writes it: "text (pattern pattern)"; "*.*" (every
// file) becomes "*".
std::vector<std::string> QtFilters(const std::string& Filter);

// The default service's box text: "\r" (and "\r\n") become line breaks.
std::string BoxText(const std::string& Text);
// Writes Text to Out as lines for a terminal (BoxText, ending with a line break unless it
// is empty), at once.
void PrintLines(std::FILE* Out, const std::string& Text);

// The PNG decoder's warning handler of both programs: the service's "PNG Error" box.
void ShowPngWarning(const std::string& Message);
