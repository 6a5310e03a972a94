// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of a start without a disc: open a disc with the folder dialog,
// one of the discs opened before, or one found on a mounted drive; or drop a
// disc folder onto it. It only shows and forwards: the program opens the disc.
#include "app/DiscVolumes.h"
#include "app/RecentDiscs.h"

#include <QWidget>
#include <atomic>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tb {

class LanguageTable;

class StartPage : public QWidget {
    Q_OBJECT
public:
    StartPage(RecentDiscs& recent, VolumeSource& volumes, QWidget* parent = nullptr);
    ~StartPage() override;

    void ApplyLanguage(const LanguageTable& table);
    // A plain note above the lists (why the disc given did not open); empty hides it.
    void SetMessage(const QString& text);
    QString Message() const;

    // Reads the recent discs again (after one was opened or removed).
    void RefreshRecent();
    // Looks for discs on the volumes again (off the window's thread).
    void RefreshVolumes();

    // Children the tests reach.
    QPushButton* OpenButton() const { return openButton_; }
    QListWidget* RecentList() const { return recentList_; }
    QListWidget* VolumeList() const { return volumeList_; }
    QPushButton* RemoveButton() const { return removeButton_; }
    // The data role of an item holding its disc path.
    static constexpr int kPathRole = Qt::UserRole + 1;
    static constexpr int kMissingRole = Qt::UserRole + 2;

signals:
    // The user chose a disc: a folder or a file inside one; empty: ask with the folder dialog.
    void DiscChosen(const QString& path);
    // The volumes were looked at (tests wait for it).
    void VolumesListed();
    void Closed();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ItemActivated(QListWidgetItem* item);
    void RemoveSelected();
    void ShowVolumes(const QList<FoundDisc>& discs);
    void UpdateEmptyNotes();

    RecentDiscs& recent_;
    VolumeSource& volumes_;
    QLabel* heading_ = nullptr;
    QLabel* intro_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QLabel* recentHeading_ = nullptr;
    QListWidget* recentList_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QLabel* recentEmpty_ = nullptr;
    QLabel* volumeHeading_ = nullptr;
    QListWidget* volumeList_ = nullptr;
    QLabel* volumeEmpty_ = nullptr;
    QLabel* dropHint_ = nullptr;
    QString missingText_ = QStringLiteral("not found");
    // Cleared when the page goes: a search still running then drops its answer.
    std::shared_ptr<std::atomic<bool>> alive_;
    quint64 volumeSearch_ = 0;
};

// The disc a list of dropped URLs names: the first local file or folder.
QString DroppedPath(const QList<QUrl>& urls);

}  // namespace tb
