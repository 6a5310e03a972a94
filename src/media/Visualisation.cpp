// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Visualisation.h"

#include "disc/DiscFiles.h"

#include <QFileInfo>

namespace tb {

const QStringList& VisPresetExtensions() {
    static const QStringList list{QStringLiteral("milk"), QStringLiteral("prjm")};
    return list;
}

QList<VisEffect> ScanVisFolder(const QString& folder) {
    QList<VisEffect> out;
    for (const QString& name : ListFolder(folder, ListKind::Files, VisPresetExtensions()))
        out.append({QFileInfo(name).completeBaseName(), name});
    return out;
}

bool IsPresetFile(const QString& path) {
    // A file counts as a preset only when it can be read, has no NUL byte and has a line that,
    // trimmed and lower-cased, starts with "[preset".
    const FileRead read = ReadDiscFile(path, kVisPresetKind);
    if (!read.Ok()) return false;
    const QByteArray& text = read.Bytes;
    if (text.contains('\0')) return false;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().toLower().startsWith("[preset")) return true;
    }
    return false;
}

Visualisation::Visualisation(VisRenderer& tabPanel, VisRenderer& fullPanel, QObject* parent)
    : QObject(parent), tab_(tabPanel), full_(fullPanel) {}

void Visualisation::ScanVisPlugins(const QString& folder) {
    folder_ = folder;
    effects_ = ScanVisFolder(folder);
    // A rescan forgets earlier failures, since their indices belong to the old list; the first
    // effect is selected, or none for an empty folder.
    ClearFailures();
    emit EffectsChanged();
    SetSelected(effects_.isEmpty() ? -1 : 0);
}

void Visualisation::SetSelected(int index) {
    selected_ = index;
    emit SelectionChanged(index);
}

void Visualisation::ClearFailures() {
    failed_.clear();
    // StateChanged is emitted only when the name of a failed effect was shown.
    if (failedEffect_.isEmpty()) return;
    failedEffect_.clear();
    emit StateChanged();
}

void Visualisation::Select(int index) {
    if (index < 0 || index >= effects_.size()) return;
    // Choosing an effect by hand clears the failures, so every effect can be tried again, and a
    // running visualisation restarts on the new choice.
    ClearFailures();
    SetSelected(index);
    if (running_) StartVisualisation(Target());
}

void Visualisation::Next() {
    if (selected_ + 1 < effects_.size()) Select(selected_ + 1);
}

void Visualisation::Previous() {
    if (selected_ > 0) Select(selected_ - 1);
}

void Visualisation::Start() {
    ClearFailures();
    running_ = true;
    StartVisualisation(Target());
    emit StateChanged();
}

void Visualisation::Stop() {
    FreeInstance();
    running_ = false;
    ClearFailures();
    if (fullScreen_) {
        fullScreen_ = false;
        emit FullScreenChanged(false);
    }
    emit StateChanged();
}

void Visualisation::ToggleFullScreen() {
    if (!running_) return;
    if (fullScreen_) {
        LeaveFullScreen();
        return;
    }
    FreeInstance();
    fullScreen_ = true;
    emit FullScreenChanged(true);
    StartVisualisation(full_);
    emit StateChanged();
}

void Visualisation::LeaveFullScreen() {
    if (!fullScreen_) return;
    FreeInstance();
    fullScreen_ = false;
    emit FullScreenChanged(false);
    if (running_) StartVisualisation(tab_);
    emit StateChanged();
}

void Visualisation::Shutdown() {
    if (!running_ && !fullScreen_ && !active_) return;
    Stop();
}

void Visualisation::FreeInstance() {
    if (!active_) return;
    VisRenderer* r = active_;
    // active_ is cleared before StopPreset, so a PresetFailed from this renderer during or after
    // the stop finds no match and is ignored.
    active_ = nullptr;
    r->StopPreset();
}

void Visualisation::StartVisualisation(VisRenderer& target) {
    FreeInstance();
    // Tries the selected effect and passes over each one that is not a preset, until one starts or
    // all have failed, in which case active_ stays null.
    while (selected_ >= 0) {
        const QString path = JoinPath(folder_, effects_.at(selected_).FileName);
        if (IsPresetFile(path)) {
            active_ = &target;
            target.StartPreset(path);
            return;
        }
        if (!PassOver()) return;
    }
}

bool Visualisation::PassOver() {
    failed_.insert(selected_);
    failedEffect_ = effects_.at(selected_).Name;
    emit StateChanged();
    // Searches forward with wrap-around for an effect that has not failed: with 3 effects, effect
    // 2 selected and effect 0 failed, k = 1 gives 0 (skipped) and k = 2 gives 1.
    for (int k = 1; k < effects_.size(); ++k) {
        const int next = (selected_ + k) % static_cast<int>(effects_.size());
        if (failed_.contains(next)) continue;
        SetSelected(next);
        return true;
    }
    return false;
}

void Visualisation::PresetFailed(VisRenderer& renderer) {
    // Reports from any renderer other than the active one are ignored.
    if (&renderer != active_) return;
    FreeInstance();
    if (PassOver()) StartVisualisation(renderer);
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_Visualisation.cpp"
