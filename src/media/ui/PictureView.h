// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture view of the Photos tab and of the full-screen viewer: the
// picture fitted to the view (or at its own size, centred) on the background
// colour, the built-in placeholder when there is no picture, and the change
// from one picture to the next drawn as a transition from the pool.
#include "media/PictureList.h"
#include "media/Transitions.h"

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

namespace tb {

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    void SetBackground(const QColor& colour);
    QColor Background() const { return background_; }
    // Fitted (on) or at the picture's own size (off).
    void SetStretch(bool on);
    bool Stretch() const { return stretch_; }
    // Picture changes run a transition while this is on.
    bool Transitions = true;
    void SetRandom(RandomIndex random) { random_ = std::move(random); }

    // Shows `image` (null: the file is not a picture, drawn as the broken
    // placeholder); with `animate` and transitions on, a transition picked from
    // the pool leads to it. A change while one runs finishes that one at once.
    // `fitted`, a smaller copy of a large picture, is what fitted display
    // scales from.
    void ShowImage(const QImage& image, bool animate, const QImage& fitted = {});
    // No picture: the placeholder on black.
    void ShowPlaceholder();
    bool ShowsPlaceholder() const { return placeholder_; }
    // The picture as it is shown (its own pixels, not the view frame).
    const QImage& Image() const { return image_; }

    bool Animating() const { return animation_.state() == QAbstractAnimation::Running; }
    const Transition& CurrentTransition() const { return transition_; }
    void FinishTransition();
    // The frame the view draws at rest, at its current size.
    QImage RestingFrame();

    // The built-in picture for "no picture" (and, crossed, "not a picture").
    static QImage PlaceholderPicture(bool broken);

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QImage Compose(bool broken) const;
    void Invalidate();

    QColor background_ = Qt::black;
    bool stretch_ = true;
    bool placeholder_ = true;
    QImage image_, fitted_;
    // The resting frame for the current size: the picture is scaled once per
    // size and settings, never on a repaint.
    QImage frame_;
    QImage from_, to_;
    double progress_ = 1.0;
    Transition transition_;
    QVariantAnimation animation_;
    RandomIndex random_ = DefaultRandomIndex();
};

}  // namespace tb
