// A colour setting shown as a small disabled edit (25 x 21) whose background is the
// colour. The colour is the class library's value 0x00BBGGRR (red in the low byte),
// kept exactly as set, whatever its upper byte holds; only the low 24 bits are painted.
#pragma once

#include <QLineEdit>

#include <cstdint>

class TColorSwatch : public QLineEdit {
public:
    explicit TColorSwatch(QWidget* Parent = nullptr);

    std::int32_t Color() const { return FColor; }
    void SetColor(std::int32_t Value);

    // The Qt colour that is painted for a colour value.
    static QColor ToQColor(std::int32_t Value);
    static std::int32_t FromQColor(const QColor& Value);

protected:
    void changeEvent(QEvent* Event) override; // stays disabled, keeps its colour

private:
    void Paint();
    std::int32_t FColor = 0;
};
