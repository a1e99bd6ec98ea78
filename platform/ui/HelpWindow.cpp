#include "HelpWindow.h"

#include "HelpFile.h"
#include "QtText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString PageHtml(const CHelpFile& file, const CHelpTopic& topic) {
    return QStringLiteral("<html><head><style>") + QStr(file.Style()) +
           QStringLiteral("</style></head><body>") + QStr(topic.FBody) +
           QStringLiteral("</body></html>");
}

} // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Help"));
    resize(520, 560);
    FBackButton = new QPushButton(tr("< &Back"), this);
    FBackButton->setEnabled(false);
    FBackButton->setFocusPolicy(Qt::TabFocus);
    connect(FBackButton, &QPushButton::clicked, this, &THelpWindow::Back);
    // Also when the page has the focus, which would take Alt+Left for its own history.
    auto* backKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(backKey, &QShortcut::activated, this, &THelpWindow::Back);

    FBrowser = new QTextBrowser(this);
    // Links between topics name a topic identifier ("#STEP_2"); we follow them ourselves so
    // that the browser never tries to open a file or a web address.
    FBrowser->setOpenLinks(false);
    FBrowser->document()->setDocumentMargin(10);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, &THelpWindow::LinkClicked);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 6, 6, 0);
    buttons->addWidget(FBackButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(FBrowser);
    FBrowser->setFocus();
}

THelpWindow& THelpWindow::Instance() {
    static QPointer<THelpWindow> window;
    if (!window) {
        window = new THelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *window;
}

bool THelpWindow::ShowTopic(const std::string& helpFile, const std::string& topicId) {
    const std::string previous = FCurrentTopicId;
    const bool found = Display(helpFile, topicId);
    if (!previous.empty() && previous != FCurrentTopicId)
        FHistory.push_back(previous);
    FBackButton->setEnabled(!FHistory.empty());
    Present();
    return found;
}

bool THelpWindow::ShowContext(const std::string& helpFile, int context) {
    if (auto file = CHelpFile::Load(helpFile)) {
        if (const CHelpTopic* topic = file->FindContext(context))
            return ShowTopic(helpFile, topic->FId);
        FHelpFile = helpFile;
        ShowProblem(tr("The help file %1 has no topic for the context number %2.")
                        .arg(QStr(helpFile))
                        .arg(context));
    } else {
        FHelpFile = helpFile;
        ShowProblem(tr("Cannot open the help file %1.").arg(QStr(helpFile)));
    }
    Present();
    return false;
}

void THelpWindow::Back() {
    if (FHistory.empty())
        return;
    const std::string topicId = FHistory.back();
    FHistory.pop_back();
    Display(FHelpFile, topicId);
    FBackButton->setEnabled(!FHistory.empty());
}

QString THelpWindow::CurrentText() const {
    return FBrowser->toPlainText();
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool THelpWindow::Display(const std::string& helpFile, const std::string& topicId) {
    FHelpFile = helpFile;
    if (auto file = CHelpFile::Load(helpFile)) {
        if (const CHelpTopic* topic = file->FindTopic(topicId)) {
            FCurrentTopicId = topic->FId;
            FBrowser->setHtml(PageHtml(*file, *topic));
            setWindowTitle(QStr(topic->FTitle));
            return true;
        }
        ShowProblem(tr("The help file %1 has no topic %2.")
                        .arg(QStr(helpFile), QStr(topicId)));
    } else {
        ShowProblem(tr("Cannot open the help file %1.").arg(QStr(helpFile)));
    }
    return false;
}

void THelpWindow::LinkClicked(const QUrl& url) {
    if (url.hasFragment() && (url.path().isEmpty() || url.isRelative()))
        ShowTopic(FHelpFile, StdStr(url.fragment()));
}

void THelpWindow::ShowProblem(const QString& text) {
    FCurrentTopicId.clear();
    FBrowser->setPlainText(text);
    setWindowTitle(tr("Help"));
}

void THelpWindow::Present() {
    const bool opening = !isVisible();
    QPoint place;
    if (opening) {
        // Centred over the window that asked, kept on its screen.
        QWidget* asker = QApplication::activeWindow();
        if (asker == this)
            asker = nullptr;
        QScreen* on = asker ? asker->screen() : QGuiApplication::primaryScreen();
        const QRect area = on ? on->availableGeometry() : QRect();
        QRect frame = frameGeometry();
        frame.moveCenter(asker ? asker->frameGeometry().center() : area.center());
        if (area.isValid()) {
            frame.moveRight(std::min(frame.right(), area.right()));
            frame.moveBottom(std::min(frame.bottom(), area.bottom()));
            frame.moveLeft(std::max(frame.left(), area.left()));
            frame.moveTop(std::max(frame.top(), area.top()));
        }
        place = frame.topLeft();
        move(place);
    }
    show();
    // Once more when shown: a window manager may have placed the new window itself.
    if (opening && pos() != place)
        move(place);
    raise();
    activateWindow();
}

bool ShowHelpTopic(const std::string& helpFile, const std::string& topicId) {
    return THelpWindow::Instance().ShowTopic(helpFile, topicId);
}

bool ShowHelpContext(const std::string& helpFile, int context) {
    return THelpWindow::Instance().ShowContext(helpFile, context);
}
