// The help viewer of both programs: one window per process that shows a topic of a help
// file in our HTML format (HelpFile.h). The application object's help jumps end here.
// It opens centred over the window that asked for it, stays usable while a form is modal
// (forms are modal for their owners only, TForm::ShowModal), goes back to the previous
// topic by its Back button or Alt+Left, and Esc closes it.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QPushButton;
class QTextBrowser;
class QUrl;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* Parent = nullptr);

    // The process's one help window, created on first use (top-level, not modal; closing
    // it frees it, and the next request makes a new one).
    static THelpWindow& Instance();

    // Show a topic by identifier ("STEP_1", "ADVANCED_SETTINGS" ...) or by context number.
    // The file is read afresh on every request. The window is shown and raised either way;
    // when the file cannot be read or holds no such topic it says so and the result is false.
    bool ShowTopic(const std::string& HelpFile, const std::string& TopicId);
    bool ShowContext(const std::string& HelpFile, int Context);

    // The identifier of the topic shown ("" while a problem is reported).
    std::string CurrentTopicId() const { return FCurrentTopicId; }

    // The topic shown before the current one, again; nothing when there is none.
    void Back();
    QPushButton* BackButton() const { return FBackButton; }
    QTextBrowser* Browser() const { return FBrowser; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool Display(const std::string& HelpFile, const std::string& TopicId);
    void LinkClicked(const QUrl& Url);
    void ShowProblem(const QString& Text);
    void Present();

    QPushButton* FBackButton;
    QTextBrowser* FBrowser;
    std::string FHelpFile;
    std::string FCurrentTopicId;
    std::vector<std::string> FHistory; // topics shown before the current one, latest last
};

// THelpWindow::Instance().ShowTopic / ShowContext.
bool ShowHelpTopic(const std::string& HelpFile, const std::string& TopicId);
bool ShowHelpContext(const std::string& HelpFile, int Context);
