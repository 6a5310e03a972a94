// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store: a tree of keys holding named, typed values
// (integer, boolean, string), kept as one human-readable JSON file under the
// user's config folder ($XDG_CONFIG_HOME/Tunebrook/settings.json).
//
// Key paths use "\" between their parts ("software\Tunebrook\<disc>\Options").
// Key paths and value names are compared without regard to letter case; a
// name keeps the spelling of its first writer.
//
// Reads come from a snapshot of the file. Writes are collected in a
// transaction and committed in one go: under a lock file (so two running
// copies never interleave a read-modify-write), the file is read again, the
// transaction's changes are applied to it, and the result replaces the file
// atomically (temporary file, flush, rename). A crash at any moment leaves
// either the old file or the new one.
//
// A file that cannot be parsed, or that is not shaped as this program writes
// it, reads as an empty store; before it is replaced it is kept beside under
// a name of its own ("settings.json.broken-20261213-081500", "-2" when that
// is taken), so no broken file is ever thrown away or overwritten.
//
// A settings file that is (or links to) anything but a regular file is never
// replaced: writes fail with LastError() saying so, and the values stay in
// memory.
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tb {

class SettingsStore;

class SettingsTransaction {
public:
    void WriteInteger(const QString& key, const QString& name, qint32 value);
    void WriteBool(const QString& key, const QString& name, bool value);
    void WriteString(const QString& key, const QString& name, const QString& value);
    void DeleteValue(const QString& key, const QString& name);
    bool IsEmpty() const { return ops_.empty(); }

private:
    friend class SettingsStore;
    struct Op {
        QString key;
        QString name;
        std::optional<QJsonValue> value;  // no value: delete
    };
    std::vector<Op> ops_;
};

class SettingsStore {
public:
    // The store kept in `filePath`; the file need not exist.
    explicit SettingsStore(QString filePath = DefaultPath());

    // $XDG_CONFIG_HOME/Tunebrook/settings.json (~/.config when unset).
    static QString DefaultPath();
    const QString& FilePath() const { return path_; }

    // Re-reads the file into the snapshot.
    void Reload();

    bool KeyExists(const QString& key) const;
    bool ValueExists(const QString& key, const QString& name) const;
    // A value of another kind reads as missing, except that integers and
    // booleans read as each other (a boolean is stored as 0 or 1; any
    // non-zero integer reads as true).
    std::optional<qint32> ReadInteger(const QString& key, const QString& name) const;
    std::optional<bool> ReadBool(const QString& key, const QString& name) const;
    std::optional<QString> ReadString(const QString& key, const QString& name) const;
    QStringList ValueNames(const QString& key) const;

    // Applies the transaction to the file as described above. Returns false
    // when the file could not be written (the snapshot then stays unchanged).
    bool Commit(const SettingsTransaction& tx);
    // Why the last Commit failed ("... is a device, not a regular file ..."),
    // empty after one that succeeded.
    const QString& LastError() const { return lastError_; }

    // Test hook: called after the new file is fully written and flushed but
    // before it replaces the old one. Returning false abandons the write.
    static void SetBeforeReplaceHook(std::function<bool()> hook);

private:
    struct Entry {
        QString name;  // as first written
        QJsonValue value;
    };
    struct Key {
        QString path;                  // as first written
        QMap<QString, Entry> values;   // folded name -> entry
    };
    using Tree = QMap<QString, Key>;   // folded path -> key

    static QString Fold(const QString& s);
    static QString NormalisePath(const QString& key);
    const Entry* Find(const QString& key, const QString& name) const;
    // Reads the file into `tree`. A broken file reads as empty with `broken`
    // set and its bytes in `raw`; false (with `why`) when it cannot be read.
    bool ReadFile(Tree& tree, bool* broken, QByteArray* raw = nullptr, QString* why = nullptr) const;
    QByteArray Serialise(const Tree& tree) const;

    QString path_;
    Tree tree_;
    QString lastError_;
};

}  // namespace tb
