// A fresh temporary folder for one window test, removed with everything in it when the
// sandbox goes (also when the test fails early), and small helpers to fill and read it.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

class TSandbox {
public:
    // A plain folder of files.
    TSandbox() = default;
    // Also the running program's own folder: the program's name is Folder() + ExeName, so
    // the files it keeps beside itself live here. When the sandbox goes, the name is
    // cleared and the current folder is set back to the one it found.
    struct TProgramFolder {};
    static constexpr TProgramFolder kProgramFolder{};
    TSandbox(TProgramFolder, const std::string& ExeName);
    ~TSandbox();
    TSandbox(const TSandbox&) = delete;
    TSandbox& operator=(const TSandbox&) = delete;

    // The folder, without a final "/".
    std::string Path() const;
    // The folder with a final "/".
    std::string Folder() const { return Path() + "/"; }
    // Name inside the folder.
    std::string Path(const std::string& Name) const { return Folder() + Name; }

    // Writes Bytes to Name, replacing it; fails the test when it cannot.
    void WriteFile(const std::string& Name, const QByteArray& Bytes) const;
    void WriteFile(const std::string& Name, const std::string& Bytes) const {
        WriteFile(Name, QByteArray::fromStdString(Bytes));
    }
    void WriteFile(const std::string& Name, const char* Bytes) const {
        WriteFile(Name, QByteArray(Bytes));
    }
    // The whole content of Name; empty when it cannot be read.
    QByteArray ReadFile(const std::string& Name) const;
    bool Exists(const std::string& Name) const;

    // A PNG picture of Width x Height in one colour.
    void Picture(const std::string& Name, int Width, int Height,
                 const QColor& Colour = QColor(40, 120, 200)) const;
    // A copy of a sample JPEG picture under Name.
    void CopyPicture(const std::string& Name) const;

    // The settings file "Settings.ini" in the folder.
    std::string IniPath() const { return Path("Settings.ini"); }
    // "Settings.ini" holding section "Settings" with the given key=value lines.
    void WriteIni(const QStringList& Lines) const;
    // The value of Key in "Settings.ini" ('' when absent), read back as text lines.
    QString IniValue(const QString& Key) const;

private:
    QTemporaryDir FDir;
    bool FProgramFolder = false;
    QString FPrevious;
};
