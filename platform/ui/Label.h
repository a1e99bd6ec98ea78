// A label that the program sets, shown as plain text; lent to the album generator as its
// ProgressLabel.
#pragma once

#include <QLabel>

#include <string>

#include "ProgressInterfaces.h"

class TLabel : public QLabel, public IProgressLabel {
public:
    explicit TLabel(const std::string& Caption = {}, QWidget* Parent = nullptr);

    void SetText(const std::string& Text) override;
    std::string Text() const;
};
