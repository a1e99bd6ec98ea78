// Test helper for window screenshots: names every caption of a window that its widget
// cuts off at the window's fixed sizes.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace textfit {

// Strips every ampersand, so mnemonic markers are not counted in the measured width.
inline QString Plain(QString Text) {
    return Text.remove(QLatin1Char('&'));
}

// Formats one report entry from the widget's class name, the measured caption and the widget's
// current size, for example QLabel "Save" (80 x 20).
inline QString Describe(const QWidget* W, const QString& Text) {
    return QStringLiteral("%1 \"%2\" (%3 x %4)")
        .arg(W->metaObject()->className(), Text)
        .arg(W->width())
        .arg(W->height());
}

// Captions of labels, check boxes, buttons and group boxes below Window that do not fit.
inline QStringList ClippedTexts(const QWidget* Window) {
    QStringList Clipped;
    // findChildren searches recursively by default, so captions inside nested layouts and group
    // boxes are checked too.
    for (const QWidget* W : Window->findChildren<QWidget*>()) {
        const QFontMetrics Fm = W->fontMetrics();
        if (const auto* L = qobject_cast<const QLabel*>(W)) {
            if (L->text().isEmpty() || !L->pixmap().isNull()) {
                continue;
            }
            const QString T = Plain(L->text());
            // A wrapping label keeps its own width and can only run out of height; otherwise the
            // 10000-pixel box lets the text take its natural unwrapped size in both directions.
            const QRect Need = L->wordWrap()
                                   ? Fm.boundingRect(QRect(0, 0, L->contentsRect().width(), 10000),
                                                     Qt::TextWordWrap, T)
                                   : Fm.boundingRect(QRect(0, 0, 10000, 10000), 0, T);
            if (Need.width() > L->contentsRect().width() ||
                Need.height() > L->contentsRect().height()) {
                Clipped << Describe(W, T);
            }
        } else if (const auto* C = qobject_cast<const QCheckBox*>(W)) {
            const QString T = Plain(C->text());
            const int Indicator = C->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                  C->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
            if (Indicator + Fm.horizontalAdvance(T) > C->width() || Fm.height() > C->height()) {
                Clipped << Describe(W, T);
            }
        } else if (const auto* B = qobject_cast<const QAbstractButton*>(W)) {
            const QString T = Plain(B->text());
            // Buttons with empty text are skipped; otherwise the caption plus a fixed 8 pixels
            // must fit the width, and one line must fit the height.
            if (!T.isEmpty() &&
                (Fm.horizontalAdvance(T) + 8 > B->width() || Fm.height() > B->height())) {
                Clipped << Describe(W, T);
            }
        } else if (const auto* G = qobject_cast<const QGroupBox*>(W)) {
            const QString T = Plain(G->title());
            if (Fm.horizontalAdvance(T) + 16 > G->width()) {
                Clipped << Describe(W, T);
            }
        }
    }
    return Clipped;
}

} // namespace textfit
