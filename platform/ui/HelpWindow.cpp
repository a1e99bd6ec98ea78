#include "HelpWindow.h"

#include "HelpFile.h"

#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString PageHtml(const CHelpFile& file, const CHelpTopic& topic) {
    return QStringLiteral("<html><head><style>") + QString::fromStdString(file.Style()) +
           QStringLiteral("</style></head><body>") + QString::fromStdString(topic.FBody) +
           QStringLiteral("</body></html>");
}

} // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Help"));
    resize(520, 560);
    FBrowser = new QTextBrowser(this);
    // Links between topics name a topic identifier ("#STEP_2"); we follow them ourselves so
    // that the browser never tries to open a file or a web address.
    FBrowser->setOpenLinks(false);
    FBrowser->document()->setDocumentMargin(10);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, &THelpWindow::LinkClicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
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
    FHelpFile = helpFile;
    bool found = false;
    if (auto file = CHelpFile::Load(helpFile)) {
        if (const CHelpTopic* topic = file->FindTopic(topicId)) {
            FCurrentTopicId = topic->FId;
            FBrowser->setHtml(PageHtml(*file, *topic));
            setWindowTitle(QString::fromStdString(topic->FTitle));
            found = true;
        } else {
            ShowProblem(
                tr("The help file %1 has no topic %2.")
                    .arg(QString::fromStdString(helpFile), QString::fromStdString(topicId)));
        }
    } else {
        ShowProblem(tr("Cannot open the help file %1.").arg(QString::fromStdString(helpFile)));
    }
    show();
    raise();
    activateWindow();
    return found;
}

bool THelpWindow::ShowContext(const std::string& helpFile, int context) {
    if (auto file = CHelpFile::Load(helpFile)) {
        if (const CHelpTopic* topic = file->FindContext(context))
            return ShowTopic(helpFile, topic->FId);
        FHelpFile = helpFile;
        ShowProblem(tr("The help file %1 has no topic for the context number %2.")
                        .arg(QString::fromStdString(helpFile))
                        .arg(context));
    } else {
        FHelpFile = helpFile;
        ShowProblem(tr("Cannot open the help file %1.").arg(QString::fromStdString(helpFile)));
    }
    show();
    raise();
    activateWindow();
    return false;
}

QString THelpWindow::CurrentText() const {
    return FBrowser->toPlainText();
}

void THelpWindow::LinkClicked(const QUrl& url) {
    if (url.hasFragment() && (url.path().isEmpty() || url.isRelative()))
        ShowTopic(FHelpFile, url.fragment().toStdString());
}

void THelpWindow::ShowProblem(const QString& text) {
    FCurrentTopicId.clear();
    FBrowser->setPlainText(text);
    setWindowTitle(tr("Help"));
}

bool ShowHelpTopic(const std::string& helpFile, const std::string& topicId) {
    return THelpWindow::Instance().ShowTopic(helpFile, topicId);
}

bool ShowHelpContext(const std::string& helpFile, int context) {
    return THelpWindow::Instance().ShowContext(helpFile, context);
}
