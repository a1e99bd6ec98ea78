// The plain controls of the forms, each made in its parent at a fixed place. Every maker
// takes the parent first, then what the control shows, then Left, Top, Width and Height
// in the parent's pixels. The tab order within a parent is the order of creation.
#pragma once

#include <cstdint>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TCheckBox;
class TColorSwatch;
class TEdit;
class TSpinEdit;

// A static text, left-aligned. Taller than one line (17 pixels) it wraps its words from
// the top; otherwise it stands on one line, centred in its height.
QLabel* MakeLabel(QWidget* Parent, const std::string& Caption, int Left, int Top, int Width,
                  int Height = 16);
QPushButton* MakeButton(QWidget* Parent, const std::string& Caption, int Left, int Top,
                        int Width = 75, int Height = 25);
TCheckBox* MakeCheck(QWidget* Parent, const std::string& Caption, int Left, int Top, int Width,
                     int Height = 17);
// An edit of at most MaxLength typed characters (0: no limit).
TEdit* MakeEdit(QWidget* Parent, int MaxLength, int Left, int Top, int Width, int Height = 21);
TSpinEdit* MakeSpin(QWidget* Parent, std::int32_t Min, std::int32_t Max, std::int32_t Value,
                    int Left, int Top, int Width = 60, int Height = 21);
TColorSwatch* MakeSwatch(QWidget* Parent, int Left, int Top, int Width = 25, int Height = 21);
QGroupBox* MakeGroup(QWidget* Parent, const std::string& Caption, int Left, int Top, int Width,
                     int Height);
