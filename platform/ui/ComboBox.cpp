/*
 * Fills a fixed list once and starts with nothing chosen; an index outside the list, such as 5 in
 * three items, becomes -1.
 */
#include "ComboBox.h"

#include "QtText.h"

TComboBox::TComboBox(const std::vector<std::string>& Items, QWidget* Parent) : QComboBox(Parent) {
    setEditable(false);
    for (const auto& Item : Items) {
        addItem(QStr(Item));
    }
    setCurrentIndex(-1);
}

void TComboBox::SetItemIndex(std::int32_t Value) {
    setCurrentIndex(Value >= 0 && Value < count() ? Value : -1);
}

std::string TComboBox::Text() const {
    return currentIndex() < 0 ? std::string() : StdStr(currentText());
}
