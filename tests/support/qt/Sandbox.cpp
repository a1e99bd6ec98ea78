/*
 * Test folders backed by a QTemporaryDir: every helper builds its path inside the folder to write
 * and read raw bytes, make pictures and a settings file. In program-folder mode the application's
 * exe name is placed in the folder. The destructor then clears that name and makes the folder
 * recorded at construction current again.
 */
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include "Application.h"
#include "SampleData.h"

TSandbox::TSandbox(TProgramFolder, const std::string& ExeName) : FProgramFolder(true) {
    Application().SetExeName(Folder() + ExeName);
    FPrevious = QDir::currentPath();
}

TSandbox::~TSandbox() {
    if (FProgramFolder) {
        QDir::setCurrent(FPrevious);
        Application().SetExeName("");
    }
}

std::string TSandbox::Path() const {
    return FDir.path().toStdString();
}

void TSandbox::WriteFile(const std::string& Name, const QByteArray& Bytes) const {
    QFile F(QString::fromStdString(Path(Name)));
    // QVERIFY returns from this void helper on failure, so nothing is written after a failed open.
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
}

QByteArray TSandbox::ReadFile(const std::string& Name) const {
    QFile F(QString::fromStdString(Path(Name)));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

bool TSandbox::Exists(const std::string& Name) const {
    return QFile::exists(QString::fromStdString(Path(Name)));
}

void TSandbox::Picture(const std::string& Name, int Width, int Height, const QColor& Colour) const {
    QImage Image(Width, Height, QImage::Format_RGB888);
    Image.fill(Colour);
    QVERIFY(Image.save(QString::fromStdString(Path(Name)), "PNG"));
}

void TSandbox::CopyPicture(const std::string& Name) const {
    QFile::copy(QString::fromStdString(SampleData("libjpeg-turbo-testimages/testorig.jpg")),
                QString::fromStdString(Path(Name)));
}

void TSandbox::WriteIni(const QStringList& Lines) const {
    // The section header and every line end in CRLF, the last line too.
    WriteFile("Settings.ini", "[Settings]\r\n" + Lines.join("\r\n").toUtf8() + "\r\n");
}

QString TSandbox::IniValue(const QString& Key) const {
    // Splitting on "\n" and trimming handles CRLF lines. Matching Key with its "="
    // case-insensitively keeps "Key" from matching "KeyName=". The first matching line wins.
    for (const QByteArray& Line : ReadFile("Settings.ini").split('\n')) {
        const QString L = QString::fromUtf8(Line).trimmed();
        if (L.startsWith(Key + "=", Qt::CaseInsensitive)) {
            return L.mid(Key.size() + 1);
        }
    }
    return {};
}
