// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include "disc/DiscFiles.h"
#include "app/UserFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <cmath>

namespace tb {

namespace {

// The hook lives in a function-local static, so it exists before any store is made and is shared
// by every SettingsStore. An empty function means there is no hook.
std::function<bool()>& BeforeReplaceHook() {
    static std::function<bool()> hook;
    return hook;
}

// These are written into the "format" and "version" fields of every saved file; ReadFile does not
// check either of them.
constexpr auto kFormatName = "Tunebrook settings";
constexpr int kFormatVersion = 1;

// A settings file as this program writes it: an object whose "keys" (when
// there) is an object of objects. Anything else is a broken file.
bool WellFormed(const QJsonDocument& doc) {
    // A missing "keys" counts as well formed and reads as an empty store. A "keys" that is an
    // array, or that holds a number under some key, is broken.
    if (!doc.isObject()) return false;
    const QJsonValue keys = doc.object().value(QStringLiteral("keys"));
    if (keys.isUndefined()) return true;
    if (!keys.isObject()) return false;
    const QJsonObject k = keys.toObject();
    for (auto it = k.begin(); it != k.end(); ++it)
        if (!it.value().isObject()) return false;
    return true;
}

// Keeps a copy of the broken file `path` beside it under a name of its own
// ("settings.json.broken-20261213-081500", "-2" and so on when taken), so no
// broken file ever replaces another.
void KeepBrokenCopy(const QString& path, const QByteArray& bytes) {
    // The name carries a timestamp to the second. The loop appends -2, -3 and so on while the name
    // exists or is a symlink. exists() follows links, so without the isSymLink test a dangling
    // link would look free.
    const QString base = path + QStringLiteral(".broken-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    WriteUserFile(aside, bytes);
}

// Booleans read as 1 or 0. A JSON number counts only when it is finite, whole and within qint32:
// 3.0 gives 3, while 2.5, 3e10 and any string give nothing.
std::optional<qint32> AsInteger(const QJsonValue& v) {
    if (v.isBool()) return v.toBool() ? 1 : 0;
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return static_cast<qint32>(d);
}

}  // namespace

// Each write only appends an operation. Commit applies the operations in order, so a later
// operation on the same name wins.
void SettingsTransaction::WriteInteger(const QString& key, const QString& name, qint32 value) {
    ops_.push_back({key, name, QJsonValue(value)});
}

void SettingsTransaction::WriteBool(const QString& key, const QString& name, bool value) {
    ops_.push_back({key, name, QJsonValue(value)});
}

void SettingsTransaction::WriteString(const QString& key, const QString& name, const QString& value) {
    ops_.push_back({key, name, QJsonValue(value)});
}

// A delete is an operation with no value. Commit removes the name when it is present and ignores
// it otherwise.
void SettingsTransaction::DeleteValue(const QString& key, const QString& name) {
    ops_.push_back({key, name, std::nullopt});
}

// The file is read once at construction; a missing, unreadable or broken file leaves the snapshot
// empty.
SettingsStore::SettingsStore(QString filePath) : path_(std::move(filePath)) { Reload(); }

QString SettingsStore::DefaultPath() {
    // An empty or relative XDG_CONFIG_HOME is ignored in favour of ~/.config, as the XDG base
    // directory rules require.
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tunebrook/settings.json");
}

void SettingsStore::SetBeforeReplaceHook(std::function<bool()> hook) {
    BeforeReplaceHook() = std::move(hook);
}

// This uses Unicode case folding rather than plain lower-casing, so names that differ only in
// letter case compare equal.
QString SettingsStore::Fold(const QString& s) { return s.toCaseFolded(); }

QString SettingsStore::NormalisePath(const QString& key) {
    // Empty parts ("a\\b", a leading or trailing "\") name the same key as
    // the path without them, as in the registry.
    const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

// The snapshot is cleared first, so a file that became unreadable or broken since the last read
// leaves it empty. Read errors are not reported from here.
void SettingsStore::Reload() {
    tree_.clear();
    ReadFile(tree_, nullptr);
}

bool SettingsStore::ReadFile(Tree& tree, bool* broken, QByteArray* raw, QString* why) const {
    if (broken) *broken = false;
    const FileRead read = ReadDiscFile(path_, kSettingsKind);
    // A missing file is an empty store, not an error.
    if (read.Problem == ReadProblem::Missing) return true;
    if (read.Problem == ReadProblem::TooLarge) {
        // Too large to be ours: broken. Only its beginning is kept aside.
        if (broken) *broken = true;
        if (raw) {
            QFile f;
            if (OpenDiscFile(f, path_)) *raw = f.read(kSettingsKind.Cap);
        }
        return true;
    }
    // Any other read failure is a real error. Commit then stops instead of writing over a file
    // whose contents it could not read.
    if (!read.Ok()) {
        if (why) *why = path_ + QLatin1Char(' ') + read.Why();
        return false;
    }
    const QByteArray& bytes = read.Bytes;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !WellFormed(doc)) {
        if (broken) *broken = true;
        if (raw) *raw = bytes;
        return true;
    }
    const QJsonObject keys = doc.object().value(QStringLiteral("keys")).toObject();
    for (auto k = keys.begin(); k != keys.end(); ++k) {
        if (!k.value().isObject()) continue;
        // Two JSON keys that differ only in letter case or in empty parts fold to the same key.
        // Their values merge, the path keeps the first spelling met, and for a name present under
        // both, the first value met wins.
        const QString path = NormalisePath(k.key());
        Key& key = tree[Fold(path)];
        if (key.path.isEmpty()) key.path = path;
        const QJsonObject values = k.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            const QString folded = Fold(v.key());
            if (key.values.contains(folded)) continue;
            key.values.insert(folded, Entry{v.key(), v.value()});
        }
    }
    return true;
}

// Keys left with no values, because all were deleted, are dropped from the file. Paths and names
// are written in their first spelling, not in folded form.
QByteArray SettingsStore::Serialise(const Tree& tree) const {
    QJsonObject keys;
    for (const Key& key : tree) {
        if (key.values.isEmpty()) continue;
        QJsonObject values;
        for (const Entry& e : key.values) values.insert(e.name, e.value);
        keys.insert(key.path, values);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kFormatName));
    root.insert(QStringLiteral("version"), kFormatVersion);
    root.insert(QStringLiteral("keys"), keys);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The path and the name are normalised and folded exactly as they were on reading, so "OPTIONS"
// finds "Options".
const SettingsStore::Entry* SettingsStore::Find(const QString& key, const QString& name) const {
    const auto k = tree_.constFind(Fold(NormalisePath(key)));
    if (k == tree_.constEnd()) return nullptr;
    const auto v = k->values.constFind(Fold(name));
    return v == k->values.constEnd() ? nullptr : &*v;
}

bool SettingsStore::KeyExists(const QString& key) const {
    const auto k = tree_.constFind(Fold(NormalisePath(key)));
    // A key whose values were all deleted counts as absent.
    return k != tree_.constEnd() && !k->values.isEmpty();
}

bool SettingsStore::ValueExists(const QString& key, const QString& name) const {
    return Find(key, name) != nullptr;
}

std::optional<qint32> SettingsStore::ReadInteger(const QString& key, const QString& name) const {
    const Entry* e = Find(key, name);
    return e ? AsInteger(e->value) : std::nullopt;
}

std::optional<bool> SettingsStore::ReadBool(const QString& key, const QString& name) const {
    // Boolean reads go through integers: a stored 5 reads as true, and a stored string reads as
    // missing.
    const auto v = ReadInteger(key, name);
    if (!v) return std::nullopt;
    return *v != 0;
}

std::optional<QString> SettingsStore::ReadString(const QString& key, const QString& name) const {
    const Entry* e = Find(key, name);
    if (!e || !e->value.isString()) return std::nullopt;
    return e->value.toString();
}

QStringList SettingsStore::ValueNames(const QString& key) const {
    QStringList names;
    const auto k = tree_.constFind(Fold(NormalisePath(key)));
    if (k == tree_.constEnd()) return names;
    for (const Entry& e : k->values) names.append(e.name);
    return names;
}

// The steps run in this order: refuse unusual targets, make the folder, take the lock, then
// re-read the file under the lock. That way changes written by another running copy since this one
// last read are kept rather than lost.
bool SettingsStore::Commit(const SettingsTransaction& tx) {
    lastError_.clear();
    // An empty transaction succeeds without touching the disk or the lock.
    if (tx.IsEmpty()) return true;
    // A settings file that is (or links to) a device, a FIFO or a folder is
    // never replaced: the values stay in memory.
    if (const QString refused = RefusedWriteTarget(path_); !refused.isEmpty()) {
        lastError_ = refused;
        return false;
    }
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        lastError_ = QStringLiteral("the folder %1 cannot be made").arg(info.absolutePath());
        return false;
    }

    QLockFile lock(path_ + QStringLiteral(".lock"));
    // A lock file older than 30 s counts as stale and may be taken over. A live lock is waited on
    // for at most 5 s.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000)) {
        lastError_ = QStringLiteral("%1 is locked by another running copy").arg(path_);
        return false;
    }

    Tree tree;
    bool broken = false;
    QByteArray raw;
    // A read failure stops the commit before anything is written, and ReadFile puts the reason in
    // lastError_.
    if (!ReadFile(tree, &broken, &raw, &lastError_)) return false;
    // Every broken file is kept for the user to look at, each under its own
    // name; the file itself is replaced below.
    if (broken) KeepBrokenCopy(path_, raw);
    for (const auto& op : tx.ops_) {
        const QString path = NormalisePath(op.key);
        const QString foldedPath = Fold(path);
        const QString foldedName = Fold(op.name);
        if (!op.value) {
            auto k = tree.find(foldedPath);
            if (k != tree.end()) k->values.remove(foldedName);
            continue;
        }
        // operator[] creates the key when it is absent. An existing entry keeps the spelling of
        // its name and only takes the new value.
        Key& key = tree[foldedPath];
        if (key.path.isEmpty()) key.path = path;
        auto v = key.values.find(foldedName);
        if (v == key.values.end())
            key.values.insert(foldedName, Entry{op.name, *op.value});
        else
            v->value = *op.value;
    }

    // When a hook is set, it runs just before the old file is replaced, and false abandons the
    // write. A non-empty string returned by WriteUserFile is the error.
    lastError_ = WriteUserFile(path_, Serialise(tree), [] { return !BeforeReplaceHook() || BeforeReplaceHook()(); });
    if (!lastError_.isEmpty()) return false;
    // Only a successful write replaces the snapshot. tree_ then matches the file, including values
    // written by other copies.
    tree_ = std::move(tree);
    return true;
}

}  // namespace tb
