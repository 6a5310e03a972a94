// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Splash.h"

#include "app/ui/Pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace tb {

// The progress bar: flat, no border, no text.
class SplashGauge : public QWidget {
public:
    using QWidget::QWidget;
    // AddProgress only adds to value and never caps it; paintEvent clamps it when drawing.
    int value = 0;
    int max = 100;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x2D, 0x2D, 0x2D));
        if (max > 0) {
            // The multiplication is done in 64 bits so that a large value or max cannot overflow.
            // For example, width 220, value 50 and max 200 fill 55 px; a value above max fills the
            // whole bar and a negative one fills none. If max is 0 or less, only the background is
            // drawn.
            const int w = static_cast<int>(static_cast<qint64>(width()) * qBound(0, value, max) / max);
            p.fillRect(QRect(0, 0, w, height()), QColor(0xBA, 0x89, 0x07));
        }
    }
};

TSplashForm::TSplashForm(const std::optional<QString>& caption)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // The picture fills the whole window. The caption sits at rows 93 to 105, just above the 5 px
    // gauge along the bottom edge.
    setFixedSize(220, 113);
    // The opacity is 254/255, just short of fully opaque.
    setWindowOpacity(254.0 / 255.0);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 220, 113);
    Image1->setScaledContents(true);
    Image1->setPixmap(LoadPicture(QStringLiteral("splash")));

    Gauge1 = new SplashGauge(this);
    Gauge1->setGeometry(0, 108, 220, 5);

    Label1 = new QLabel(this);
    Label1->setGeometry(0, 93, 220, 13);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    Label1->setPalette(pal);
    QFont f = Label1->font();
    f.setPixelSize(10);
    Label1->setFont(f);
    Label1->setText(caption.value_or(QStringLiteral("Загрузка....")));

    // The window is centred on the primary screen; with no screen, it keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashForm::SetMaxValue(int max) {
    // Lowering max does not reset value; the bar is then simply drawn fuller.
    Gauge1->max = max;
    Gauge1->update();
}

void TSplashForm::AddProgress(int step) {
    Gauge1->value += step;
    // repaint draws at once instead of waiting for the event loop, so the bar moves even between
    // startup steps that do not return to the loop.
    Gauge1->repaint();
}

int TSplashForm::Progress() const { return Gauge1->value; }
int TSplashForm::MaxValue() const { return Gauge1->max; }
QString TSplashForm::Caption() const { return Label1->text(); }

}  // namespace tb
