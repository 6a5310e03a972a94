// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Visualisation tab's rules: the effect list of the disc's visualisation
// folder, which effect is chosen, running or stopped, the tab or full screen,
// and which drawing panel holds the one drawing instance.
//
// Effects are preset files (".milk" and ".prjm", any letter case) that a
// renderer draws; nothing from the disc is ever run as code. The drawing
// itself is behind VisRenderer: the program's panels draw with projectM,
// tests use a fake. At most one renderer holds an instance at any time: every
// start frees the instance before making the next one, wherever it was.
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tb {

// One effect: the name shown (file name without extension) and the file name.
struct VisEffect {
    QString Name;
    QString FileName;
};

// Extensions of preset files, lower case without the dot.
const QStringList& VisPresetExtensions();

// The effects of `folder` in the sorted listing. A missing folder gives none.
QList<VisEffect> ScanVisFolder(const QString& folder);

// A preset file a renderer can be given: a readable text file of at most
// 1 MiB with a "[preset" section line. Anything else (a truncated download, a
// picture renamed) is passed over before it reaches the renderer.
bool IsPresetFile(const QString& path);

// A panel that draws one effect at a time.
class VisRenderer {
public:
    virtual ~VisRenderer() = default;
    // Makes the drawing instance for the preset at `path` (freeing any the
    // panel had) and draws it from now on, following the music. A preset that
    // the renderer cannot load is reported back through
    // Visualisation::PresetFailed.
    virtual void StartPreset(const QString& path) = 0;
    // Frees the drawing instance; the panel goes black.
    virtual void StopPreset() = 0;
};

class Visualisation : public QObject {
    Q_OBJECT
public:
    // `tabPanel`: the tab's panel; `fullPanel`: the panel of the full-screen
    // window.
    Visualisation(VisRenderer& tabPanel, VisRenderer& fullPanel, QObject* parent = nullptr);

    // ScanVisPlugins: the effect list of `folder`; effect 0 is chosen.
    void ScanVisPlugins(const QString& folder);
    const QList<VisEffect>& Effects() const { return effects_; }
    // The chosen effect (-1 when the list is empty).
    int Selected() const { return selected_; }

    // The selector or a submenu item: effect `index`. A running visualisation
    // goes on with it.
    void Select(int index);
    // Next and previous effect; nothing at the ends of the list.
    void Next();
    void Previous();

    // The start button: runs the chosen effect on the current panel (a
    // running one starts over, still with one instance).
    void Start();
    // The stop button: frees the instance; stopping in full screen also
    // returns to the tab.
    void Stop();
    // A double click on a panel or the menu's full-screen item, while running.
    void ToggleFullScreen();
    // Escape in the full-screen window, or the window closed: back to the
    // tab, still running.
    void LeaveFullScreen();
    // The window closes: stopped, full screen left.
    void Shutdown();

    // `renderer` could not load its preset: the effect is passed over to the
    // next one that has not failed since the last start (none left: nothing
    // is drawn), and the failed effect is named by FailedEffect.
    void PresetFailed(VisRenderer& renderer);

    bool Running() const { return running_; }
    bool FullScreen() const { return fullScreen_; }
    // The renderer that holds the drawing instance (null when none).
    VisRenderer* Active() const { return active_; }
    // The name of the effect that was passed over last ("" when none since
    // the user's last command).
    const QString& FailedEffect() const { return failedEffect_; }

signals:
    void EffectsChanged();
    void SelectionChanged(int index);
    // Running, full screen or the failure message changed.
    void StateChanged();
    void FullScreenChanged(bool on);

private:
    VisRenderer& Target() { return fullScreen_ ? full_ : tab_; }
    // StartVisualisation: frees the instance and draws the chosen effect on
    // `target`, passing over preset files that are not presets.
    void StartVisualisation(VisRenderer& target);
    void FreeInstance();
    // Marks the chosen effect failed and chooses the next one that has not
    // failed; false when none is left.
    bool PassOver();
    void SetSelected(int index);
    void ClearFailures();

    VisRenderer& tab_;
    VisRenderer& full_;
    QString folder_;
    QList<VisEffect> effects_;
    int selected_ = -1;
    bool running_ = false;
    bool fullScreen_ = false;
    VisRenderer* active_ = nullptr;
    QSet<int> failed_;
    QString failedEffect_;
};

}  // namespace tb
