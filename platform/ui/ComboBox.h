// The drop-down list: a choice of one item of a fixed list, which the user cannot edit.
// ItemIndex is the 0-based index of the chosen item, -1 when none is chosen; setting an
// index outside the list clears the choice. Text is the chosen item, '' for none.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

class TComboBox : public QComboBox {
public:
    explicit TComboBox(const std::vector<std::string>& Items, QWidget* Parent = nullptr);

    std::int32_t ItemIndex() const { return currentIndex(); }
    void SetItemIndex(std::int32_t Value);
    std::string Text() const;
};
