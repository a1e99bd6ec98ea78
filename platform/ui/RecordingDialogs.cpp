#include "RecordingDialogs.h"

namespace {

template <class T> std::optional<T> Next(std::deque<std::optional<T>>& Queue) {
    if (Queue.empty())
        return std::nullopt;
    auto Answer = Queue.front();
    Queue.pop_front();
    return Answer;
}

} // namespace

void TRecordingDialogs::Record(TDialogCall Call) {
    Calls.push_back(Call);
    if (OnCall)
        OnCall(Calls.back());
}

std::vector<std::string> TRecordingDialogs::Texts(TDialogCall::TKind Kind) const {
    std::vector<std::string> Result;
    for (const auto& Call : Calls)
        if (Call.Kind == Kind)
            Result.push_back(Call.Text);
    return Result;
}

std::vector<TDialogCall::TKind> TRecordingDialogs::Kinds() const {
    std::vector<TDialogCall::TKind> Result;
    for (const auto& Call : Calls)
        Result.push_back(Call.Kind);
    return Result;
}

void TRecordingDialogs::Warning(const std::string& Text) {
    TDialogCall Call;
    Call.Kind = TDialogCall::Warning;
    Call.Title = "Warning";
    Call.Text = Text;
    Record(Call);
}

bool TRecordingDialogs::Confirm(const std::string& Text) {
    TDialogCall Call;
    Call.Kind = TDialogCall::Confirm;
    Call.Title = "Confirm";
    Call.Text = Text;
    Record(Call);
    if (ConfirmAnswers.empty())
        return false;
    const bool Yes = ConfirmAnswers.front();
    ConfirmAnswers.pop_front();
    return Yes;
}

void TRecordingDialogs::Error(const std::string& Title, const std::string& Text) {
    TDialogCall Call;
    Call.Kind = TDialogCall::Error;
    Call.Title = Title;
    Call.Text = Text;
    Record(Call);
}

void TRecordingDialogs::PngWarning(const std::string& Text) {
    TDialogCall Call;
    Call.Kind = TDialogCall::PngWarning;
    Call.Title = "PNG Error";
    Call.Text = Text;
    Record(Call);
}

bool TRecordingDialogs::OpenFile(TOpenDialog& Dialog) {
    TDialogCall Call;
    Call.Kind = TDialogCall::OpenFile;
    Call.Title = Dialog.Title;
    Call.Open = Dialog;
    Record(Call);
    const auto Answer = Next(FileAnswers);
    if (!Answer)
        return false;
    Dialog.FileName = *Answer;
    return true;
}

std::optional<std::string> TRecordingDialogs::BrowseForFolder(const std::string& Title) {
    TDialogCall Call;
    Call.Kind = TDialogCall::BrowseForFolder;
    Call.Title = Title;
    Call.Text = Title;
    Record(Call);
    return Next(FolderAnswers);
}

bool TRecordingDialogs::ChooseColor(TColorDialog& Dialog) {
    TDialogCall Call;
    Call.Kind = TDialogCall::ChooseColor;
    Call.Color = Dialog.Color;
    Record(Call);
    const auto Answer = Next(ColorAnswers);
    if (!Answer)
        return false;
    Dialog.Color = *Answer;
    return true;
}

void TRecordingDialogs::Help(const THelpRequest& Request) {
    TDialogCall Call;
    Call.Kind = TDialogCall::Help;
    Call.Text = Request.Topic;
    Call.HelpRequest = Request;
    Record(Call);
}

bool TRecordingDialogs::ShellOpen(const std::string& File, const std::string& Directory) {
    TDialogCall Call;
    Call.Kind = TDialogCall::ShellOpen;
    Call.Text = File;
    Call.Directory = Directory;
    Record(Call);
    if (ShellOpenAnswers.empty())
        return true;
    const bool Opened = ShellOpenAnswers.front();
    ShellOpenAnswers.pop_front();
    return Opened;
}
