#include "Resources.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 256};

QIcon IconSet(const QString& name) {
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    return icon;
}

// The icon set, read from its files only when a picture of it is first asked for. Reading
// the four files takes a noticeable part of the start-up, and a run without a screen
// never draws the window icon.
class TIconFilesEngine : public QIconEngine {
public:
    explicit TIconFilesEngine(QString name) : FName(std::move(name)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Loaded().pixmap(size, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }
    // The files are added for the normal mode and the off state, as QIcon::addFile does.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (int size : kIconSizes)
                sizes.append(QSize(size, size));
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TIconFilesEngine"); }
    QIconEngine* clone() const override { return new TIconFilesEngine(*this); }

private:
    const QIcon& Loaded() {
        if (FIcon.isNull())
            FIcon = IconSet(FName);
        return FIcon;
    }

    QString FName;
    QIcon FIcon;
};

} // namespace

QString PagePicturePath(int page) {
    if (page < 1 || page > 7)
        return {};
    return QStringLiteral(":/pages/page%1.bmp").arg(page);
}

// QIcon owns its engine.
QIcon VelaroIcon() {
    return QIcon(new TIconFilesEngine(QStringLiteral("velaro")));
}

QIcon TessivoIcon() {
    return QIcon(new TIconFilesEngine(QStringLiteral("tessivo")));
}
