/*
 * Selects all of a spin box and types key by key; empty text is one Backspace over the selection.
 */
#include "Typing.h"

#include <QAbstractSpinBox>
#include <QTest>

void TypeOver(QAbstractSpinBox& Edit, const QString& Text) {
    Edit.selectAll();
    if (Text.isEmpty()) {
        QTest::keyClick(&Edit, Qt::Key_Backspace);
        return;
    }
    QTest::keyClicks(&Edit, Text);
}
