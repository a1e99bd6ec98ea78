// The pictures built into both programs (Qt resources of the target lv_resources).
#pragma once

#include <QIcon>
#include <QString>

// Resource path of the picture of wizard page 1 to 7 (170 x 290, 256 colours);
// an empty text for any other number.
QString PagePicturePath(int Page);

// The program icons, in the sizes 16, 32, 48 and 256.
QIcon VelaroIcon();
QIcon TessivoIcon();
