// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/BuiltinLanguage.h"
#include "i18n/LanguageTable.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// One group of the built-in table: the comment line that must open it, copied exactly (including
// any trailing space, as in "//Confirm "), and how many key lines follow before the blank line
// that ends it.
struct Group {
    const char* comment;
    int count;
};

// The groups of the table, in order, with their number of entries.
const Group kGroups[] = {
    {"//player", 50},
    {"//eq", 15},
    {"//Photo", 33},
    {"//Texts", 12},
    {"//About artist", 7},
    {"//Video", 15},
    {"//Visualization", 14},
    {"//Favorite", 19},
    {"//About track dialog", 19},
    {"//Photo FullScreen", 18},
    {"//Eq load user preset dialog", 3},
    {"//Eq save preset dialog", 4},
    {"//Eq load standart preset dialog", 3},
    {"//Eq Delete preset dialog", 3},
    {"//Confirm ", 6},
    {"//Settings dialog", 84},
    {"//About", 10},
    {"//Splash", 1},
    {"//Warning dialog", 5},
};

// Texts that the program also assembles, compares or shows as messages.
const std::pair<const char*, const char*> kFixedTexts[] = {
    {"Warn1", "Выделите нужный файл курсором и повторите."},
    {"OpenFail", "Не найдена программа, которая может это открыть:"},
    {"SaveDlgTit", "Сохранить файл"},
    {"SaveDlgFil", "Звуковые файлы"},
    {"AllArtAlbums", "Все Альбомы Исполнителя"},
    {"AllDisk", "Весь диск"},
    {"Browse", "Обзор диска"},
    {"LangSubPum1", "Русский (встроенный)"},
    {"CurSysTime", "Текущее время"},
    {"TotalTime", "Общее время звучания"},
    {"TotalTimeDis", "Общее время звучания - (Отключено)"},
    {"EqOn", "Вкл"},
    {"EqOff", "Выкл"},
    {"PhotoInfoLabel",
     "Загрузка уменьшенных изображений отключена в настройках программы, но если вы хотите "
     "загрузить их прямо сейчас, то нажмите кнопку \"Загрузить уменьшенные изображения\"."},
    {"PhotoSaveTit", "Сохранить изображение."},
    {"PhotoSaveFil", "Файлы изображений"},
    {"FavorState1", "Общее избранное"},
    {"FavorState2", "Избранное для"},
    {"FavorCount", "Всего"},
    {"TagsDlgMegaByte", "Мб"},
    {"TagsDlgByte", "байт"},
    {"FsPhotoPum41", "сек"},
    {"VideoPum1", "Во весь экран"},
    {"VideoPum1F", "Нормальный размер"},
    {"VisFsPum6", "Во весь экран"},
    {"VisFsPum6N", "Закрыть"},
    {"Eqlbl", "Как назовём пресет?"},
    {"CnfMsg", "Пресет с таким назвванием уже существует, перезаписать?"},
    {"CnfMsg2",
     "В данный момент этот плэйлист воспроизводится, если вы его сотрёте, то воспроизведение "
     "остановится. Стереть?"},
    {"CnfMsg3",
     "В данный момент этот трэк воспроизводится, если вы его сотрёте, то воспроизведение "
     "остановится. Стереть?"},
    {"SettDlgPls3", "(Внимание, включение этой опции замедлит загрузку альбома с диска.)"},
    {"SettDlgPls5", "(Внимание, включение этой опции замедлит загрузку альбома с диска.)"},
    {"SplashDlg", "Загрузка...."},
    {"WarnDlg1", "ВНИМАНИЕ !!!"},
    {"WarnDlg2", "Вы неправильно заполнили папку Sounds."},
    {"WarnDlg3", "Для нормальной работы программы эту папку следует заполнить"},
    {"WarnDlg4", "в следующем виде: Sounds\\Имя исполнителя\\Название альбома\\*.mp3. "},
    {"WarnDlg5", "Пример: Sounds\\The doors\\1971-L.A. Woman\\01- The Changeling.mp3"},
    // Captions other parts of the program name with their built-in texts.
    {"volume", "Громкость"},
    {"EqOnHint", "Включить эквалайзер"},
    {"EqOffHint", "Выключить эквалайзер"},
    {"TagsDlg", "Информация о трэке"},
    {"EqLoadStanDlg", "Стандартные пресеты"},
    {"CnfCap", "Подтверждение"},
    {"AbDlgTransAuth", "Tunebrook"},
};

// The keys in table order, split into groups; checks the layout of comment
// lines and blank lines on the way.
QList<QStringList> GroupsOf(const QStringList& lines, QStringList* comments) {
    QList<QStringList> groups;
    // Starts true because the table must open with a comment line; after each blank line it is set
    // again, so a second blank in a row is taken as a comment and fails the "//" check.
    bool expectComment = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (expectComment) {
            EXPECT_TRUE(line.startsWith("//")) << "line " << i << ": " << line.toStdString();
            comments->append(line);
            groups.append(QStringList());
            expectComment = false;
        } else if (line.isEmpty()) {
            expectComment = true;
        } else {
            // The key is everything before the first '=', so values may contain '='. A line "=x"
            // gives 0 and a line with no '=' gives -1, and both fail.
            const qsizetype eq = line.indexOf('=');
            EXPECT_GT(eq, 0) << "line " << i << ": " << line.toStdString();
            // groups is never empty here: the first line is always handled as a comment, and that
            // appends a group even when the check fails.
            groups.last().append(line.left(eq));
        }
    }
    // A trailing blank line leaves expectComment set, and so does an empty list of lines. Both
    // fail here.
    EXPECT_FALSE(expectComment) << "the table ends with an empty line";
    return groups;
}

TEST(BuiltinLanguageTable, HasTheGroupsAndKeysInOrder) {
    const tb::LanguageTable& table = tb::BuiltinLanguageTable();
    QStringList comments;
    const QList<QStringList> groups = GroupsOf(table.Lines(), &comments);
    // The designed groups first; groups of newer texts may follow them.
    ASSERT_GE(groups.size(), int(std::size(kGroups)));
    int designed = 0;
    for (int g = 0; g < int(std::size(kGroups)); ++g) {
        EXPECT_EQ(comments.at(g), QString::fromUtf8(kGroups[g].comment));
        EXPECT_EQ(groups.at(g).size(), kGroups[g].count) << kGroups[g].comment;
        designed += kGroups[g].count;
    }
    // Guards the kGroups table itself: 50+15+33+12+7+15+14+19+19+18+3+4+3+3+6+84+10+1+5 = 321.
    EXPECT_EQ(designed, 321);
    const QStringList keys = table.Keys();
    // Duplicate keys collapse in the set, so the set ends up smaller than EntryCount.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), table.EntryCount()) << "duplicate keys";
    // Each entry is one line, each group adds its comment line, and each gap between groups adds
    // one blank line. With only the 19 designed groups that is 321 + 38 - 1 = 358 lines.
    EXPECT_EQ(table.Lines().size(), table.EntryCount() + 2 * groups.size() - 1);
    // The built-in table carries no version key, unlike the disc files, whose second line is
    // "ver=102".
    EXPECT_FALSE(table.HasKey("ver"));

    // Spot checks of the order inside groups.
    EXPECT_EQ(groups.at(0).first(), "volume");
    EXPECT_EQ(groups.at(0).last(), "Browse");
    // Group 15 is "//Settings dialog", with 84 keys, so index 65 is its 66th key.
    EXPECT_EQ(groups.at(15).at(65), "SettDlgVideoPls");
    EXPECT_EQ(groups.at(15).last(), "SettWriteFail");
    // Group 18 is "//Warning dialog", which must be exactly these five keys in this order.
    EXPECT_EQ(groups.at(18), (QStringList{"WarnDlg1", "WarnDlg2", "WarnDlg3", "WarnDlg4", "WarnDlg5"}));
}

TEST(BuiltinLanguageTable, FixedTextsAreExact) {
    const tb::LanguageTable& table = tb::BuiltinLanguageTable();
    for (const auto& [key, text] : kFixedTexts) {
        EXPECT_EQ(table.LookUpText(key), QString::fromUtf8(text)) << key;
    }
    for (const QString& key : table.Keys()) {
        // Covers the keys not listed in kFixedTexts as well: none may have an empty text.
        EXPECT_FALSE(table.LookUpText(key).isEmpty()) << key.toStdString();
    }
    // The caption constant must match the table's own text for LangSubPum1, which kFixedTexts pins
    // to "Русский (встроенный)".
    EXPECT_EQ(tb::kBuiltinLanguageCaption, table.LookUpText("LangSubPum1"));
}

// The demo disc's language files: every key of the built-in table, in its
// groups and order, each with a text.
class DemoLanguageFile : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(DemoLanguageFile, DefinesTheBuiltinKeysInOrder) {
    // seconds is that file's expected text for FsPhotoPum41, the one key whose wording differs
    // between the two files.
    const auto [name, seconds] = GetParam();
    QFile file(QStringLiteral(TB_SOURCE_DIR "/scripts/demo-disc/") + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // EF BB BF is the UTF-8 byte-order mark.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "saved without a byte-order mark";

    tb::LanguageTable table;
    table.LoadFromBytes(bytes);
    EXPECT_EQ(table.Version(), 102);
    ASSERT_GE(table.Lines().size(), 3);
    EXPECT_TRUE(table.Lines().at(0).startsWith("//"));
    EXPECT_EQ(table.Lines().at(1), "ver=102");
    // The header names the language the file serves.
    EXPECT_EQ(table.LookUpText("locale"), QString(name).startsWith("German") ? "de" : "en");
    // The header runs up to the first empty line. Requiring an index above 1 keeps both the
    // comment line and the ver line inside it, and GroupsOf is then given only the lines after
    // that blank.
    const qsizetype headerEnd = table.Lines().indexOf(QString());
    ASSERT_GT(headerEnd, 1);

    // After the header, the same groups and keys as the built-in table;
    // texts newer than it (looked up with an English fallback) may sit among
    // them or in groups of their own, each with a text.
    QStringList comments;
    QList<QStringList> groups = GroupsOf(table.Lines().mid(headerEnd + 1), &comments);
    // Walks backwards so that removeAt(g) shifts only groups that have already been visited.
    for (qsizetype g = groups.size() - 1; g >= 0; --g) {
        const qsizetype before = groups[g].size();
        // Drops keys the built-in table lacks, but first requires each of them to have a text of
        // its own.
        groups[g].removeIf([&](const QString& key) {
            if (tb::BuiltinLanguageTable().HasKey(key)) return false;
            EXPECT_FALSE(table.LookUpText(key).isEmpty()) << key.toStdString();
            return true;
        });
        // A group is dropped only when it had keys and all of them were newer; a group that was
        // empty from the start stays in, so the comparison below still reports it.
        if (before > 0 && groups[g].isEmpty()) {
            groups.removeAt(g);
            comments.removeAt(g);
        }
    }
    QStringList builtinComments;
    const QList<QStringList> builtinGroups =
        GroupsOf(tb::BuiltinLanguageTable().Lines(), &builtinComments);
    // With the newer keys and groups gone, comparing whole lists checks group names, key order and
    // group boundaries all at once.
    EXPECT_EQ(comments, builtinComments);
    EXPECT_EQ(groups, builtinGroups);
    for (const QString& key : tb::BuiltinLanguageTable().Keys()) {
        EXPECT_TRUE(table.HasKey(key)) << key.toStdString();
        EXPECT_FALSE(table.LookUpText(key).isEmpty()) << key.toStdString();
    }
    EXPECT_EQ(table.LookUpText("FsPhotoPum41"), QString::fromUtf8(seconds));
    // The built-in text ends in ". ", and the loaded text must keep that trailing space.
    EXPECT_TRUE(table.LookUpText("WarnDlg4").endsWith(' '));
}

INSTANTIATE_TEST_SUITE_P(DemoDisc, DemoLanguageFile,
                         ::testing::Values(std::make_pair("English.lng", "sec"), std::make_pair("German.lng", "Sek")),
                         [](const auto& info) {
                             const std::string file = info.param.first;
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so the name is cut at the first dot: "English.lng"
                             // becomes "English".
                             return file.substr(0, file.find('.'));
                         });

}  // namespace
