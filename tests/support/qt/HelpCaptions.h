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

// Every caption below Root as the user reads it, the long labels too: buttons and check
// boxes without their mnemonic mark and arrows, group titles, labels without a final
// colon.
inline QStringList ControlCaptions(const QWidget* Root) {
    QStringList Captions;
    for (const QWidget* W : Root->findChildren<QWidget*>()) {
        QString Text;
        if (const auto* B = qobject_cast<const QAbstractButton*>(W)) {
            Text = B->text();
        } else if (const auto* G = qobject_cast<const QGroupBox*>(W)) {
            Text = G->title();
        } else if (const auto* L = qobject_cast<const QLabel*>(W)) {
            Text = L->text();
        }
        Text.remove('&').remove(QRegularExpression(QStringLiteral("^< | >$")));
        Text = Text.simplified();
        if (Text.endsWith(':')) {
            Text.chop(1);
        }
        if (!Text.isEmpty() && !Captions.contains(Text)) {
            Captions << Text;
        }
    }
    return Captions;
}

// The controls that topic Id of resources/lumivar.hlp names: the terms it explains (<dt>)
// and the words it sets in bold (<b>), tags removed; a term such as "Copy and Paste"
// names each of its parts.
inline QStringList NamedInTopic(const char* Id) {
    const auto File = CHelpFile::Load(LV_SOURCE_DIR "/resources/lumivar.hlp");
    const CHelpTopic* Topic = File ? File->FindTopic(Id) : nullptr;
    if (!Topic) {
        return {};
    }
    QStringList Names;
    static const QRegularExpression Term(QStringLiteral("<(dt|b)>(.*?)</\\1>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression Tag(QStringLiteral("<[^>]*>"));
    auto It = Term.globalMatch(QString::fromStdString(Topic->FBody));
    while (It.hasNext()) {
        QString Name = It.next().captured(2);
        Name = QString::fromStdString(DecodeEntities(Name.remove(Tag).toStdString())).simplified();
        for (const QString& Part : Name.split(QStringLiteral(" and "))) {
            if (!Names.contains(Part)) {
                Names << Part;
            }
        }
    }
    return Names;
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
