// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every display control in its main states into one PNG, on a dark
// player display, so their looks can be checked at a glance.
//
//   control_gallery OUT.png
//
// Runs on the offscreen platform (no screen needed). The player display
// picture, the digit strip, the title-line overlay and the mode buttons' strips
// come from the program's built-in pictures; where one is missing the gallery
// draws a stand-in of the same size and kind.
#include "app/ui/Pictures.h"
#include "controls/kvButton.h"
#include "controls/kvColor.h"
#include "controls/kvLed.h"
#include "controls/kvLevel.h"
#include "controls/kvRunningString.h"
#include "controls/kvShapeBtn.h"
#include "controls/kvSpectrum.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

using namespace tb;

namespace {

// The panel gradient's ends, used when no display picture is found.
const QColor kPanelTop(0x2A, 0x31, 0x3D);
const QColor kPanelBottom(0x14, 0x18, 0x20);
// The text colour of every label and section title.
const QColor kLabel(0xB8, 0xC4, 0xD6);

// ---------------------------------------------------------------- stand-ins

// A seven-segment strip: 13 glyphs of 11 x 17, white on magenta.
QImage MakeDigitStrip() {
    // Thirteen cells of 11 px make the 143-px width. Cells 0 to 9 hold the digits, 10 the colon
    // and 11 the minus, while cell 12 is left blank. Unpainted pixels keep the magenta fill.
    QImage strip(143, 17, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter p(&strip);
    const QColor on(Qt::white);
    // Segments a b c d e f g inside a cell.
    const QRect seg[7] = {QRect(1, 0, 8, 2), QRect(8, 1, 2, 7), QRect(8, 9, 2, 7), QRect(1, 15, 8, 2),
                          QRect(0, 9, 2, 7), QRect(0, 1, 2, 7), QRect(1, 7, 8, 2)};
    // Each digit lists its lit segments as letters indexing seg[]. Digit 1 is "bc", so seg[1] and
    // seg[2] are shifted 11 px right into cell 1.
    const char* digits[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    for (int d = 0; d < 10; ++d)
        for (const char* s = digits[d]; *s; ++s)
            p.fillRect(seg[*s - 'a'].translated(d * 11, 0), on);
    p.fillRect(QRect(10 * 11 + 4, 4, 2, 2), on);   // colon
    p.fillRect(QRect(10 * 11 + 4, 11, 2, 2), on);
    p.fillRect(seg[6].translated(11 * 11, 0), on);  // minus
    return strip;
}

// An overlay of the title line: the panel under the line, opaque at both ends
// and fading to transparent within 10 pixels.
QImage MakeOverlay(const QImage& panel) {
    // Only the outer 10 columns on each side get pixels, and the middle stays transparent. Alpha
    // falls by 25 per column, from 255 at the edge to 30 at column 9.
    QImage overlay(panel.size(), QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < panel.height(); ++y) {
            for (const int px : {x, panel.width() - 1 - x}) {
                QColor c = panel.pixelColor(px, y);
                c.setAlpha(255 - x * 25);
                overlay.setPixelColor(px, y, c);
            }
        }
    }
    return overlay;
}

// A four-look strip of a round transport button with a play sign.
QImage MakeButtonStrip(QSize cell) {
    // Four looks side by side, with look i starting at x = i × cell width.
    QImage strip(cell.width() * 4, cell.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faces[4][2] = {{QColor(0x4A, 0x55, 0x66), QColor(0x2A, 0x31, 0x3D)},
                                {QColor(0x5E, 0x7C, 0xA6), QColor(0x34, 0x46, 0x62)},
                                {QColor(0x22, 0x2A, 0x36), QColor(0x3A, 0x46, 0x58)},
                                {QColor(0x38, 0x3C, 0x42), QColor(0x2C, 0x2F, 0x34)}};
    const QColor signs[4] = {QColor(0xD8, 0xE0, 0xEA), QColor(Qt::white), QColor(0x9F, 0xD8, 0xFF),
                             QColor(0x6A, 0x70, 0x78)};
    for (int i = 0; i < 4; ++i) {
        // A half-pixel inset puts the 1-px outline on pixel centres so it draws sharp.
        const QRectF r(i * cell.width() + 0.5, 0.5, cell.width() - 1.0, cell.height() - 1.0);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, faces[i][0]);
        g.setColorAt(1, faces[i][1]);
        p.setPen(QColor(0x0E, 0x11, 0x16));
        p.setBrush(g);
        p.drawRoundedRect(r, 4, 4);
        // The third look moves its play sign 1 px right and 1 px down. Every sign already sits 1
        // px right of centre.
        const double shift = i == 2 ? 1.0 : 0.0;
        const double cx = r.center().x() + 1 + shift, cy = r.center().y() + shift;
        QPainterPath play;
        play.moveTo(cx - 3.5, cy - 5);
        play.lineTo(cx + 5, cy);
        play.lineTo(cx - 3.5, cy + 5);
        play.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(signs[i]);
        p.drawPath(play);
    }
    return strip;
}

QImage LoadOr(const char* name, const QImage& standIn) {
    const QImage image = LoadPictureImage(QString::fromLatin1(name));
    return image.isNull() ? standIn : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// --------------------------------------------------------------- the display

QImage DisplayBackground(QSize size) {
    // A vertical gradient from kPanelTop at the top to kPanelBottom at the bottom.
    QImage back(size, QImage::Format_RGB32);
    QPainter p(&back);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, kPanelTop);
    g.setColorAt(1, kPanelBottom);
    p.fillRect(back.rect(), g);
    return back;
}

// y is the text baseline, so the glyphs rise above it.
void Label(QPainter& p, int x, int y, const QString& text, int pixelSize = 12, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(kLabel);
    p.drawText(QPoint(x, y), text);
}

// The rule runs 18 px above the title's baseline, across the 1200-px canvas between 20-px margins.
void Section(QPainter& p, int y, const QString& title) {
    p.setPen(QColor(0x3A, 0x44, 0x54));
    p.drawLine(20, y - 18, 1180, y - 18);
    Label(p, 20, y, title, 14, true);
}

// Feeds a spectrum a few frames of a decaying, song-like shape so that the
// bars, their falling tops and the peaks above them all show.
void FeedSpectrum(TkvSpectrum& s, double phase) {
    // Six frames are fed with UpdateColumns after each, so the control's own falling of bars and
    // peaks runs between them.
    const int n = s.ColumnCount();
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < n; ++i) {
            const double x = static_cast<double>(i) / n;
            // The base falls from 0.95 at the first column towards 0.45 at the last and is
            // modulated between 0.6 and 1.0. The 1.15 factor lets loud columns exceed the
            // control's height. For example, column 0 at phase 0.4 and frame 0 gives 0.95 × (0.6 +
            // 0.4 × sin 0.4) ≈ 0.718, and 0.718 × 21 × 1.15 ≈ 17.
            double v = (0.95 - 0.5 * x) * (0.6 + 0.4 * std::sin(phase + i * 0.9 + frame * 0.3));
            if (frame >= 4)
                v *= 0.7;  // the last frames fall: tops and peaks come down separately
            s.Columns()[static_cast<size_t>(i)].Value = static_cast<int>(v * s.height() * 1.15);
        }
        s.UpdateColumns();
    }
}

// The program's meter colours, the spectrum's and the level meters' alike, and
// the inactive bars and background picture of a meter.
void ConfigureMeter(TkvMeter& meter, bool inactive, const QImage& back) {
    meter.SetPeakColor(ColorFromRgbValue(0xC0C0C0));
    meter.SetActiveMinColor(ColorFromRgbValue(0x00FF00));
    meter.SetActiveMidColor(ColorFromRgbValue(0x00FFFF));
    meter.SetActiveMaxColor(ColorFromRgbValue(0x0000FF));
    meter.SetInactiveMinColor(ColorFromRgbValue(0x002F00));
    meter.SetInactiveMidColor(ColorFromRgbValue(0x003535));
    meter.SetInactiveMaxColor(ColorFromRgbValue(0x00002F));
    meter.SetShowInactive(inactive);
    // A null image leaves the meter's back picture as it was.
    if (!back.isNull())
        meter.SetBackPicture(back);
}

void ConfigurePlayerSpectrum(TkvSpectrum& s, bool segments, bool inactive, const QImage& back) {
    s.resize(155, 21);
    // Twenty-six 4-px columns with 2-px gaps take 26×4 + 25×2 = 154 px, inside the 155-px width.
    s.SetColumnCount(26);
    s.SetColumnWidth(4);
    s.SetSpace(2);
    s.SetSpeedPeakFall(1);
    s.SetSpeedLineFall(3);
    s.SetHeightSegment(1);
    s.SetSpaceSegment(1);
    s.SetShowSegments(segments);
    ConfigureMeter(s, inactive, back);
}

void ConfigurePlayerLevel(TkvLevel& m, const QImage& back, bool inactive) {
    m.resize(155, 7);
    m.SetSpeedPeakFall(1);
    m.SetSpeedLineFall(8);
    m.SetShowSegments(true);
    m.SetHeightSegment(2);
    m.SetSpaceSegment(1);
    ConfigureMeter(m, inactive, back);
}

void FeedLevel(TkvLevel& m, int level) {
    // Two higher values come first and the last one is `level`, all capped at 100: 72 gives 90,
    // 82, 72.
    m.SetLevel(qMin(100, level + 18));
    m.SetLevel(qMin(100, level + 10));
    m.SetLevel(level);
}

void ConfigureTitleLine(TkvRunningString& r, const QImage& back, const QImage& overlay) {
    r.resize(155, 15);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    // All four text parts get the same 11-px font. The colours below set the second part, the
    // performer, apart.
    for (int i = 0; i < 4; ++i)
        r.SetFont(i, f);
    r.SetFontColor1(ColorFromRgbValue(0xFFFFFF));
    r.SetFontColor2(ColorFromRgbValue(0x0080FF));
    r.SetFontColor3(ColorFromRgbValue(0xFFFFFF));
    r.SetFontColor4(ColorFromRgbValue(0xFFFFFF));
    r.SetBackPicture(back);
    r.SetBackPicOverAlpha(overlay);
}

void SetTitle(TkvRunningString& r, const QString& performer, const QString& title) {
    // Parts 1 and 4 frame the line, and part 3 carries the separator before the title.
    r.SetText1(QStringLiteral("   .:: "));
    r.SetText2(performer);
    r.SetText3(QStringLiteral(" - ") + title);
    r.SetText4(QStringLiteral(" ::.   "));
}

QImage LedImage(TkvLed& led, const QImage& under) {
    // Converting the background to premultiplied ARGB first lets the LED frame's alpha blend over
    // the piece of background under it.
    QImage out = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), led.Frame());
    return out;
}

void Enter(QWidget* w) {
    // The event is synthesised and sent straight to the widget, so no real pointer is needed on
    // the offscreen platform. The point lies inside the widget.
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

void Press(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Zoomed(QPainter& p, const QImage& image, int x, int y, int factor) {
    // With SmoothPixmapTransform off on the canvas painter, each pixel becomes a sharp factor ×
    // factor block.
    p.drawImage(QRect(x, y, image.width() * factor, image.height() * factor), image);
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is built, so it must be set before that. A value
    // that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication is built, because QApplication removes the Qt options it knows
    // from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: control_gallery OUT.png\n");
        return 2;
    }

    // The display is forced to 259 × 139 without keeping the aspect ratio and made opaque. That
    // way the fixed offsets below fit whatever picture is found.
    const QImage display =
        LoadOr("display", DisplayBackground(QSize(259, 139))).scaled(259, 139).convertToFormat(QImage::Format_RGB32);
    const QImage strip = LoadOr("digit", MakeDigitStrip());
    const QImage overlay = LoadOr("audiofon", MakeOverlay(display.copy(88, 36, 155, 15)));

    QImage canvas(1200, 1060, QImage::Format_RGB32);
    canvas.fill(QColor(0x10, 0x13, 0x19));
    QPainter p(&canvas);
    // Keeps Zoomed's enlargements blocky.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Label(p, 20, 30, QStringLiteral("Tunebrook display controls"), 18, true);

    // ------------------------------------------------ the player display, 1x and 3x
    QImage player = display;
    {
        // Each control is drawn onto a copy of the display, at the place it takes in the player.
        QPainter dp(&player);
        TkvLed led;
        led.resize(59, 15);
        led.SetPicture(strip);
        led.SetTransparent(true);
        led.SetColor(ColorFromRgbValue(0x00FF80));
        led.SetText(QStringLiteral("03:25"));
        // The LED's background is the 59 × 15 piece of the display at (15, 28), where it is drawn.
        dp.drawImage(QPoint(15, 28), LedImage(led, display.copy(15, 28, 59, 15)));

        TkvRunningString title;
        ConfigureTitleLine(title, display.copy(88, 36, 155, 15), overlay);
        SetTitle(title, QStringLiteral("The Doors"), QStringLiteral("Riders on the Storm"));
        // Forty steps move the title away from its start so a scrolled state shows.
        for (int i = 0; i < 40; ++i)
            title.ScrollStep();
        dp.drawImage(QPoint(88, 36), title.Frame());

        TkvSpectrum spectrum;
        ConfigurePlayerSpectrum(spectrum, true, false, display.copy(88, 53, 155, 21));
        FeedSpectrum(spectrum, 0.4);
        dp.drawImage(QPoint(88, 53), spectrum.Frame());

        // One button is drawn five times. The first draw is normal, the second follows Enter, and
        // the third follows Leave and one fade step; the last two repeat that state.
        TkvButton play;
        play.SetImage(MakeButtonStrip(QSize(26, 19)));
        const int xs[5] = {18, 43, 70, 96, 121};
        for (int i = 0; i < 5; ++i) {
            if (i == 1)
                Enter(&play);
            if (i == 2)
                Leave(&play), play.FadeStep();
            dp.drawImage(QPoint(xs[i], 103), play.CurrentImage());
        }
        const char* modes[3] = {"Eq", "loopPress", "random"};
        for (int i = 0; i < 3; ++i) {
            TkvButton mode;
            mode.SetImage(LoadOr(modes[i], MakeButtonStrip(QSize(17, 17))));
            dp.drawImage(QPoint(191 + i * 19, 81), mode.CurrentImage());
        }
    }
    Section(p, 70, QStringLiteral("Player display (designed size, and three times larger)"));
    p.drawImage(QPoint(20, 85), player);
    // At 3× the 139-px display is 417 px tall and ends at y 502, above the next section's rule at
    // 512.
    Zoomed(p, player, 300, 85, 3);

    // ------------------------------------------------ spectrum analyser
    int y = 530;
    Section(p, y, QStringLiteral("Spectrum analyser: solid, segments, segments with inactive columns, 2048 columns"));
    {
        const char* names[3] = {"solid bars (mode 0)", "segments (mode 1)", "segments + inactive"};
        // k picks the look: 0 is solid, 1 shows segments, and 2 shows segments with inactive
        // columns. Each 155 × 21 spectrum doubles to 310 × 42, and they sit 330 px apart.
        for (int k = 0; k < 3; ++k) {
            TkvSpectrum s;
            ConfigurePlayerSpectrum(s, k > 0, k == 2, QImage());
            FeedSpectrum(s, 1.3 + k);
            Zoomed(p, s.Frame(), 20 + k * 330, y + 12, 2);
            Label(p, 20 + k * 330, y + 70, QString::fromLatin1(names[k]), 11);
        }
        TkvSpectrum big;
        big.resize(180, 50);
        // 2048 one-pixel columns with no space go on a 180-px-wide control and are fed the same
        // way.
        big.SetColumnCount(2048);
        big.SetColumnWidth(1);
        big.SetSpace(0);
        ConfigureMeter(big, true, QImage());
        FeedSpectrum(big, 0.2);
        p.drawImage(QPoint(1000, y + 12), big.Frame());
        Label(p, 1000, y + 80, QStringLiteral("2048 x 1 px columns"), 11);
    }

    // ------------------------------------------------ level meters
    y = 640;
    Section(p, y, QStringLiteral("Level meters: the player's pair, with inactive bar, vertical"));
    {
        // Both pairs share this background: the 155 × 7 piece of the display at (88, 54).
        const QImage back = display.copy(88, 54, 155, 7);
        // k = 1 repeats the pair with inactive bars shown. At 2×, left and right sit 22 px apart.
        for (int k = 0; k < 2; ++k) {
            TkvLevel left, right;
            ConfigurePlayerLevel(left, back, k == 1);
            ConfigurePlayerLevel(right, back, k == 1);
            FeedLevel(left, 72);
            FeedLevel(right, 58);
            Zoomed(p, left.Frame(), 20 + k * 360, y + 14, 2);
            Zoomed(p, right.Frame(), 20 + k * 360, y + 36, 2);
        }
        // k = 1 and 3 show segments, k = 2 and 3 show inactive bars, and the levels are 35, 52, 69
        // and 86.
        for (int k = 0; k < 4; ++k) {
            TkvLevel v;
            v.resize(12, 60);
            v.SetOrientation(TOrientation::Vertical);
            v.SetShowSegments(k % 2 == 1);
            v.SetShowInactive(k >= 2);
            FeedLevel(v, 35 + k * 17);
            p.drawImage(QPoint(760 + k * 30, y + 8), v.Frame());
        }
    }

    // ------------------------------------------------ running string
    y = 745;
    Section(p, y, QStringLiteral("Running string: still and centred, scrolling with faded ends, endless ticker, ping-pong end"));
    {
        const QImage back = display.copy(88, 36, 155, 15);
        TkvRunningString still;
        ConfigureTitleLine(still, back, overlay);
        // Only the middle part is set and no step is taken, so the line shows unscrolled.
        still.SetText3(QStringLiteral("Riders on the Storm"));
        Zoomed(p, still.Frame(), 20, y + 12, 2);

        TkvRunningString scrolling;
        ConfigureTitleLine(scrolling, back, overlay);
        SetTitle(scrolling, QStringLiteral("Pink Floyd"), QStringLiteral("Shine On You Crazy Diamond"));
        for (int i = 0; i < 60; ++i)
            scrolling.ScrollStep();
        Zoomed(p, scrolling.Frame(), 340, y + 12, 2);

        TkvRunningString endless;
        ConfigureTitleLine(endless, back, overlay);
        SetTitle(endless, QStringLiteral("Queen"), QStringLiteral("Bohemian Rhapsody"));
        // The text width less the 155-px width, plus 60: a 300-px text takes 205 steps.
        const int steps = endless.TextWidth() - 155 + 60;
        for (int i = 0; i < steps; ++i)
            endless.ScrollStep();
        Zoomed(p, endless.Frame(), 660, y + 12, 2);

        TkvRunningString ping;
        ConfigureTitleLine(ping, back, overlay);
        ping.SetScrollDirection(TDirection::tdPingPong);
        SetTitle(ping, QStringLiteral("Led Zeppelin"), QStringLiteral("Stairway to Heaven"));
        // Steps the ping-pong scroll until it pauses at its end.
        while (!ping.IsPaused())
            ping.ScrollStep();
        Zoomed(p, ping.Frame(), 20, y + 52, 2);
        Label(p, 340, y + 75, QStringLiteral("(ping-pong, paused with the end at the right edge)"), 11);
    }

    // ------------------------------------------------ digit display
    y = 845;
    Section(p, y, QStringLiteral("Digit display: transparent in the time colour, remaining time, hours, red, opaque"));
    {
        const QImage back = display.copy(14, 27, 98, 17);  // where the time display sits
        struct Case { const char* text; quint32 color; bool transparent; QSize size; };
        // "mm:ss" and "-mm:ss" use 59 × 15 and the hours case uses 98 × 17. Only the last case is
        // opaque.
        const Case cases[5] = {{"03:25", 0x00FF80, true, QSize(59, 15)},
                               {"-03:25", 0x00FF80, true, QSize(59, 15)},
                               {"12:34:56", 0xFFFF00, true, QSize(98, 17)},
                               {"00:07", 0x0000FF, true, QSize(59, 15)},
                               {"45:00", 0x00FF80, false, QSize(59, 15)}};
        int x = 20;
        for (const Case& c : cases) {
            TkvLed led;
            led.resize(c.size);
            led.SetPicture(strip);
            led.SetTransparent(c.transparent);
            led.SetColor(ColorFromRgbValue(c.color));
            led.SetText(QString::fromLatin1(c.text));
            // Each LED's background is cut from the top-left of back, at its own size.
            Zoomed(p, LedImage(led, back.copy(0, 0, c.size.width(), c.size.height())), x, y + 12, 2);
            // Advances by the doubled width plus 30: 148 px after a 59-px LED and 226 px after the
            // 98-px one.
            x += c.size.width() * 2 + 30;
        }
    }

    // ------------------------------------------------ buttons
    y = 925;
    Section(p, y, QStringLiteral("Image button: normal, hover, pressed, disabled, fading, caption  |  Shape buttons: swatches, hover, pressed"));
    {
        const QImage buttonStrip = MakeButtonStrip(QSize(26, 19));
        // k picks the state. 0 is normal, 1 hovered, 2 hovered then pressed, 3 disabled, 4
        // hovered, left and faded six steps, and 5 an imageless caption.
        for (int k = 0; k < 6; ++k) {
            TkvButton b;
            b.SetImage(buttonStrip);
            if (k == 1)
                Enter(&b);
            if (k == 2) {
                Enter(&b);
                Press(&b);
            }
            if (k == 3)
                b.SetEnabledState(false);
            if (k == 4) {
                Enter(&b);
                Leave(&b);
                for (int i = 0; i < 6; ++i)
                    b.FadeStep();
            }
            if (k == 5) {
                b.SetImage(QImage());
                // Auto size is off so the 60 × 19 size set next is kept, rather than one fitted to
                // the missing image.
                b.SetAutoSize(false);
                b.resize(60, 19);
                b.SetText(QStringLiteral("Presets"));
                b.SetColorText(QColor(0x20, 0x20, 0x20));
            }
            Zoomed(p, b.CurrentImage(), 20 + k * 64, y + 12, 2);
            if (k == 5)
                break;
        }
        const QImage eq = LoadOr("Eq", MakeButtonStrip(QSize(17, 17)));
        for (int k = 0; k < 4; ++k) {
            TkvButton b;
            b.SetImage(eq);
            if (k == 1)
                Enter(&b);
            // This one is pressed without a prior Enter.
            if (k == 2)
                Press(&b);
            if (k == 3)
                b.SetEnabledState(false);
            Zoomed(p, b.CurrentImage(), 20 + k * 44, y + 58, 2);
        }
        Label(p, 200, y + 80, QStringLiteral("the equaliser button's strip: normal, hover, pressed, disabled"), 11);
        const TShapeType shapes[6] = {TShapeType::stRectangle, TShapeType::stSquare, TShapeType::stRoundRect,
                                      TShapeType::stRoundSquare, TShapeType::stEllipse, TShapeType::stCircle};
        const quint32 colors[6] = {0x0080FF, 0xFFFFFF, 0x00FF80, 0xFFFF00, 0x0000FF, 0x000000};
        // Eight buttons whose shapes and colours cycle every six, so k = 6 and 7 reuse the
        // rectangle and the square. Those two are drawn in red and white, with pen and brush
        // alike, and then hovered.
        for (int k = 0; k < 8; ++k) {
            TkvShapeBtn s;
            s.resize(32, 24);
            s.SetShape(shapes[k % 6]);
            const QColor c = ColorFromRgbValue(colors[k % 6]);
            s.SetBrush(QBrush(k >= 6 ? (k == 6 ? QColor(Qt::red) : QColor(Qt::white)) : c));
            s.SetPen(QPen(k >= 6 ? (k == 6 ? QColor(Qt::red) : QColor(Qt::white)) : QColor(0x0E, 0x11, 0x16), 1));
            if (k >= 6)
                Enter(&s);  // same pen and brush: the outline turns black or 0xFF8080
            QImage img(32, 24, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            // Each button is rendered into a transparent image of its own size rather than shown
            // on screen.
            s.Render(img);
            Zoomed(p, img, 600 + k * 72, y + 12, 2);
        }
    }

    // The painter is ended before the save so the canvas is no longer held by it.
    p.end();
    // The argument is decoded from the local 8-bit encoding. The exit code is 1 on a failed write,
    // 2 on wrong usage and 0 on success.
    if (!canvas.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
