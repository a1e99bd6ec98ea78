/*
 * Each dialog request builds a TDialogCall and stores it through Record, which then runs OnCall,
 * before the call is answered from its queue. Next and NextOr take the front of a queue. An empty
 * queue gives nullopt, read as cancelled, or the default that the caller passes.
 */
#include "RecordingDialogs.h"

namespace {

// A nullopt result means either an empty queue or a nullopt queued on purpose; callers treat both
// as cancelled.
template <class T> std::optional<T> Next(std::deque<std::optional<T>>& Queue) {
    if (Queue.empty()) {
        return std::nullopt;
    }
    auto Answer = Queue.front();
    Queue.pop_front();
    return Answer;
}

// The next answer of a yes/no queue, or Otherwise when it is empty.
bool NextOr(std::deque<bool>& Queue, bool Otherwise) {
    if (Queue.empty()) {
        return Otherwise;
    }
    const bool Answer = Queue.front();
    Queue.pop_front();
    return Answer;
}

} // namespace

void TRecordingDialogs::Record(TDialogCall Call) {
    Calls.push_back(Call);
    // OnCall gets the stored element, already in Calls, and runs before the method picks its
    // answer.
    if (OnCall) {
        OnCall(Calls.back());
    }
}

std::vector<std::string> TRecordingDialogs::Texts(TDialogCall::TKind Kind) const {
    std::vector<std::string> Result;
    for (const auto& Call : Calls) {
        if (Call.Kind == Kind) {
            Result.push_back(Call.Text);
        }
    }
    return Result;
}

std::vector<TDialogCall::TKind> TRecordingDialogs::Kinds() const {
    std::vector<TDialogCall::TKind> Result;
    for (const auto& Call : Calls) {
        Result.push_back(Call.Kind);
    }
    return Result;
}

void TRecordingDialogs::Warning(const std::string& Text) {
    Record({.Kind = TDialogCall::Warning, .Title = "Warning", .Text = Text});
}

bool TRecordingDialogs::Confirm(const std::string& Text) {
    Record({.Kind = TDialogCall::Confirm, .Title = "Confirm", .Text = Text});
    // An empty queue answers No.
    return NextOr(ConfirmAnswers, false);
}

void TRecordingDialogs::Error(const std::string& Title, const std::string& Text) {
    Record({.Kind = TDialogCall::Error, .Title = Title, .Text = Text});
}

void TRecordingDialogs::PngWarning(const std::string& Text) {
    Record({.Kind = TDialogCall::PngWarning, .Title = "PNG Error", .Text = Text});
}

bool TRecordingDialogs::OpenFile(TOpenDialog& Dialog) {
    // The dialog is recorded before FileName is set, so the record holds it as it was passed in.
    Record({.Kind = TDialogCall::OpenFile, .Title = Dialog.Title, .Open = Dialog});
    const auto Answer = Next(FileAnswers);
    if (!Answer) {
        return false;
    }
    // FileName changes only when an answer is queued; a cancel leaves the dialog untouched.
    Dialog.FileName = *Answer;
    return true;
}

std::optional<std::string> TRecordingDialogs::BrowseForFolder(const std::string& Title) {
    Record({.Kind = TDialogCall::BrowseForFolder, .Title = Title, .Text = Title});
    return Next(FolderAnswers);
}

bool TRecordingDialogs::ChooseColor(TColorDialog& Dialog) {
    // Only the starting colour is recorded; this call has no title.
    Record({.Kind = TDialogCall::ChooseColor, .Color = Dialog.Color});
    const auto Answer = Next(ColorAnswers);
    if (!Answer) {
        return false;
    }
    Dialog.Color = *Answer;
    return true;
}

void TRecordingDialogs::Help(const THelpRequest& Request) {
    Record({.Kind = TDialogCall::Help, .Text = Request.Topic, .HelpRequest = Request});
}

void TRecordingDialogs::ShellOpen(const std::string& File, const std::string& Directory,
                                  TOpenAnswer Answer) {
    Record({.Kind = TDialogCall::ShellOpen, .Text = File, .Directory = Directory});
    // In this mode the ShellOpenAnswers queue is not read, and Answer is moved on to the default
    // service, which calls it later.
    if (ShellOpenByDesktop) {
        DefaultDialogService().ShellOpen(File, Directory, std::move(Answer));
        return;
    }
    // An empty queue answers true, read as opened.
    Answer(NextOr(ShellOpenAnswers, true));
}
