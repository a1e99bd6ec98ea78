/*
 * Saves a widget grab as PNG in the screenshot folder; mkpath also succeeds when the folder
 * already exists.
 */
#include "Screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

bool SaveScreenshot(QWidget& Window, const QString& Name) {
    QDir().mkpath(QStringLiteral(LV_SCREENSHOT_DIR));
    return Window.grab().save(QStringLiteral(LV_SCREENSHOT_DIR "/") + Name +
                              QStringLiteral(".png"));
}
