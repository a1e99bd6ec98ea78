// Shared by the main dialog's tests: a sandbox folder that stands for the program's
// folder (so "Settings.ini" and "default.jpg" live there), the wizard's state made fresh
// and a recording dialog service.
#pragma once

#include <QDir>
#include <QtTest>

#include <memory>
#include <string>

#include "Album.h"
#include "Application.h"
#include "ClientUI.h"
#include "MainFrm.h"
#include "RecordingDialogs.h"
#include "SampleData.h"
#include "Sandbox.h"
#include "Screenshots.h"
#include "TextUtils.h"

// The wizard's global state made fresh for one test: its title and date format, the
// default settings, no folder on the command line (whatever arguments the test program
// got) and no progress display; the hooks are taken back when it goes.
class TWizardState {
public:
    TWizardState() {
        Application().SetTitle("Lumivar");
        SetShortDateFormat("%d.%m.%Y");
        ResetAlbumSettings();
        SetCommandLine("");
    }
    ~TWizardState() {
        TMainDlg::SetCommandLineForTests(nullptr);
        ProgressBar = nullptr;
        ProgressLabel = nullptr;
        HostApp = nullptr;
    }
    TWizardState(const TWizardState&) = delete;
    TWizardState& operator=(const TWizardState&) = delete;

    void SetCommandLine(const std::string& Folder) {
        FCommandLine = Folder;
        TMainDlg::SetCommandLineForTests(&FCommandLine);
    }

private:
    std::string FCommandLine;
};

// A main dialog built in a fresh sandbox, boxes recorded; FormPaint not yet run unless
// Painted() is called.
struct TMainDlgFixture {
    TSandbox Sandbox{TSandbox::kProgramFolder, "velaro"};
    TWizardState Wizard;
    TRecordingDialogsInUse Dialogs;
    std::unique_ptr<TMainDlg> Dlg;

    TMainDlgFixture() = default;
    TMainDlg& Create() {
        Dlg = std::make_unique<TMainDlg>();
        return *Dlg;
    }
    // A picture folder "pics" in the sandbox holding p1.jpg ... p<Pictures>.jpg (copies
    // of the sample picture), with "default.jpg" beside the program; its path.
    std::string PictureFolder(int Pictures) {
        Sandbox.CopyPicture("default.jpg");
        const std::string Pics = Sandbox.Path("pics");
        QDir().mkpath(QString::fromStdString(Pics));
        for (int I = 1; I <= Pictures; ++I) {
            Sandbox.CopyPicture("pics/p" + std::to_string(I) + ".jpg");
        }
        return Pics;
    }
    // Created and first paint handled: every page loaded.
    TMainDlg& Painted() {
        Create();
        Dlg->FormPaint();
        return *Dlg;
    }
};
