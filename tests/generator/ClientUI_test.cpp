/*
 * Checks the progress layer. CProgressBarModel keeps its position clamped into Min..Max, and
 * InitProgress, StepProgress, UpdateProgress, SetProgress and ShowStatus drive the ProgressBar,
 * ProgressLabel and HostApp lent through globals, each call pumping messages once through the
 * host. The fixture lends all three, then withdraws them and clears Cancelled and the error log,
 * which are globals too.
 */
#include "ClientUI.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct RecordingLabel : IProgressLabel {
    std::vector<std::string> Texts;
    void SetText(const std::string& Text) override { Texts.push_back(Text); }
};

// Stands in for the application object; a "pending click" sets Cancelled when the
// messages are processed, as the Cancel button's handler would.
struct FakeHost : IHostApp {
    int Pumps = 0;
    bool PendingCancelClick = false;
    // Counts pumps, so tests can check that each call pumps exactly once.
    void ProcessMessages() override {
        ++Pumps;
        if (PendingCancelClick) {
            Cancelled = true;
            PendingCancelClick = false;
        }
    }
};

class ClientUITest : public ::testing::Test {
protected:
    CProgressBarModel Bar;
    RecordingLabel Label;
    FakeHost Host;

    void SetUp() override { Lend(true, true, true); }
    void TearDown() override {
        Lend(false, false, false);
        Cancelled = false;
        ClearErrors();
    }
    void Lend(bool WithBar, bool WithLabel, bool WithHost) {
        ProgressBar = WithBar ? &Bar : nullptr;
        ProgressLabel = WithLabel ? &Label : nullptr;
        HostApp = WithHost ? &Host : nullptr;
    }
    std::string LastText() const { return Label.Texts.empty() ? "" : Label.Texts.back(); }
};

TEST(ProgressBarModel, HoldsPositionWithinRangeAlsoWhenRangeChanges) {
    CProgressBarModel Bar;
    EXPECT_EQ(Bar.Min(), 0);
    EXPECT_EQ(Bar.Max(), 100);
    Bar.SetPosition(150);
    EXPECT_EQ(Bar.Position(), 100);
    Bar.SetPosition(-5);
    EXPECT_EQ(Bar.Position(), 0);
    Bar.SetPosition(80);
    // Lowering Max below the position pulls the position down to 30.
    Bar.SetMax(30);
    EXPECT_EQ(Bar.Position(), 30);
    Bar.SetMax(200);
    EXPECT_EQ(Bar.Position(), 30); // not restored by widening
    Bar.SetMin(50);
    EXPECT_EQ(Bar.Position(), 50);
}

TEST(ProgressBarModel, RefusesMaxBelowMinAndStaysUnchanged) {
    CProgressBarModel Bar;
    Bar.SetMin(10);
    Bar.SetPosition(40);
    // Each refused change throws std::out_of_range and leaves the range and the position as they
    // were.
    EXPECT_THROW(Bar.SetMax(9), std::out_of_range);
    EXPECT_THROW(Bar.SetMin(101), std::out_of_range);
    EXPECT_EQ(Bar.Min(), 10);
    EXPECT_EQ(Bar.Max(), 100);
    EXPECT_EQ(Bar.Position(), 40);
    Bar.SetMax(10); // Max equal to Min is a valid empty range
    EXPECT_EQ(Bar.Position(), 10);
}

TEST_F(ClientUITest, InitThenStepsPastMaxShowMaxTwice) {
    Bar.SetPosition(7);
    InitProgress(3);
    EXPECT_EQ(LastText(), "Initializing...");
    EXPECT_EQ(Bar.Position(), 0);
    for (int I = 0; I < 4; ++I) {
        StepProgress();
    }
    // InitProgress(3) sets the range 0..3 and position 0, whatever the old position was. The four
    // steps reach 1, 2 and 3, then stay at 3 by the clamp, so "3/3" shows twice; one init plus
    // four steps make five pumps.
    const std::vector<std::string> Expected = {"Initializing...", "Processing: 1/3",
                                               "Processing: 2/3", "Processing: 3/3",
                                               "Processing: 3/3"};
    EXPECT_EQ(Label.Texts, Expected);
    EXPECT_EQ(Bar.Position(), 3);
    EXPECT_EQ(Bar.Max(), 3);
    EXPECT_EQ(Host.Pumps, 5);
}

TEST_F(ClientUITest, InitWithZeroGivesEmptyRange) {
    InitProgress(0);
    EXPECT_EQ(LastText(), "Initializing...");
    EXPECT_EQ(Bar.Min(), 0);
    EXPECT_EQ(Bar.Max(), 0);
    StepProgress();
    // On the empty range a step stays at 0 and shows 0/0.
    EXPECT_EQ(LastText(), "Processing: 0/0");
}

TEST_F(ClientUITest, SetProgressKeepsPositionHeldAndShowsText) {
    InitProgress(10);
    UpdateProgress(6, "half");
    EXPECT_EQ(Bar.Position(), 6);
    EXPECT_EQ(LastText(), "half");
    // SetProgress sets the maximum, which drags the held position 6 down to 0; ShowStatus then
    // changes only the text.
    SetProgress(0, "Cancelled.");
    EXPECT_EQ(Bar.Min(), 0);
    EXPECT_EQ(Bar.Max(), 0);
    EXPECT_EQ(Bar.Position(), 0);
    EXPECT_EQ(LastText(), "Cancelled.");
    ShowStatus("Done.");
    EXPECT_EQ(LastText(), "Done.");
    EXPECT_EQ(Bar.Max(), 0);
}

TEST_F(ClientUITest, DetachedDisplayChangesNothingButStillPumps) {
    struct Case {
        bool WithBar, WithLabel;
    };
    // With either part of the display missing, none of the five calls touches the bar or the
    // label, yet each call still pumps.
    for (Case C : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "bar " << C.WithBar << " label " << C.WithLabel);
        Lend(C.WithBar, C.WithLabel, true);
        Label.Texts.clear();
        Host.Pumps = 0;
        Bar.SetPosition(5);
        ShowStatus("x");
        StepProgress();
        InitProgress(3);
        UpdateProgress(1, "y");
        SetProgress(2, "z");
        EXPECT_TRUE(Label.Texts.empty());
        EXPECT_EQ(Bar.Position(), 5);
        EXPECT_EQ(Bar.Max(), 100);
        EXPECT_EQ(Host.Pumps, 5);
    }
    Lend(false, false, false); // nothing lent at all: no effect, no crash
    ShowStatus("x");
    StepProgress();
    PumpMessages();
}

TEST_F(ClientUITest, PendingCancelClickIsHandledInsideTheOperation) {
    Host.PendingCancelClick = true;
    // The click is handled during the pump inside StepProgress, so Cancelled is set before the
    // call returns.
    StepProgress();
    EXPECT_TRUE(Cancelled);
}

TEST_F(ClientUITest, ErrorLogIsEachMessageFollowedByCarriageReturn) {
    EXPECT_EQ(GetErrorLog(), "");
    AddError("a");
    AddError("b");
    EXPECT_EQ(GetErrorLog(), std::string("a\rb\r"));
    ClearErrors();
    EXPECT_EQ(GetErrorLog(), "");
    // Every message, even an empty one, is followed by one carriage return.
    AddError("");
    EXPECT_EQ(GetErrorLog(), "\r");
}

} // namespace
