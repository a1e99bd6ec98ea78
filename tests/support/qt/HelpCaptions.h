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

// The caption of one control as the user reads it: a button's or check box's text
// without its mnemonic mark and arrows, a group's title, a label's text; without a final
// colon. Long labels count only with LongLabels; '' for anything else.
inline QString CaptionText(const QWidget* W, bool LongLabels = true) {
    QString Text;
    if (const auto* B = qobject_cast<const QAbstractButton*>(W)) {
        Text = B->text();
    } else if (const auto* G = qobject_cast<const QGroupBox*>(W)) {
        Text = G->title();
    } else if (const auto* L = qobject_cast<const QLabel*>(W);
               L && (LongLabels || (L->text().endsWith(':') && L->text().split(' ').size() <= 4))) {
        Text = L->text();
    }
    Text.remove('&').remove(QRegularExpression(QStringLiteral("^< | >$")));
    Text = Text.simplified();
    if (Text.endsWith(':')) {
        Text.chop(1);
    }
    return Text;
}

// The captions below Root, each once.
inline QStringList CaptionsBelow(const QWidget* Root, bool LongLabels) {
    QStringList Captions;
    for (const QWidget* W : Root->findChildren<QWidget*>()) {
        const QString Text = CaptionText(W, LongLabels);
        if (!Text.isEmpty() && !Captions.contains(Text)) {
            Captions << Text;
        }
    }
    return Captions;
}

// The short captions below Root ("Header Color:" as "Header Color"); long explanations
// are left out.
inline QStringList ShownCaptions(const QWidget* Root) {
    return CaptionsBelow(Root, false);
}

// Every caption below Root, the long labels too.
inline QStringList ControlCaptions(const QWidget* Root) {
    return CaptionsBelow(Root, true);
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
