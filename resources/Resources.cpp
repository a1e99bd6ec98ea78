#include "Resources.h"

namespace {

QIcon IconSet(const QString& name) {
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    return icon;
}

} // namespace

QString PagePicturePath(int page) {
    if (page < 1 || page > 7)
        return {};
    return QStringLiteral(":/pages/page%1.bmp").arg(page);
}

QIcon VelaroIcon() {
    return IconSet(QStringLiteral("velaro"));
}

QIcon TessivoIcon() {
    return IconSet(QStringLiteral("tessivo"));
}
