/*
 * Builds a captioned group box whose radio buttons sit in one vertical layout and in one exclusive
 * QButtonGroup. Each button's id is its index in Items, so checkedId gives ItemIndex directly, and
 * -1 when nothing is checked.
 */
#include "RadioGroup.h"

#include "QtText.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const std::string& Caption, const std::vector<std::string>& Items,
                         QWidget* Parent)
    : QGroupBox(QStr(Caption), Parent), FGroup(new QButtonGroup(this)) {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(8, 2, 8, 2);
    Layout->setSpacing(0);
    for (std::size_t I = 0; I < Items.size(); ++I) {
        auto* Button = new QRadioButton(QStr(Items[I]), this);
        FGroup->addButton(Button, static_cast<int>(I));
        Layout->addWidget(Button);
        FButtons.push_back(Button);
    }
}

std::int32_t TRadioGroup::ItemIndex() const {
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(std::int32_t Value) {
    // With no items there is nothing to choose, and any value is ignored.
    if (FButtons.empty()) {
        return;
    }
    if (Value < 0) {
        // An exclusive group cannot uncheck its checked button; lift the rule meanwhile.
        FGroup->setExclusive(false);
        for (auto* Button : FButtons) {
            Button->setChecked(false);
        }
        FGroup->setExclusive(true);
        return;
    }
    // Too large values are clamped: with 3 items, Value 7 gives min(7, 2) = 2, the last button.
    const auto Index = std::min<std::size_t>(static_cast<std::size_t>(Value), FButtons.size() - 1);
    FButtons[Index]->setChecked(true);
}
