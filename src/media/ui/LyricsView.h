// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Texts tab's view of synced lyrics: the lines centred in the text font
// and colours, the line being sung bold in the playing colour and kept in
// the middle of the view, earlier lines dimmed, and with word stamps the
// part of the line sung so far lit.
//
// The view scrolls to a new line in small steps (at most 60 a second) and
// only when the line changed; a position that leaves the line (and the lit
// part) as it was repaints nothing. The user may scroll away: the view goes
// back to the sung line 3 s after the last scroll, or at once on a double
// click. A click on a line asks for the song to be moved to it.
#include "media/LrcReader.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QList>

class QTimer;

namespace tb {

class LyricsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kStepMs = 17;          // one scroll step: under 60 a second
    static constexpr int kMinStep = 4;          // pixels: the shortest step but the last
    static constexpr int kReturnMs = 3000;      // back to the sung line after a scroll

    explicit LyricsView(QWidget* parent = nullptr);

    // Shows `text` from its top with nothing lit.
    void SetLyrics(const LrcText& text);
    void Clear();
    const LrcText& Lyrics() const { return text_; }

    void SetLook(const QFont& font, const QColor& text, const QColor& background);
    void SetPlayingColour(const QColor& colour);
    // Whether a click on a line seeks there.
    void SetClickSeeks(bool on);
    bool ClickSeeks() const { return clickSeeks_; }

    // The song's position on its own scale, in milliseconds; negative: the
    // song shown is not the one playing (nothing is lit).
    void SetPosition(qint64 ms);
    LrcFollower::Place Current() const { return current_; }
    // The line under a point of the viewport (-1: none).
    int LineAt(const QPoint& point) const;
    // Where line `line` is drawn in the viewport.
    QRect LineRect(int line) const;
    // True while the user has scrolled away from the sung line.
    bool ScrolledAway() const { return scrolledAway_; }
    // True while the view moves towards the sung line.
    bool Scrolling() const;
    // Paint events so far (tests).
    int Paints() const { return paints_; }

signals:
    // A click on a line: the song should go to `ms` (its own scale).
    void SeekRequested(qint64 ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Relayout();
    int LineHeight() const { return lineHeight_; }
    // The scroll value that shows the sung line in the middle (the top
    // before the first line).
    int TargetValue() const;
    void ScrollStep();
    void ReturnToLine();
    void SetValue(int value);

    LrcText text_;
    LrcFollower follower_;
    LrcFollower::Place current_;
    QFont font_, boldFont_;
    QColor textColour_ = Qt::black, background_ = Qt::white, playing_ = Qt::blue;
    int lineHeight_ = 20;
    bool clickSeeks_ = true;
    bool scrolledAway_ = false;
    bool ourScroll_ = false;  // the view itself moves the scroll bar
    QPoint pressAt_;
    bool pressed_ = false;
    QTimer* stepTimer_;
    QTimer* returnTimer_;
    int paints_ = 0;
};

}  // namespace tb
