// For the window tests that hold the help texts against the windows: the captions a window
// shows, and the plain text of a topic of the shipped help file.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include "HelpFile.h"

// The captions below Root as the user reads them: buttons and check boxes without their
// mnemonic mark and arrows, group titles, and short labels ("Header Color:") without the
// colon. Long explanations are left out.
inline QStringList ShownCaptions(const QWidget* Root) {
    QStringList Captions;
    for (const QWidget* W : Root->findChildren<QWidget*>()) {
        QString Text;
        if (const auto* B = qobject_cast<const QAbstractButton*>(W)) {
            Text = B->text();
        } else if (const auto* G = qobject_cast<const QGroupBox*>(W)) {
            Text = G->title();
        } else if (const auto* L = qobject_cast<const QLabel*>(W);
                   L && L->text().endsWith(':') && L->text().split(' ').size() <= 4) {
            Text = L->text().chopped(1);
        }
        Text.remove('&').remove(QRegularExpression(QStringLiteral("^< | >$")));
        Text = Text.trimmed();
        if (Text.endsWith(':')) {
            Text.chop(1);
        }
        if (!Text.isEmpty() && !Captions.contains(Text)) {
            Captions << Text;
        }
    }
    return Captions;
}

// The text of topic Id of resources/lumivar.hlp, as the help window shows it.
inline QString ShippedTopicText(const char* Id) {
    const auto File = CHelpFile::Load(LV_SOURCE_DIR "/resources/lumivar.hlp");
    const CHelpTopic* Topic = File ? File->FindTopic(Id) : nullptr;
    if (!Topic) {
        return {};
    }
    QTextDocument Page;
    Page.setHtml(QString::fromStdString(Topic->FBody));
    return Page.toPlainText().simplified();
}
