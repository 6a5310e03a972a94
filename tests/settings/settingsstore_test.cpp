// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tb::SettingsStore;
using tb::SettingsTransaction;

// Values are addressed by a backslash-separated key and a value name; this key is shared by most
// tests below.
const QString kKey = QStringLiteral("software\\Tunebrook\\Disc\\Options");

// An unopenable file reads as an empty array, so a missing file simply fails the comparison.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fatal assertion inside a helper returns only from the helper, not from the calling test.
void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

TEST(SettingsStore, TypedValuesSurviveASecondRunWithNamesIgnoringCase) {
    QTemporaryDir tmp;
    // The sub folder does not exist yet; the commit below still succeeds and a second store reads
    // the file back.
    const QString path = tmp.filePath("sub/settings.json");
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.ValueExists(kKey, "Checkbox"));
        SettingsTransaction tx;
        // Written as "checkbox"; later reads with other letter case find it, and ValueNames keeps
        // the case it was first written in.
        tx.WriteInteger(kKey, "checkbox", 0);
        tx.WriteBool(kKey, "PlayLoopOn", true);
        tx.WriteString(kKey, "Language", QStringLiteral("Русский \"x\"\n\\"));
        // 0x80000008 cast to qint32 is negative, so this checks that the sign bit survives the
        // file.
        tx.WriteInteger("software\\Tunebrook\\Disc\\Color", "TimeColor", static_cast<qint32>(0x80000008u));
        ASSERT_TRUE(store.Commit(tx));
    }
    SettingsStore store(path);
    EXPECT_EQ(store.ReadInteger("SOFTWARE\\tunebrook\\disc\\options", "Checkbox"), 0);
    EXPECT_EQ(store.ReadBool(kKey, "playloopon"), true);
    // A bool reads back as the integer 1, whereas a string or integer read as the other kind is
    // missing.
    EXPECT_EQ(store.ReadInteger(kKey, "PlayLoopOn"), 1);
    EXPECT_EQ(store.ReadString(kKey, "LANGUAGE"), QStringLiteral("Русский \"x\"\n\\"));
    EXPECT_EQ(store.ReadInteger("software\\Tunebrook\\Disc\\Color", "TimeColor"),
              static_cast<qint32>(0x80000008u));
    // Names come back in alphabetical order ignoring case (c, L, P), each spelled as written.
    EXPECT_EQ(store.ValueNames(kKey), (QStringList{"checkbox", "Language", "PlayLoopOn"}));
    // Wrong kinds read as missing.
    EXPECT_FALSE(store.ReadString(kKey, "Checkbox"));
    EXPECT_FALSE(store.ReadInteger(kKey, "Language"));
    EXPECT_FALSE(store.KeyExists("software\\Tunebrook\\Other"));

    SettingsTransaction del;
    // Deleting with a differently cased name removes the value, as a new store reading the file
    // confirms.
    del.DeleteValue(kKey, "CHECKBOX");
    ASSERT_TRUE(store.Commit(del));
    EXPECT_FALSE(SettingsStore(path).ValueExists(kKey, "Checkbox"));
}

TEST(SettingsStore, DamagedFilesReadAsEmptyAndAreKeptAside) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    // The first three cases cannot be parsed; the last parses but holds a string, a fraction, a
    // number beyond qint32, a number where a string is read, and null.
    const QByteArray cases[] = {
        "{\"format\":\"Tunebrook settings\",\"keys\":{\"software\\\\Tunebrook",  // truncated
        QByteArray("\x00\xFF\xFE garbage", 12),
        "[1,2,3]",
        "{\"keys\":{\"software\\\\Tunebrook\\\\Disc\\\\Options\":{\"Checkbox\":\"one\","
        "\"Delay\":2.5,\"Page\":1e12,\"Tabs\":7,\"Ok\":3,\"x\":null}}}",  // hand-edited types
    };
    // For each case the damaged values read as missing, and a commit still writes a file a fresh
    // store can read.
    for (const QByteArray& data : cases) {
        WriteAll(path, data);
        SettingsStore store(path);
        EXPECT_FALSE(store.ReadInteger(kKey, "Checkbox"));
        EXPECT_FALSE(store.ReadInteger(kKey, "Delay"));
        EXPECT_FALSE(store.ReadInteger(kKey, "Page"));
        EXPECT_FALSE(store.ReadString(kKey, "Tabs"));
        SettingsTransaction tx;
        tx.WriteInteger(kKey, "VolumeLevel", 40);
        ASSERT_TRUE(store.Commit(tx));
        EXPECT_EQ(SettingsStore(path).ReadInteger(kKey, "VolumeLevel"), 40);
    }
    // The last file parsed: its readable value stayed, nothing was set aside.
    EXPECT_EQ(SettingsStore(path).ReadInteger(kKey, "Ok"), 3);
    // Every unparsable one was kept beside before being replaced, each under
    // a name of its own.
    QList<QByteArray> kept;
    // The comparison expects the kept files' names to sort in the order the files were set aside.
    for (const QString& name : QDir(tmp.path()).entryList({"settings.json.broken-*"}, QDir::Files))
        kept.append(ReadAll(tmp.filePath(name)));
    // Only the three unparsable files were kept; the hand-edited one was parsed and merged into,
    // not set aside.
    EXPECT_EQ(kept, (QList<QByteArray>{cases[0], cases[1], cases[2]}));
}

// JSON of another shape than the program writes is a broken file too: kept
// aside, never silently replaced.
TEST(SettingsStore, FilesOfTheWrongShapeAreKept) {
    // Keys as an array, a key holding a number instead of an object, a top-level string and a
    // top-level number.
    const QByteArray cases[] = {"{\"keys\":[1]}", "{\"keys\":{\"software\\\\Tunebrook\":5}}", "\"text\"", "7"};
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.constData());
        // Each case gets its own folder, so exactly one kept file must be found.
        QTemporaryDir tmp;
        const QString path = tmp.filePath("settings.json");
        WriteAll(path, data);
        SettingsStore store(path);
        SettingsTransaction tx;
        tx.WriteInteger(kKey, "VolumeLevel", 40);
        ASSERT_TRUE(store.Commit(tx));
        const QStringList kept = QDir(tmp.path()).entryList({"settings.json.broken-*"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(ReadAll(tmp.filePath(kept.first())), data);
    }
}

// A settings file that is (or links to) something other than a regular file
// is left alone: the write fails and says why.
TEST(SettingsStore, WritesLeaveAnythingButARegularFileAlone) {
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath("fifo"), folder = tmp.filePath("folder");
    // The FIFO is a real special file on disk, for both the direct and the linked case.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        const char* name;
        QString target;   // what settings.json is, or links to
        bool link;
        const char* why;
    } cases[] = {
        {"a FIFO", fifo, false, "is a FIFO, not a regular file"},
        {"a link to a FIFO", fifo, true, "is a FIFO, not a regular file"},
        {"a link to a folder", folder, true, "is a folder, not a regular file"},
        {"a link to a device", "/dev/null", true, "is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The FIFO case uses the FIFO itself as the settings path; the link cases use link.json
        // pointing at the target.
        const QString path = c.link ? tmp.filePath("link.json") : c.target;
        if (c.link) {
            // QFile::link does not overwrite an existing path, so the link left by the previous
            // case is removed first.
            QFile::remove(path);
            ASSERT_TRUE(QFile::link(c.target, path));
        }
        SettingsStore store(path);   // reading never waits on it either
        SettingsTransaction tx;
        tx.WriteInteger(kKey, "VolumeLevel", 40);
        EXPECT_FALSE(store.Commit(tx));
        // The error text names the kind of file found, followed by "not a regular file".
        EXPECT_TRUE(store.LastError().contains(c.why)) << qPrintable(store.LastError());
        // The target was not replaced by a regular file, and a link path is still a link
        // afterwards.
        EXPECT_FALSE(QFileInfo(c.target).isFile());
        if (c.link) {
            EXPECT_TRUE(QFileInfo(path).isSymLink());
        }
    }
    // A final check that /dev/null itself was left a device.
    EXPECT_TRUE(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
}

TEST(SettingsStore, CommitMergesWithWhatAnotherCopyWroteMeanwhile) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    // Both stores are opened before either writes, so each starts from the same empty snapshot.
    SettingsStore first(path), second(path);
    SettingsTransaction a, b;
    a.WriteInteger(kKey, "VolumeLevel", 10);
    b.WriteInteger(kKey, "Delay", 9);
    ASSERT_TRUE(first.Commit(a));
    ASSERT_TRUE(second.Commit(b));  // second's snapshot predates the first write
    SettingsStore check(path);
    // Both values present means the second commit merged with the file rather than writing its own
    // stale snapshot over it.
    EXPECT_EQ(check.ReadInteger(kKey, "VolumeLevel"), 10);
    EXPECT_EQ(check.ReadInteger(kKey, "Delay"), 9);
}

TEST(SettingsStore, AWriteInterruptedBeforeTheReplaceLeavesTheOldFile) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    {
        SettingsStore store(path);
        SettingsTransaction tx;
        tx.WriteInteger(kKey, "VolumeLevel", 77);
        ASSERT_TRUE(store.Commit(tx));
    }
    const QByteArray before = ReadAll(path);

    // A writer process that dies between writing the new file and renaming it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The hook runs after the new content is written and before the rename; _exit(3) stops the
        // child there without running destructors. The return gives the lambda the bool result the
        // hook takes.
        SettingsStore::SetBeforeReplaceHook([] { _exit(3); return true; });
        SettingsStore store(path);
        SettingsTransaction tx;
        tx.WriteInteger(kKey, "VolumeLevel", 5);
        // A 100000-character value makes the unfinished write large; any of it reaching the
        // settings file would change its bytes.
        tx.WriteString(kKey, "Big", QString(100000, QLatin1Char('x')));
        store.Commit(tx);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 3 shows the child stopped inside the hook and never reached _exit(0).
    ASSERT_EQ(WEXITSTATUS(status), 3);

    // The file is byte for byte the one written before the child ran.
    EXPECT_EQ(ReadAll(path), before);
    SettingsStore after(path);
    EXPECT_EQ(after.ReadInteger(kKey, "VolumeLevel"), 77);
    EXPECT_FALSE(after.ValueExists(kKey, "Big"));

    // In-process: an abandoned write reports failure and keeps the snapshot.
    SettingsStore::SetBeforeReplaceHook([] { return false; });
    SettingsTransaction tx;
    tx.WriteInteger(kKey, "VolumeLevel", 1);
    EXPECT_FALSE(after.Commit(tx));
    // An empty function clears the hook, so later commits in this process replace the file
    // normally.
    SettingsStore::SetBeforeReplaceHook({});
    // The failed commit also left the store's in-memory values at 77.
    EXPECT_EQ(after.ReadInteger(kKey, "VolumeLevel"), 77);
    EXPECT_EQ(ReadAll(path), before);
}

}  // namespace
