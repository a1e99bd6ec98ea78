// Typing into a control as the user does, key by key, so that what the control refuses
// stays out.
#pragma once

#include <QString>

class QAbstractSpinBox;

// Selects the whole text of Edit and types Text over it; an empty Text deletes it.
void TypeOver(QAbstractSpinBox& Edit, const QString& Text);
