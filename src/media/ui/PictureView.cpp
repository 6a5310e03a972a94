// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/PictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tb {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    // paintEvent always draws a whole frame from the top-left corner, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    // The animation runs from 0 to 1, and every step repaints with the new progress.
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        // At the end both transition frames are released and the view returns to its resting
        // frame.
        progress_ = 1.0;
        from_ = to_ = QImage();
        update();
    });
}

// A 128 by 96 drawing. With broken set, a red cross is drawn over the landscape.
QImage PictureView::PlaceholderPicture(bool broken) {
    // A framed landscape: hills under a sun.
    QImage img(128, 96, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line(0x6a, 0x70, 0x7a);
    p.setPen(QPen(line, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 6, 116, 84), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawEllipse(QPointF(92, 30), 9, 9);
    QPainterPath hills;
    hills.moveTo(14, 80);
    hills.lineTo(46, 44);
    hills.lineTo(68, 66);
    hills.lineTo(82, 54);
    hills.lineTo(114, 80);
    hills.closeSubpath();
    p.drawPath(hills);
    if (broken) {
        p.setPen(QPen(QColor(0xc0, 0x40, 0x40), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(30, 20, 98, 76);
        p.drawLine(98, 20, 30, 76);
    }
    return img;
}

void PictureView::SetBackground(const QColor& colour) {
    background_ = colour;
    Invalidate();
}

void PictureView::SetStretch(bool on) {
    stretch_ = on;
    Invalidate();
}

void PictureView::Invalidate() {
    FinishTransition();
    frame_ = QImage();
    update();
}

QImage PictureView::Compose(bool broken) const {
    const QSize size = this->size().expandedTo(QSize(1, 1));
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    // The placeholder always sits on black; a picture sits on the chosen background.
    frame.fill(placeholder_ ? QColor(Qt::black) : background_);
    QPainter p(&frame);
    // A null image outside placeholder mode gets the crossed picture. In placeholder mode the
    // plain one is drawn.
    if (placeholder_ || broken) {
        const QImage ph = PlaceholderPicture(broken && !placeholder_);
        p.drawImage(QPoint((size.width() - ph.width()) / 2, (size.height() - ph.height()) / 2), ph);
        return frame;
    }
    QSize shown = image_.size();
    // With stretch, the picture fits the view keeping its aspect: 800 × 600 in a 400 × 400 view
    // becomes 400 × 300 at (0, 50). Without stretch it keeps its own size, centred and cropped if
    // larger.
    if (stretch_) shown.scale(size, Qt::KeepAspectRatio);
    // Scale from the fitted copy when it is large enough for the view.
    const QImage& picture =
        !fitted_.isNull() && fitted_.width() >= shown.width() && fitted_.height() >= shown.height() ? fitted_ : image_;
    const QRect target(QPoint((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown);
    // The smooth scaling pass is skipped when the sizes already match.
    if (shown == picture.size()) {
        p.drawImage(target.topLeft(), picture);
    } else {
        p.drawImage(target.topLeft(), picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return frame;
}

QImage PictureView::RestingFrame() {
    // The composed frame is cached until Invalidate clears it or the widget's size changes.
    if (frame_.isNull() || frame_.size() != size().expandedTo(QSize(1, 1)))
        frame_ = Compose(image_.isNull());
    return frame_;
}

void PictureView::FinishTransition() {
    if (animation_.state() != QAbstractAnimation::Stopped) animation_.stop();
    progress_ = 1.0;
    from_ = to_ = QImage();
}

void PictureView::ShowImage(const QImage& image, bool animate, const QImage& fitted) {
    // No transition plays when transitions are off, the view is hidden, or the view is leaving the
    // placeholder.
    const bool canAnimate = animate && Transitions && isVisible() && !placeholder_;
    QImage old;
    // The old frame is captured before FinishTransition and before the image is replaced;
    // afterwards it would show the new picture.
    if (canAnimate) old = RestingFrame();
    FinishTransition();
    image_ = image;
    fitted_ = fitted.isNull() ? image : fitted;
    placeholder_ = false;
    frame_ = QImage();
    if (canAnimate) {
        from_ = old;
        // Both frames are composed at the current size, which is what paintEvent checks before
        // blending.
        to_ = RestingFrame();
        transition_ = PickTransition(random_);
        progress_ = 0.0;
        animation_.setDuration(transition_.DurationMs);
        animation_.start();
    }
    update();
}

void PictureView::ShowPlaceholder() {
    FinishTransition();
    image_ = fitted_ = QImage();
    placeholder_ = true;
    frame_ = QImage();
    update();
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // If the frames' sizes differ, such as after a resize mid-transition, the view falls back to
    // the resting frame.
    if (Animating() && !from_.isNull() && from_.size() == to_.size())
        p.drawImage(0, 0, RenderTransition(transition_, from_, to_, progress_));
    else
        p.drawImage(0, 0, RestingFrame());
}

void PictureView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Invalidate();
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Only the left button reports a double click; the event still goes on to QWidget.
    if (e->button() == Qt::LeftButton) emit DoubleClicked();
    QWidget::mouseDoubleClickEvent(e);
}

}  // namespace tb
