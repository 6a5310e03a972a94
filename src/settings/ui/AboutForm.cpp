// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ui/AboutForm.h"

#include "app/ui/DialogFrame.h"
#include "i18n/LanguageMenu.h"
#include "settings/AboutInfo.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace tb {

namespace {

// The link colour at rest, and the colour while the mouse button is held down on a link.
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kPressed(0xFF, 0x00, 0x00);

// The picture at the left edge of the box.
QPixmap AboutPicture() {
    // The size matches the picture label set up in TForm2. The pixmap starts out undefined, but
    // fillRect covers all of it before anything else is drawn.
    QPixmap pm(105, 217);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 217);
    g.setColorAt(0, QColor(0x1c, 0x3b, 0x4a));
    g.setColorAt(1, QColor(0x0b, 0x10, 0x14));
    p.fillRect(pm.rect(), g);
    const QPointF centre(52.5, 78);
    p.setPen(QPen(QColor(0x3d, 0xa5, 0xd9), 2.5));
    p.drawEllipse(centre, 34, 34);
    // Three waves 12 px apart, starting 12 px above the circle's centre, each fainter than the
    // last: alpha 230, then 180, then 130.
    for (int i = 0; i < 3; ++i) {
        QPainterPath wave;
        const qreal y = centre.y() - 12 + i * 12;
        wave.moveTo(centre.x() - 26, y);
        wave.cubicTo(centre.x() - 10, y - 9, centre.x() + 4, y + 9, centre.x() + 26, y - 2);
        p.setPen(QPen(QColor(0x7f, 0xd3, 0xf5, 230 - i * 50), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wave);
    }
    p.setPen(QColor(0x9a, 0xb4, 0xc4));
    QFont f = p.font();
    f.setPixelSize(11);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(f);
    p.drawText(QRect(0, 130, 105, 20), Qt::AlignCenter, QStringLiteral("MEDIA"));
    p.drawText(QRect(0, 146, 105, 20), Qt::AlignCenter, QStringLiteral("SHELL"));
    return pm;
}

// The texts' column: from right of the picture to the right edge of the box.
constexpr int kTextLeft = 112;
constexpr int kTextRight = 327;

// The default width spans the text column, 327 − 112 = 215 px. The height is fixed at 16 and the
// text is light grey set through the palette.
QLabel* Label(QWidget* parent, int x, int y, int w = kTextRight - kTextLeft) {
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, 16);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    l->setPalette(pal);
    return l;
}

}  // namespace

EmbossedTitle::EmbossedTitle(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont f(QStringLiteral("Arial Black"));
    f.setPixelSize(19);
    f.setWeight(QFont::Black);
    setFont(f);
}

// Later layers paint over earlier ones, so the white copy lies on top, 2 px right and down.
// adjusted() moves only the left and top edges, so each copy also has a little less room.
void EmbossedTitle::paintEvent(QPaintEvent*) {
    // Silver, blue and white copies one pixel apart.
    const struct {
        QColor color;
        int offset;
    } layers[] = {{QColor(0xC0, 0xC0, 0xC0), 0}, {QColor(0x00, 0x00, 0xFF), 1}, {QColor(0xFF, 0xFF, 0xFF), 2}};
    QPainter p(this);
    p.setFont(font());
    for (const auto& layer : layers) {
        p.setPen(layer.color);
        p.drawText(rect().adjusted(layer.offset, layer.offset, 0, 0), Qt::AlignLeft | Qt::AlignTop, text());
    }
}

// A custom-painted link: the colour changes on hover and press, and Clicked fires on release.
LinkLabel::LinkLabel(QWidget* parent) : QWidget(parent), color_(kLime) {
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::SetText(const QString& text) {
    text_ = text;
    update();
}

void LinkLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(color_);
    QFont f = font();
    f.setUnderline(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

// The hover colour is taken from the application palette's tooltip base.
void LinkLabel::enterEvent(QEnterEvent*) {
    color_ = QGuiApplication::palette().color(QPalette::ToolTipBase);
    update();
}

void LinkLabel::leaveEvent(QEvent*) {
    color_ = kLime;
    update();
}

void LinkLabel::mousePressEvent(QMouseEvent*) {
    color_ = kPressed;
    update();
}

// Clicked is emitted only when the button is released inside the widget, so pressing and then
// dragging off cancels the click. The colour returns to lime even while the pointer is still over
// the link.
void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    color_ = kLime;
    update();
    if (rect().contains(e->position().toPoint())) emit Clicked();
}

// Builds a fixed 333×220 layout. The texts are filled in later by ShowTexts, each time the dialog
// is shown.
TForm2::TForm2(const LanguageState& language, QWidget* parent) : QDialog(parent), language_(language) {
    setFixedSize(333, 220);
    MakeDialogFrame(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x66, 0x66, 0x66));
    setPalette(pal);

    auto* picture = new QLabel(this);
    picture->setGeometry(0, 0, 105, 217);
    picture->setPixmap(AboutPicture());

    auto* title = new EmbossedTitle(QStringLiteral("Tunebrook"), this);
    title->setGeometry(109, 9, 215, 28);

    AuthorLabel = Label(this, kTextLeft, 42);
    CountryLabel = Label(this, kTextLeft, 58);
    CityLabel = Label(this, kTextLeft, 74);
    VersionLabel = Label(this, kTextLeft, 90);
    // Captions start 40 px wide with links at x 152; PlaceLinks later resizes and moves both to
    // fit the translated captions.
    SiteCaption = Label(this, kTextLeft, 106, 40);
    SiteLink = new LinkLabel(this);
    SiteLink->setGeometry(152, 106, 175, 16);
    MailCaption = Label(this, kTextLeft, 122, 40);
    MailLink = new LinkLabel(this);
    MailLink->setGeometry(152, 122, 175, 16);
    TranslatorLabel = Label(this, kTextLeft, 142);
    MakerLabel = Label(this, kTextLeft, 166);
    OkButton = new QPushButton(this);
    OkButton->setGeometry(245, 188, 80, 24);
    OkButton->setDefault(true);

    // Each 30 ms tick runs FadeStep. OK starts the fade instead of closing the dialog straight
    // away.
    fade_ = new QTimer(this);
    fade_->setInterval(30);
    connect(fade_, &QTimer::timeout, this, &TForm2::FadeStep);
    connect(OkButton, &QPushButton::clicked, this, &TForm2::StartFade);
    // Both links open through the desktop's default handler; the mail address is prefixed with
    // "mailto:" so that a mail client opens.
    connect(SiteLink, &LinkLabel::Clicked, this, [] { QDesktopServices::openUrl(QUrl(MakeAboutInfo(true).Site)); });
    connect(MailLink, &LinkLabel::Clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + MakeAboutInfo(true).Mail)); });
}

// Rebuilds every text from the current language state, so a language change shows the next time
// the dialog opens. It ends with PlaceLinks because the caption widths depend on the translated
// words.
void TForm2::ShowTexts() {
    auto text = [this](const char* key) { return language_.LookUpText(QLatin1String(key)); };
    const AboutInfo info = MakeAboutInfo(language_.IsInternal());
    setWindowTitle(text("AbDlg"));
    AuthorLabel->setText(text("AbDlgAuth") + QStringLiteral(": ") + info.Author);
    CountryLabel->setText(text("AbDlgCon") + QStringLiteral(": ") + info.Country);
    CityLabel->setText(text("AbDlgCity") + QStringLiteral(": ") + info.City);
    VersionLabel->setText(text("AbDlgVer") + QStringLiteral(": ") + info.Version + QStringLiteral(", ") + info.Licence);
    SiteCaption->setText(text("AbDlgUrl") + QLatin1Char(':'));
    SiteLink->SetText(info.Site);
    MailCaption->setText(text("AbDlgMail") + QLatin1Char(':'));
    MailLink->SetText(info.Mail);
    TranslatorLabel->setText(text("AbDlgTransl") + QStringLiteral(": ") + text("AbDlgTransAuth"));
    MakerLabel->setText(info.Maker);
    OkButton->setText(text("AbDlgBut"));
    PlaceLinks();
}

// Example: a site caption 30 px wide and a mail caption 46 px wide give a width of 50 for both
// captions, links starting at x 162, and a link width of 327 − 162 = 165.
void TForm2::PlaceLinks() {
    // The links start after the wider of their two captions, whatever the
    // language calls them.
    const int captions = std::max(SiteCaption->fontMetrics().horizontalAdvance(SiteCaption->text()),
                                  MailCaption->fontMetrics().horizontalAdvance(MailCaption->text())) +
                         4;
    const int linkLeft = kTextLeft + captions;
    for (QLabel* caption : {SiteCaption, MailCaption}) caption->resize(captions, caption->height());
    for (LinkLabel* link : {SiteLink, MailLink})
        link->setGeometry(linkLeft, link->y(), kTextRight - linkLeft, link->height());
}

// Stops any running fade and restores full opacity, because the last close left the window at
// opacity 0. It then centres the dialog on the primary screen's available area, or leaves it where
// it is when there is no screen.
void TForm2::showEvent(QShowEvent* e) {
    ShowTexts();
    fade_->stop();
    opacity_ = 255;
    setWindowOpacity(1.0);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TForm2::StartFade() { fade_->start(); }

// True between the press of OK and the final fade step.
bool TForm2::IsFading() const { return fade_->isActive(); }

// Maps opacity_ from 0 to 255 onto the 0.0 to 1.0 window opacity. Once NextFadeOpacity brings it
// to 0 or below, the timer stops and the dialog closes through accept().
void TForm2::FadeStep() {
    opacity_ = NextFadeOpacity(opacity_);
    setWindowOpacity(opacity_ / 255.0);
    if (opacity_ > 0) return;
    fade_->stop();
    accept();
}

}  // namespace tb
