// Progress display, cancel flag and error log through which a generation run reports
// to whatever window runs it. The engine knows the window only through the three small
// interfaces of ProgressInterfaces.h; the front end implements them and lends them before
// each run.
#pragma once

#include <cstdint>
#include <string>

#include "ProgressInterfaces.h"

// Borrowed, never owned; unset (nullptr) until the front end lends them. The progress
// display is attached when both ProgressBar and ProgressLabel are set.
extern IProgressBar* ProgressBar;
extern IProgressLabel* ProgressLabel;
extern IHostApp* HostApp;

// Set by the front end's Cancel button, polled by the run at its checkpoints.
extern bool Cancelled;

// Lets HostApp process the pending messages; nothing when HostApp is unset.
void PumpMessages();

// The five display operations. Each changes bar and text only when the display is
// attached, then always calls PumpMessages.
void SetProgress(std::int32_t Max, const std::string& Text); // Max; text
void InitProgress(std::int32_t Max); // Position 0, Min 0, Max; "Initializing..."
void UpdateProgress(std::int32_t Position, const std::string& Text);
void ShowStatus(const std::string& Text);
void StepProgress(); // Position + 1; "Processing: <Position>/<Max>"

// The error log: every message is followed by one carriage return (byte 13).
void ClearErrors();
void AddError(const std::string& Msg);
std::string GetErrorLog();
