// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Visualisation tab: start and stop buttons, the effects selector, a line
// naming an effect that could not be loaded, and the black drawing panel; the
// panel's context menu (next, previous, the effects as radio items, start,
// stop, full screen); and TForm11, the borderless full-screen window with a
// panel of its own, on the screen that shows the main window. Every command
// goes to the Visualisation; the tab shows what it holds.
#include <QWidget>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace tb {

class LanguageTable;
class VisSlot;
class Visualisation;

// The full-screen visualisation window: black, borderless, one panel filling
// it. Escape, a double click on the panel or closing it returns to the tab.
class TForm11 : public QWidget {
    Q_OBJECT
public:
    TForm11();
    VisSlot* Panel() const { return panel_; }
    // Covers the screen that shows `over`.
    void ShowOn(QWidget* over);

signals:
    // Escape, or the desktop closes the window.
    void LeaveRequested();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    VisSlot* panel_;
};

class VisTab : public QWidget {
    Q_OBJECT
public:
    explicit VisTab(QWidget* parent = nullptr);
    ~VisTab() override;

    void ApplyLanguage(const LanguageTable& t);
    // Whether the player plays music: the panels draw only while it does.
    void SetMusicPlaying(bool on);

    Visualisation& Vis() { return *vis_; }
    VisSlot* Panel() const { return panel_; }
    TForm11* FullScreenWindow() const { return fullScreen_; }
    QMenu* Menu() const { return menu_; }
    QMenu* EffectsMenu() const { return effectsMenu_; }

    QPushButton* StartButton;
    QPushButton* StopButton;
    QComboBox* EffectsBox;
    QLabel* FailedLabel;
    QAction* NextItem;
    QAction* PreviousItem;
    QAction* RunItem;
    QAction* StopItem;
    QAction* FullScreenItem;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void FillEffects();
    void ShowSelection(int index);
    void ShowState();
    void ShowFullScreen(bool on);

    VisSlot* panel_;
    TForm11* fullScreen_;
    Visualisation* vis_;
    QMenu* menu_;
    QMenu* effectsMenu_;
    QActionGroup* effectsGroup_;
    QString fullScreenText_, closeText_, failedText_;
};

}  // namespace tb
