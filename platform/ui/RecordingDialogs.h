// A dialog service for tests: it records every box, dialog, help and shell request in
// order and answers from queues filled beforehand. With an empty queue a question is
// answered No and every dialog is cancelled.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"

struct TDialogCall {
    enum TKind {
        Warning,
        Confirm,
        Error,
        PngWarning,
        OpenFile,
        BrowseForFolder,
        ChooseColor,
        Help,
        ShellOpen
    };
    TKind Kind = Warning;
    std::string Title{};    // Error: its title; PngWarning: "PNG Error"; OpenFile,
                            // BrowseForFolder: the dialog's title
    std::string Text{};     // box text; Help: topic; ShellOpen: the file
    TOpenDialog Open{};     // OpenFile: the component as it was passed in
    std::int32_t Color = 0; // ChooseColor: the starting colour
    THelpRequest HelpRequest{};
    std::string Directory{}; // ShellOpen
};

class TRecordingDialogs : public TDialogService {
public:
    std::vector<TDialogCall> Calls;

    std::deque<bool> ConfirmAnswers;                    // true = Yes
    std::deque<std::optional<std::string>> FileAnswers; // nullopt = cancelled
    std::deque<std::optional<std::string>> FolderAnswers;
    std::deque<std::optional<std::int32_t>> ColorAnswers;
    // Shell requests are answered at once from this queue (false = the desktop could not
    // open it; empty: opened), or, with ShellOpenByDesktop, passed on to the desktop's
    // opener, which answers when it ends (tests put a stand-in opener on PATH).
    std::deque<bool> ShellOpenAnswers;
    bool ShellOpenByDesktop = false;

    // Runs inside each call after it is recorded, before it is answered: a test can act
    // while the box is "open" (press a button, check a control).
    std::function<void(const TDialogCall&)> OnCall;

    // The texts of the recorded calls of one kind, in order.
    std::vector<std::string> Texts(TDialogCall::TKind Kind) const;
    // Kinds of all recorded calls, in order.
    std::vector<TDialogCall::TKind> Kinds() const;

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
    void Record(TDialogCall Call);
};

// A recording service put in place for the lifetime of this object.
class TRecordingDialogsInUse : public TRecordingDialogs {
public:
    TRecordingDialogsInUse() : FUse(*this) {}

private:
    TUseDialogService FUse;
};
