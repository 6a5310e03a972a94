// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TForm3: the track information dialog: the file path, the tag fields and the
// seven format lines of one song. The main window collects the values
// (CollectTrackInfo) and shows the dialog; its texts come from the language
// table at every showing.
#include "playback/TrackInfo.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tb {

class LanguageTable;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(const LanguageTable& table, QWidget* parent = nullptr);

    // Empties every field and value.
    void Clear();
    void SetValues(const TrackInfoValues& values);
    const TrackInfoValues& Values() const { return values_; }
    // Sets every text from the language table (done at each showing).
    void ApplyLanguage();

    QLineEdit* PathEdit;
    QGroupBox* MetaGroup;
    QGroupBox* FormatGroup;
    QLabel *ArtistLabel, *SongLabel, *AlbumLabel, *YearLabel, *StyleLabel, *MiscLabel;
    QLineEdit *ArtistEdit, *SongEdit, *AlbumEdit, *YearEdit, *StyleEdit;
    QPlainTextEdit* MiscEdit;
    QLabel *LengthLine, *ChannelsLine, *BitsLine, *FrequencyLine, *BitrateLine, *TypeLine, *SizeLine;
    QLabel* GainLine;   // the playing song's levelling gain (hidden for others)
    QPushButton* CloseButton;

protected:
    void showEvent(QShowEvent* event) override;

private:

    const LanguageTable& table_;
    TrackInfoValues values_;
};

}  // namespace tb
