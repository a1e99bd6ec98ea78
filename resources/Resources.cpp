/*
 * Maps wizard page numbers to the resource paths of their pictures, and builds each program icon
 * from four PNG sizes that share one name.
 */
#include "Resources.h"

namespace {

QIcon IconSet(const QString& Name) {
    QIcon Icon;
    for (int Size : {16, 32, 48, 256}) {
        Icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(Name).arg(Size), QSize(Size, Size));
    }
    return Icon;
}

} // namespace

QString PagePicturePath(int Page) {
    if (Page < 1 || Page > 7) {
        return {};
    }
    return QStringLiteral(":/pages/page%1.bmp").arg(Page);
}

QIcon VelaroIcon() {
    return IconSet(QStringLiteral("velaro"));
}

QIcon TessivoIcon() {
    return IconSet(QStringLiteral("tessivo"));
}
