// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the language tests: real language files in temporary folders.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace tb::test {

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A language file as written by a text editor on Windows: UTF-8 with a BOM
// and CR LF line ends.
inline void WriteLanguageFile(const QString& folder, const QString& fileName,
                              const QStringList& lines) {
    QDir().mkpath(folder);
    WriteBytes(folder + QLatin1Char('/') + fileName,
               QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

inline QByteArray Utf16Bytes(const QString& text, bool bigEndian) {
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE") + QByteArray(encoder.encode(text));
}

}  // namespace tb::test
