// The conversions between the program's UTF-8 strings and Qt's strings.
#pragma once

#include <QString>

#include <string>

inline QString QStr(const std::string& Text) {
    return QString::fromUtf8(Text);
}
inline QString QStr(const char* Text) {
    return QString::fromUtf8(Text);
}
inline std::string StdStr(const QString& Text) {
    return Text.toUtf8().toStdString();
}
