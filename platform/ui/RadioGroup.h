// A captioned group of exclusive choices in one column. ItemIndex is the 0-based index
// of the chosen item, -1 when none is chosen. Setting an index below -1 chooses none;
// an index at or beyond the number of items chooses the last item.
#pragma once

#include <QGroupBox>

#include <cstdint>
#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const std::string& Caption, const std::vector<std::string>& Items,
                QWidget* Parent = nullptr);

    std::int32_t ItemIndex() const;
    void SetItemIndex(std::int32_t Value);
    std::int32_t Count() const { return static_cast<std::int32_t>(FButtons.size()); }
    QRadioButton* Button(std::int32_t Index) const { return FButtons.at(Index); }

private:
    QButtonGroup* FGroup;
    std::vector<QRadioButton*> FButtons;
};
