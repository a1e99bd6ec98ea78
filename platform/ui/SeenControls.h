// What the user of a form sees of its controls. A control hidden behind a sibling that
// stands in front of it, or lying outside its window's client area, is not seen, and in
// the forms (TForm) such a control takes no focus, as the class library's controls
// outside the client area take none: Tab passes it by, and a control that has the focus
// when it becomes covered hands the focus on, to the control in front of it when that
// takes the focus, else to the next one in tab order. So no key reaches a control that
// the user cannot see.
#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

// Shown, within the client area of its window, and not covered whole by a sibling in
// front of it or of one of its parents.
bool SeenByUser(const QWidget* Control);

// The sibling in front of Control, or of one of its parents, that covers it whole;
// nullptr when none does. Siblings that let the mouse through cover nothing.
QWidget* CoveringControl(const QWidget* Control);

// Puts the rule in place for every form of the application; calling it again does nothing.
// UseApplicationFilters (Form.h) calls it, in the order of ApplicationFilter.h.
void UseSeenControlsOnly();

// While it lives, the controls of Window that the user cannot see take no Tab stop (the
// focused one keeps its policy, so that Tab moves on from it).
class TUnseenControlsPassedBy {
public:
    explicit TUnseenControlsPassedBy(QWidget* Window);
    ~TUnseenControlsPassedBy();
    TUnseenControlsPassedBy(const TUnseenControlsPassedBy&) = delete;
    TUnseenControlsPassedBy& operator=(const TUnseenControlsPassedBy&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> FPassed;
};
