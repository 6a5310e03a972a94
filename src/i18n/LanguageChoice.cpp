#include "i18n/LanguageChoice.h"

#include "disc/DiscFiles.h"
#include "i18n/LanguageTable.h"

#include <QFileInfo>

namespace tb {

QString FindLanguageFile(const QString& languagesFolder, const QString& fileName) {
    if (languagesFolder.isEmpty() || fileName.isEmpty()) return {};
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))) return {};

    const QString exact = JoinPath(languagesFolder, fileName);
    const QFileInfo exactInfo(exact);
    if (exactInfo.isFile() && exactInfo.fileName() == fileName) return exact;

    const QStringList files = ListFolder(languagesFolder, ListKind::Files);
    for (const QString& name : files) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0) return JoinPath(languagesFolder, name);
    }
    return {};
}

QString LanguageNameOfFile(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString StartupLanguageName(const QString& languagesFolder, const QString& configLanguageFile,
                            const std::optional<QString>& storedLanguage) {
    QString name = FindLanguageFile(languagesFolder, configLanguageFile).isEmpty()
                       ? kInternalLanguage
                       : LanguageNameOfFile(configLanguageFile);

    if (storedLanguage && !storedLanguage->isEmpty()) {
        const QString& stored = *storedLanguage;
        name = FindLanguageFile(languagesFolder, stored + QStringLiteral(".lng")).isEmpty()
                   ? kInternalLanguage
                   : stored;
    }
    return name;
}

std::optional<QString> SplashCaption(const QString& languagesFolder,
                                     const std::optional<QString>& storedLanguage,
                                     const QString& configLanguageFile) {
    // The splash compares with "INTERNAL" exactly: the "Internal" that the
    // language menu stores becomes "Internal.lng", which normally does not
    // exist, so the designed caption stays.
    static const QString kUpperInternal = QStringLiteral("INTERNAL");

    QString value = storedLanguage.value_or(QString());
    if (!value.isEmpty() && value != kUpperInternal) value += QStringLiteral(".lng");
    if (value.isEmpty()) value = configLanguageFile;
    if (value == kUpperInternal) return std::nullopt;

    const QString path = FindLanguageFile(languagesFolder, value);
    if (path.isEmpty()) return std::nullopt;

    LanguageTable table;
    if (!table.LoadFromFile(path)) return std::nullopt;
    return table.LookUpText(QStringLiteral("SplashDlg"));
}

}  // namespace tb
