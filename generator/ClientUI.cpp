/*
 * Forwards progress changes to the window the front end lends, and collects the error messages of
 * a run. Each display call touches bar and label only when both are attached, yet pumps host
 * messages every time, so the window keeps handling input, such as the Cancel click that sets
 * Cancelled, while a run works.
 */
#include "ClientUI.h"

IProgressBar* ProgressBar = nullptr;
IProgressLabel* ProgressLabel = nullptr;
IHostApp* HostApp = nullptr;
bool Cancelled = false;

namespace {

// Kept across runs until ClearErrors empties it.
std::string ErrorLog;

bool Attached() {
    return ProgressBar != nullptr && ProgressLabel != nullptr;
}

} // namespace

void PumpMessages() {
    if (HostApp != nullptr) {
        HostApp->ProcessMessages();
    }
}

void SetProgress(std::int32_t Max, const std::string& Text) {
    if (Attached()) {
        ProgressBar->SetMax(Max);
        ProgressLabel->SetText(Text);
    }
    PumpMessages();
}

void InitProgress(std::int32_t Max) {
    if (Attached()) {
        ProgressBar->SetPosition(0);
        ProgressBar->SetMin(0);
        ProgressBar->SetMax(Max);
        ProgressLabel->SetText("Initializing...");
    }
    PumpMessages();
}

void UpdateProgress(std::int32_t Position, const std::string& Text) {
    if (Attached()) {
        ProgressBar->SetPosition(Position);
        ProgressLabel->SetText(Text);
    }
    PumpMessages();
}

void ShowStatus(const std::string& Text) {
    if (Attached()) {
        ProgressLabel->SetText(Text);
    }
    PumpMessages();
}

void StepProgress() {
    if (Attached()) {
        ProgressBar->SetPosition(ProgressBar->Position() + 1);
        // The text reads the bar's values back after the step: at position 4 of 10 it shows
        // Processing: 5/10.
        ProgressLabel->SetText("Processing: " + std::to_string(ProgressBar->Position()) + "/" +
                               std::to_string(ProgressBar->Max()));
    }
    PumpMessages();
}

void ClearErrors() {
    ErrorLog.clear();
}

void AddError(const std::string& Msg) {
    ErrorLog += Msg;
    ErrorLog += '\r';
}

std::string GetErrorLog() {
    return ErrorLog;
}
