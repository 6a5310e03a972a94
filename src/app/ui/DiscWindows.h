// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which window the program shows: the main window of the open disc, or the
// start page when no disc is open. Opening another disc (from the start page,
// the main menu, a drop) closes the open one the way the user's close does
// (its settings are saved, its sound released) and makes the new disc's
// window, exactly as a start on that disc would; the disc is added to the
// recent discs. One copy of the program per disc still holds: a disc that
// another copy shows is brought to the front there instead.
#include "app/DiscVolumes.h"
#include "app/RecentDiscs.h"
#include "i18n/LanguageTable.h"

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace tb {

struct DiscTarget;
class SingleInstance;
class StartPage;
class TForm1;

class DiscWindows : public QObject {
    Q_OBJECT
public:
    DiscWindows(RecentDiscs& recent, VolumeSource& volumes, QObject* parent = nullptr);
    ~DiscWindows() override;

    enum class Outcome {
        Opened,     // the disc's window is shown
        StartPage,  // it was no disc, or not there: the start page (or the open disc) says why
        OtherCopy,  // another copy of the program shows that disc and came to the front
    };
    // Opens the disc at `path`: a disc folder, or a folder or file inside
    // one (a song is then played).
    Outcome Open(const QString& path);
    // Shows the start page (closing nothing) with a note, or none.
    void ShowStartPage(const QString& message = QString());
    // The folder dialog, then Open(); nothing when it is cancelled.
    void AskAndOpen();
    // Closes what is shown, as the user's close does (a termination signal).
    void CloseAll();

    TForm1* Window() const { return window_.get(); }
    StartPage* Page() const { return page_.get(); }
    // The language of the start page and of the messages without a disc.
    void SetStartLanguage(const LanguageTable& table);

    // How the disc's window is made (the program adds its splash); the
    // default makes it plainly.
    using WindowFactory = std::function<std::unique_ptr<TForm1>(const QString& discFolder)>;
    void SetWindowFactory(WindowFactory factory) { factory_ = std::move(factory); }
    // The folder dialog: gives the chosen folder or "" (tests replace it).
    using FolderDialog = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
    static void SetFolderDialog(FolderDialog dialog);
    // Messages shown over an open disc's window (tests record them).
    using MessageHook = std::function<void(const QString& text)>;
    static void SetMessageHook(MessageHook hook);

    // The text shown for a path that is no disc, or is not there.
    QString NotADiscText(const QString& path) const;
    QString MissingText(const QString& path) const;

signals:
    // The user closed the last window: the program ends.
    void AllClosed();

private:
    // A chosen path: empty asks with the folder dialog.
    void OpenChosen(const QString& path);
    // Whether the open window shows the disc folder `disc` (reached by any way).
    bool ShowsDisc(const QString& disc) const;
    // Plays the song `target` names in the open window (which shows its disc).
    void PlayOnOpenDisc(const DiscTarget& target);
    void Tell(const QString& text);
    void Raise(QWidget* w);

    RecentDiscs& recent_;
    VolumeSource& volumes_;
    LanguageTable language_;
    WindowFactory factory_;
    std::unique_ptr<TForm1> window_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<StartPage> page_;
};

// The language of the start page: the installed file that serves the
// desktop's language, else the built-in table.
LanguageTable DesktopLanguageTable();

// Where the guide to making a disc is: the installed copy when there is
// one, else its place in the sources.
QString DiscGuidePath();

}  // namespace tb
