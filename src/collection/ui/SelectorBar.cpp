// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/ui/SelectorBar.h"

#include "app/ui/Pictures.h"
#include "i18n/LanguageTable.h"
#include "i18n/TextRole.h"

#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace tb {

namespace {

QToolButton* Button(QWidget* parent, int x, const QString& glyph) {
    auto* b = new QToolButton(parent);
    b->setGeometry(x, 45, 30, 26);
    b->setText(glyph);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setPixelSize(15);
    b->setFont(f);
    return b;
}

QToolButton* Button(QWidget* parent, int x, QStyle::StandardPixmap icon) {
    QToolButton* b = Button(parent, x, QString());
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(16, 16));
    return b;
}

}  // namespace

SelectorBar::SelectorBar(QWidget* parent) : QWidget(parent) {
    setFixedSize(260, 79);
    PerformerBox = new QComboBox(this);
    PerformerBox->setGeometry(1, 2, 258, 20);
    AlbumBox = new QComboBox(this);
    AlbumBox->setGeometry(1, 23, 258, 20);
    for (QComboBox* box : {PerformerBox, AlbumBox}) {
        box->setMaxVisibleItems(20);
        box->setFocusPolicy(Qt::NoFocus);
        // Performer and album names; only the last item is the program's.
        MarkAsData(box);
    }
    MenuButton = Button(this, 8, QStringLiteral("☰"));
    PlayFavouritesButton = Button(this, 40, QStringLiteral("★"));
    AddCheckedButton = Button(this, 80, QStringLiteral("✚"));
    AddAlbumButton = Button(this, 112, QStringLiteral("♫"));
    BrowseButton = Button(this, 182, QStyle::SP_DirOpenIcon);
    HelpButton = Button(this, 214, QStringLiteral("?"));
    strip_ = MakeFrameStrip(252);
}

void SelectorBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(4, 40, strip_);
}

void SelectorBar::ApplyLanguage(const LanguageTable& t) {
    PerformerBox->setToolTip(t.LookUpText(QStringLiteral("ArtList")));
    AlbumBox->setToolTip(t.LookUpText(QStringLiteral("AlbList")));
    MenuButton->setToolTip(t.LookUpText(QStringLiteral("ToolsButton1")));
    PlayFavouritesButton->setToolTip(t.LookUpText(QStringLiteral("ToolsButton3")));
    AddCheckedButton->setToolTip(t.LookUpText(QStringLiteral("ToolsButton4")));
    AddAlbumButton->setToolTip(t.LookUpText(QStringLiteral("ToolsButton5")));
    HelpButton->setToolTip(t.LookUpText(QStringLiteral("HelpPum")));
    BrowseButton->setToolTip(t.LookUpText(QStringLiteral("Browse")));
}

void SelectorBar::ShowOptionalButtons(std::optional<bool> browse, std::optional<bool> help) {
    if (browse) BrowseButton->setVisible(*browse);
    if (help) {
        HelpButton->setVisible(*help);
        if (!*help) BrowseButton->move(HelpButton->pos());
    }
}

void SelectorBar::ShowAddChecked(bool shown) {
    AddCheckedButton->setVisible(shown);
    AddCheckedButton->setEnabled(shown);
    AddAlbumButton->move(shown ? 112 : 80, 45);
}

}  // namespace tb
