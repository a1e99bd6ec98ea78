// The three-state check box of the dialogs. Its click event runs on every change of
// state, whether the user or the program made it, and never when the state is set to
// the one it already has. A user click goes unchecked -> checked, checked -> unchecked,
// grayed -> checked; only the program can make it grayed.
#pragma once

#include <QCheckBox>

#include <cstdint>
#include <functional>
#include <string>

// Held in 8 bits and stored so in "Settings.ini"; only cbChecked counts as on.
enum TCheckBoxState : std::uint8_t { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

class TCheckBox : public QCheckBox {
public:
    explicit TCheckBox(const std::string& Caption, QWidget* Parent = nullptr);

    TCheckBoxState State() const;
    // Runs OnClick before returning when the state changes; exceptions of OnClick reach
    // the caller.
    void SetState(TCheckBoxState Value);
    bool Checked() const { return State() == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

    // The click event. During a user click an exception that leaves it goes to the
    // application's error box.
    std::function<void()> OnClick;

protected:
    void nextCheckState() override;

private:
    void StateChanged();
    bool FSettingByProgram = false;
};
