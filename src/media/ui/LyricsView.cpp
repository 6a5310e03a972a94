// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/LyricsView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tb {

namespace {

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

constexpr int kMargin = 8;

}  // namespace

LyricsView::LyricsView(QWidget* parent)
    : QAbstractScrollArea(parent), stepTimer_(new QTimer(this)), returnTimer_(new QTimer(this)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Every paint fills what it is asked to draw: the view is opaque, so a
    // scroll step moves what is on screen and draws only the strip
    // uncovered (a view that is not opaque is drawn whole at every step).
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::CustomContextMenu);
    stepTimer_->setInterval(kStepMs);
    connect(stepTimer_, &QTimer::timeout, this, &LyricsView::ScrollStep);
    returnTimer_->setSingleShot(true);
    returnTimer_->setInterval(kReturnMs);
    connect(returnTimer_, &QTimer::timeout, this, &LyricsView::ReturnToLine);
    font_ = font();
    Relayout();
}

void LyricsView::SetLyrics(const LrcText& text) {
    text_ = text;
    follower_ = LrcFollower(text_);
    current_ = {};
    scrolledAway_ = false;
    returnTimer_->stop();
    stepTimer_->stop();
    Relayout();
    SetValue(verticalScrollBar()->minimum());
    viewport()->update();
}

void LyricsView::Clear() { SetLyrics({}); }

void LyricsView::SetLook(const QFont& font, const QColor& text, const QColor& background) {
    font_ = font;
    textColour_ = text;
    background_ = background;
    Relayout();
    SetValue(TargetValue());
    viewport()->update();
}

void LyricsView::SetPlayingColour(const QColor& colour) {
    playing_ = colour;
    viewport()->update();
}

void LyricsView::SetClickSeeks(bool on) {
    clickSeeks_ = on;
    viewport()->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LyricsView::Relayout() {
    boldFont_ = font_;
    boldFont_.setBold(true);
    const QFontMetrics plain(font_);
    const QFontMetrics bold(boldFont_);
    lineHeight_ = std::max(plain.lineSpacing(), bold.lineSpacing()) * 3 / 2;
    // Lines are measured when drawn: only those in view ever are.
    // The scroll value is the top of the line shown in the middle; the
    // lowest value shows the first line at the top.
    const int half = std::max(0, viewport()->height() / 2 - lineHeight_ / 2 - kMargin);
    const int last = int(std::max<qsizetype>(text_.Lines.size() - 1, 0)) * lineHeight_;
    ourScroll_ = true;
    verticalScrollBar()->setRange(-half, std::max(-half, last));
    verticalScrollBar()->setPageStep(std::max(viewport()->height(), 1));
    verticalScrollBar()->setSingleStep(lineHeight_);
    ourScroll_ = false;
}

int LyricsView::TargetValue() const {
    if (current_.Line < 0) return verticalScrollBar()->minimum();
    return std::clamp(current_.Line * lineHeight_, verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
}

void LyricsView::SetValue(int value) {
    ourScroll_ = true;
    verticalScrollBar()->setValue(value);
    ourScroll_ = false;
}

bool LyricsView::Scrolling() const { return stepTimer_->isActive(); }

void LyricsView::SetPosition(qint64 ms) {
    const LrcFollower::Place place = ms < 0 ? LrcFollower::Place{} : follower_.At(ms);
    if (place == current_) return;
    const bool lineChanged = place.Line != current_.Line;
    const int oldLine = current_.Line;
    current_ = place;
    if (!lineChanged) {
        viewport()->update(LineRect(place.Line));  // only the lit part grew
        return;
    }
    // Lines between the old and the new one change their dimming only
    // after a seek; a line that follows the one before repaints the two.
    if (oldLine >= 0 && place.Line == oldLine + 1) {
        viewport()->update(LineRect(oldLine));
        viewport()->update(LineRect(place.Line));
    } else {
        viewport()->update();
    }
    if (!scrolledAway_ && verticalScrollBar()->value() != TargetValue()) stepTimer_->start();
}

void LyricsView::ScrollStep() {
    const int value = verticalScrollBar()->value();
    const int target = TargetValue();
    if (scrolledAway_ || value == target) {
        stepTimer_->stop();
        return;
    }
    // Half the way each step, at least four pixels: the next line is reached
    // in about five steps (a twelfth of a second). Every step sends the whole
    // view to the display again, so a long easing tail of one-pixel steps
    // would cost more than it shows.
    const int distance = target - value;
    int step = int(std::lround(distance / 2.0));
    if (std::abs(step) < kMinStep) step = std::clamp(distance, -kMinStep, kMinStep);
    SetValue(value + step);
    if (value + step == target) stepTimer_->stop();
}

void LyricsView::ReturnToLine() {
    returnTimer_->stop();
    scrolledAway_ = false;
    if (verticalScrollBar()->value() != TargetValue()) stepTimer_->start();
}

int LyricsView::LineAt(const QPoint& point) const {
    const int top = viewport()->height() / 2 - lineHeight_ / 2 - verticalScrollBar()->value();
    const int offset = point.y() - top;
    if (offset < 0) return -1;
    const int line = offset / lineHeight_;
    return line < text_.Lines.size() ? line : -1;
}

QRect LyricsView::LineRect(int line) const {
    if (line < 0 || line >= text_.Lines.size()) return {};
    const int top = viewport()->height() / 2 - lineHeight_ / 2 - verticalScrollBar()->value() + line * lineHeight_;
    return QRect(0, top, viewport()->width(), lineHeight_);
}

void LyricsView::paintEvent(QPaintEvent* event) {
    ++paints_;
    QPainter p(viewport());
    p.fillRect(event->rect(), background_);
    if (text_.Lines.isEmpty()) return;
    const int height = viewport()->height();
    const int width = viewport()->width();
    const int top = height / 2 - lineHeight_ / 2 - verticalScrollBar()->value();
    const int first = std::max(0, (event->rect().top() - top) / lineHeight_ - 1);
    const int last = std::min(int(text_.Lines.size()) - 1, (event->rect().bottom() - top) / lineHeight_ + 1);
    const QColor dimmed = Mix(textColour_, background_, 0.5);
    const QFontMetrics boldMetrics(boldFont_);
    for (int i = first; i <= last; ++i) {
        const LrcLine& line = text_.Lines.at(i);
        if (line.Text.isEmpty()) continue;
        const QRect row(kMargin, top + i * lineHeight_, width - 2 * kMargin, lineHeight_);
        const bool sung = i == current_.Line;
        if (!sung) {
            p.setFont(font_);
            p.setPen(current_.Line >= 0 && i < current_.Line ? dimmed : textColour_);
            p.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line.Text);
            continue;
        }
        p.setFont(boldFont_);
        const int textWidth = boldMetrics.horizontalAdvance(line.Text);
        // Centred; a line wider than the view starts at its left edge.
        const int x = textWidth <= row.width() ? row.left() + (row.width() - textWidth) / 2 : row.left();
        const QRect box(x, row.top(), std::max(textWidth, row.width()), row.height());
        const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (line.Words.isEmpty()) {
            p.setPen(playing_);
            p.drawText(box, align, line.Text);
            continue;
        }
        // Word stamps: the part sung so far in the playing colour.
        const int lit = current_.LitChars > 0 ? boldMetrics.horizontalAdvance(line.Text.left(current_.LitChars)) : 0;
        p.setPen(textColour_);
        p.drawText(box, align, line.Text);
        if (lit > 0) {
            p.save();
            p.setClipRect(QRect(x, row.top(), lit, row.height()));
            p.fillRect(QRect(x, row.top(), lit, row.height()), background_);
            p.setPen(playing_);
            p.drawText(box, align, line.Text);
            p.restore();
        }
    }
}

void LyricsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
    if (!scrolledAway_) {
        stepTimer_->stop();
        SetValue(TargetValue());
    }
}

void LyricsView::scrollContentsBy(int dx, int dy) {
    // What stays in view moves as it is; only the strip uncovered is drawn.
    viewport()->scroll(dx, dy);
    if (ourScroll_) return;
    // The user moved the view (wheel, scroll bar, keys).
    scrolledAway_ = true;
    stepTimer_->stop();
    returnTimer_->start();
}

void LyricsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressAt_ = event->position().toPoint();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void LyricsView::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       (event->position().toPoint() - pressAt_).manhattanLength() < 6;
    pressed_ = false;
    if (click && clickSeeks_) {
        const qint64 at = follower_.SeekTarget(LineAt(event->position().toPoint()));
        if (at >= 0) emit SeekRequested(at);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LyricsView::mouseDoubleClickEvent(QMouseEvent* event) {
    pressed_ = false;
    if (event->button() == Qt::LeftButton) {
        ReturnToLine();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

}  // namespace tb
