// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/TagInfo.h"

#include "app/ui/DialogFrame.h"
#include "i18n/LanguageTable.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb {

namespace {

// A read-only field still lets the user select and copy its text but blocks editing.
QLineEdit* ReadOnlyField(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

}  // namespace

// The constructor builds every widget without text. Captions and format lines get their texts only
// in ApplyLanguage.
TForm3::TForm3(const LanguageTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    MakeDialogFrame(this);
    setObjectName(QStringLiteral("TagInfo"));
    setModal(true);
    PathEdit = ReadOnlyField(this);

    MetaGroup = new QGroupBox(this);
    auto* meta = new QFormLayout(MetaGroup);
    // The caption label is created into the member passed by reference, so each label member
    // exists before ApplyLanguage writes to it.
    auto addRow = [&](QLabel*& label, QWidget* field) {
        label = new QLabel(MetaGroup);
        meta->addRow(label, field);
    };
    ArtistEdit = ReadOnlyField(MetaGroup);
    SongEdit = ReadOnlyField(MetaGroup);
    AlbumEdit = ReadOnlyField(MetaGroup);
    YearEdit = ReadOnlyField(MetaGroup);
    StyleEdit = ReadOnlyField(MetaGroup);
    MiscEdit = new QPlainTextEdit(MetaGroup);
    MiscEdit->setReadOnly(true);
    MiscEdit->setFixedHeight(60);
    addRow(ArtistLabel, ArtistEdit);
    addRow(SongLabel, SongEdit);
    addRow(AlbumLabel, AlbumEdit);
    addRow(YearLabel, YearEdit);
    addRow(StyleLabel, StyleEdit);
    addRow(MiscLabel, MiscEdit);

    FormatGroup = new QGroupBox(this);
    auto* format = new QVBoxLayout(FormatGroup);
    // The seven format lines are made through pointers to their members, in the order they are
    // shown. Each line can be selected with the mouse but not edited.
    for (QLabel** line : {&LengthLine, &ChannelsLine, &BitsLine, &FrequencyLine, &BitrateLine, &TypeLine, &SizeLine}) {
        *line = new QLabel(FormatGroup);
        (*line)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        format->addWidget(*line);
    }
    GainLine = new QLabel(FormatGroup);
    GainLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The gain line starts hidden, and ApplyLanguage shows it only for a non-empty gain.
    GainLine->setVisible(false);
    format->addWidget(GainLine);

    CloseButton = new QPushButton(this);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &TForm3::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PathEdit);
    layout->addWidget(MetaGroup);
    layout->addWidget(FormatGroup);
    layout->addLayout(buttons);
    resize(420, 480);
}

// Default values leave every field blank and, since the gain is empty, hide the gain line.
void TForm3::Clear() { SetValues(TrackInfoValues{}); }

void TForm3::SetValues(const TrackInfoValues& v) {
    // The values are kept so ApplyLanguage can rebuild the format lines after a language change.
    values_ = v;
    PathEdit->setText(v.path);
    // Moving the cursor to 0 shows the start of a long path rather than its end.
    PathEdit->setCursorPosition(0);
    ArtistEdit->setText(v.artist);
    SongEdit->setText(v.song);
    AlbumEdit->setText(v.album);
    YearEdit->setText(v.year);
    StyleEdit->setText(v.style);
    MiscEdit->setPlainText(v.misc);
    ApplyLanguage();
}

void TForm3::ApplyLanguage() {
    auto t = [this](const char* key) { return table_.LookUpText(QString::fromLatin1(key)); };
    setWindowTitle(t("TagsDlg"));
    MetaGroup->setTitle(t("TagsDlgMeta"));
    FormatGroup->setTitle(t("TagsDlgFileInfo"));
    ArtistLabel->setText(t("TagsDlgArt"));
    SongLabel->setText(t("TagsDlgSong"));
    AlbumLabel->setText(t("TagsDlgAlb"));
    YearLabel->setText(t("TagsDlgYear"));
    StyleLabel->setText(t("TagsDlgStyle"));
    MiscLabel->setText(t("TagsDlgComent"));
    CloseButton->setText(t("TagsDlgClose"));
    const QString sep = QStringLiteral(": ");
    LengthLine->setText(t("TagsDlgLen") + sep + values_.length);
    ChannelsLine->setText(t("TagsDlgChan") + sep + values_.channels);
    BitsLine->setText(t("TagsDlgBit") + sep + values_.bits);
    FrequencyLine->setText(t("TagsDlgFreq") + sep + values_.frequency);
    BitrateLine->setText(t("TagsDlgBitrate") + sep + values_.bitrate);
    TypeLine->setText(t("TagsDlgType") + sep + values_.type);
    // The size line joins both sizes with their unit captions. Example: sizeMegabytes "3.2" and
    // sizeBytes "3355443" give the size caption, ": 3.2", the megabyte caption, then "(3355443"
    // and the byte caption followed by ")".
    SizeLine->setText(t("TagsDlgSize") + sep + values_.sizeMegabytes + QLatin1Char(' ') + t("TagsDlgMegaByte") +
                      QStringLiteral(" (") + values_.sizeBytes + QLatin1Char(' ') + t("TagsDlgByte") +
                      QLatin1Char(')'));
    // Unlike the other captions, the gain caption is looked up together with a fallback text.
    GainLine->setText(table_.LookUpTextOr(QStringLiteral("LevellingInfoLabel"), QStringLiteral("Levelling")) + sep +
                      values_.gain);
    // Visibility follows the gain alone, so Clear or a track without a gain hides the line.
    GainLine->setVisible(!values_.gain.isEmpty());
}

// The texts are looked up again on every showing, so a language change since the last SetValues is
// shown.
void TForm3::showEvent(QShowEvent* event) {
    ApplyLanguage();
    QDialog::showEvent(event);
}

}  // namespace tb
