// Pictures of windows for a person to look at, saved below the build folder.
#pragma once

#include <QString>

class QWidget;

// Saves a grab of Window as <LV_SCREENSHOT_DIR>/<Name>.png, making the folder first;
// true when written.
bool SaveScreenshot(QWidget& Window, const QString& Name);
