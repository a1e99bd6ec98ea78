/*
 * Shows help topics in one shared top-level window that follows links between topics itself and
 * keeps a history for Back. ShowTopic and ShowContext load the help file on each request, display
 * the topic through Display, or a message through ShowProblem when the file or topic is missing,
 * and then bring the window forward through Present. FCurrentTopicId, FHelpFile and FHistory
 * connect these steps: the current topic is pushed onto the history only when a new one replaces
 * it, and Back pops it without pushing.
 */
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

// The help file's style sheet goes into the page head, so every topic of one file looks alike.
QString PageHtml(const CHelpFile& File, const CHelpTopic& Topic) {
    return QStringLiteral("<html><head><style>") + QStr(File.Style()) +
           QStringLiteral("</style></head><body>") + QStr(Topic.FBody) +
           QStringLiteral("</body></html>");
}

} // namespace

THelpWindow::THelpWindow(QWidget* Parent) : QWidget(Parent, Qt::Window) {
    setWindowTitle(tr("Help"));
    resize(520, 560);
    // Back stays disabled until the history holds a topic to return to.
    FBackButton = new QPushButton(tr("< &Back"), this);
    FBackButton->setEnabled(false);
    // Tab focus only, so clicking Back leaves the keyboard focus on the page.
    FBackButton->setFocusPolicy(Qt::TabFocus);
    connect(FBackButton, &QPushButton::clicked, this, &THelpWindow::Back);
    // Also when the page has the focus, which would take Alt+Left for its own history.
    auto* BackKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(BackKey, &QShortcut::activated, this, &THelpWindow::Back);

    FBrowser = new QTextBrowser(this);
    // Links between topics name a topic identifier ("#STEP_2"); we follow them ourselves so
    // that the browser never tries to open a file or a web address.
    FBrowser->setOpenLinks(false);
    FBrowser->document()->setDocumentMargin(10);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, &THelpWindow::LinkClicked);

    auto* Buttons = new QHBoxLayout;
    Buttons->setContentsMargins(6, 6, 6, 0);
    Buttons->addWidget(FBackButton);
    Buttons->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addLayout(Buttons);
    Layout->addWidget(FBrowser);
    FBrowser->setFocus();
}

THelpWindow& THelpWindow::Instance() {
    // The QPointer turns null when the window, deleted on close, goes away; the next request then
    // builds a fresh window with an empty history.
    static QPointer<THelpWindow> Window;
    if (!Window) {
        Window = new THelpWindow;
        Window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *Window;
}

bool THelpWindow::ShowTopic(const std::string& HelpFile, const std::string& TopicId) {
    const std::string Previous = FCurrentTopicId;
    const bool Found = Display(HelpFile, TopicId);
    // Only a change of topic is recorded: showing the same topic again adds nothing, and after a
    // problem page (which clears FCurrentTopicId) there is nothing to push.
    if (!Previous.empty() && Previous != FCurrentTopicId) {
        FHistory.push_back(Previous);
    }
    FBackButton->setEnabled(!FHistory.empty());
    Present();
    return Found;
}

bool THelpWindow::ShowContext(const std::string& HelpFile, int Context) {
    if (auto File = CHelpFile::Load(HelpFile)) {
        if (const CHelpTopic* Topic = File->FindContext(Context)) {
            return ShowTopic(HelpFile, Topic->FId);
        }
        // The file is kept even when it fails, so links and Back afterwards refer to the file last
        // asked for.
        FHelpFile = HelpFile;
        ShowProblem(tr("The help file %1 has no topic for the context number %2.")
                        .arg(QStr(HelpFile))
                        .arg(Context));
    } else {
        FHelpFile = HelpFile;
        ShowProblem(tr("Cannot open the help file %1.").arg(QStr(HelpFile)));
    }
    Present();
    return false;
}

void THelpWindow::Back() {
    if (FHistory.empty()) {
        return;
    }
    const std::string TopicId = FHistory.back();
    FHistory.pop_back();
    // Display rather than ShowTopic, so going back never pushes the topic it leaves.
    Display(FHelpFile, TopicId);
    FBackButton->setEnabled(!FHistory.empty());
}

void THelpWindow::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(Event);
}

bool THelpWindow::Display(const std::string& HelpFile, const std::string& TopicId) {
    FHelpFile = HelpFile;
    if (auto File = CHelpFile::Load(HelpFile)) {
        if (const CHelpTopic* Topic = File->FindTopic(TopicId)) {
            FCurrentTopicId = Topic->FId;
            FBrowser->setHtml(PageHtml(*File, *Topic));
            setWindowTitle(QStr(Topic->FTitle));
            return true;
        }
        ShowProblem(tr("The help file %1 has no topic %2.").arg(QStr(HelpFile), QStr(TopicId)));
    } else {
        ShowProblem(tr("Cannot open the help file %1.").arg(QStr(HelpFile)));
    }
    return false;
}

void THelpWindow::LinkClicked(const QUrl& Url) {
    // Only links that name just a fragment, such as "#STEP_2", are followed, in the current file;
    // every other link is ignored.
    if (Url.hasFragment() && (Url.path().isEmpty() || Url.isRelative())) {
        ShowTopic(FHelpFile, StdStr(Url.fragment()));
    }
}

void THelpWindow::ShowProblem(const QString& Text) {
    FCurrentTopicId.clear();
    FBrowser->setPlainText(Text);
    setWindowTitle(tr("Help"));
}

void THelpWindow::Present() {
    // Only a hidden window is placed, so a window already shown stays where the user moved it.
    const bool Opening = !isVisible();
    QPoint Place;
    if (Opening) {
        // Centred over the window that asked, kept on its screen.
        QWidget* Asker = QApplication::activeWindow();
        // The help window itself never counts as the asker; it is then centred on the primary
        // screen instead.
        if (Asker == this) {
            Asker = nullptr;
        }
        QScreen* On = Asker ? Asker->screen() : QGuiApplication::primaryScreen();
        const QRect Area = On ? On->availableGeometry() : QRect();
        QRect Frame = frameGeometry();
        Frame.moveCenter(Asker ? Asker->frameGeometry().center() : Area.center());
        if (Area.isValid()) {
            // Right and bottom are pulled in first, then left and top, so a window larger than the
            // screen area keeps its top-left corner visible: a frame reaching 100 pixels past the
            // right edge moves 100 pixels left, but never past Area.left().
            Frame.moveRight(std::min(Frame.right(), Area.right()));
            Frame.moveBottom(std::min(Frame.bottom(), Area.bottom()));
            Frame.moveLeft(std::max(Frame.left(), Area.left()));
            Frame.moveTop(std::max(Frame.top(), Area.top()));
        }
        Place = Frame.topLeft();
        move(Place);
    }
    show();
    // Once more when shown: a window manager may have placed the new window itself.
    if (Opening && pos() != Place) {
        move(Place);
    }
    // Raised and activated on every request, so a help window hidden behind others comes back to
    // the front.
    raise();
    activateWindow();
}

bool ShowHelpTopic(const std::string& HelpFile, const std::string& TopicId) {
    return THelpWindow::Instance().ShowTopic(HelpFile, TopicId);
}

bool ShowHelpContext(const std::string& HelpFile, int Context) {
    return THelpWindow::Instance().ShowContext(HelpFile, Context);
}
