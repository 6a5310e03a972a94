// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/ui/SelectorBar.h"

#include "app/ui/Pictures.h"
#include "i18n/LanguageTable.h"
#include "i18n/TextRole.h"

#include <QComboBox>
#include <QPainter>
#include <QPolygonF>
#include <QToolButton>

namespace tb {

namespace {

// Places the button in the bar's row at y 45 with a fixed 30 by 26 size. It takes no focus, so
// clicks leave keyboard focus where it was. A pixel font size keeps the glyphs the same whatever
// the system font.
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

// An open folder, drawn: the style's own icon comes from the desktop's icon
// theme, whose first lookup costs more than the rest of the bar.
QIcon FolderIcon() {
    // Pixmaps at 16 and 32 pixels let the icon stay sharp at double scale.
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes are drawn on a 16-unit grid; the scale maps that to the pixmap, a factor of 2
        // for the 32-pixel one.
        p.scale(size / 16.0, size / 16.0);
        p.setPen(Qt::NoPen);
        // The back with its tab, then the open front leaning forward.
        p.setBrush(QColor(0x2a, 0x7f, 0xb0));
        p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7.5, 4.5}, {14, 4.5}, {14, 13}, {1, 13}}));
        p.setBrush(QColor(0x3d, 0xa5, 0xd9));
        p.drawPolygon(QPolygonF({{3, 7}, {15.5, 7}, {14, 13}, {1, 13}}));
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The icon variant is a text button with an empty label, showing the icon at 16 by 16.
QToolButton* Button(QWidget* parent, int x, const QIcon& icon) {
    QToolButton* b = Button(parent, x, QString());
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    return b;
}

}  // namespace

SelectorBar::SelectorBar(QWidget* parent) : QWidget(parent) {
    // Fixed layout: the two boxes stacked at y 2 and 23, the buttons in one row below them.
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
    // The labels are symbols that need no translation; only tooltips change with the language.
    MenuButton = Button(this, 8, QStringLiteral("☰"));
    PlayFavouritesButton = Button(this, 40, QStringLiteral("★"));
    AddCheckedButton = Button(this, 80, QStringLiteral("✚"));
    AddAlbumButton = Button(this, 112, QStringLiteral("♫"));
    // Browse sits at x 182 and help at 214; ShowOptionalButtons can move browse onto help's place.
    BrowseButton = Button(this, 182, FolderIcon());
    HelpButton = Button(this, 214, QStringLiteral("?"));
    // The strip is made once, 252 pixels wide, and paintEvent draws it at (4, 40) behind the
    // button row.
    strip_ = MakeFrameStrip(252);
}

void SelectorBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(4, 40, strip_);
}

// Sets tooltips only, so it can run again on every language change.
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

// An empty optional leaves that button as it is. Hiding help moves browse to help's position;
// showing help again does not move browse back.
void SelectorBar::ShowOptionalButtons(std::optional<bool> browse, std::optional<bool> help) {
    if (browse) BrowseButton->setVisible(*browse);
    if (help) {
        HelpButton->setVisible(*help);
        if (!*help) BrowseButton->move(HelpButton->pos());
    }
}

void SelectorBar::ShowAddChecked(bool shown) {
    AddCheckedButton->setVisible(shown);
    // Also disabled, so the hidden button cannot be triggered; add-album then moves from x 112 to
    // 80, where add-checked stood.
    AddCheckedButton->setEnabled(shown);
    AddAlbumButton->move(shown ? 112 : 80, 45);
}

}  // namespace tb
