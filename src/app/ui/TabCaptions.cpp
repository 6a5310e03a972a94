// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/TabCaptions.h"

#include <QFontInfo>
#include <QTabBar>
#include <QTabWidget>

namespace tb {

namespace {

// Below this the captions would no longer be read comfortably.
constexpr qreal kSmallestPoints = 7.0;
constexpr qreal kStep = 0.5;

}  // namespace

void FitTabCaptions(QTabWidget* tabs) {
    QTabBar* bar = tabs->tabBar();
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideNone);
    bar->setExpanding(false);
    // Start from the designed size each time, so a wider window or shorter
    // captions get it back.
    QFont font = tabs->font();
    font.setPointSizeF(QFontInfo(font).pointSizeF());
    bar->setFont(font);
    while (bar->sizeHint().width() > tabs->width() && font.pointSizeF() - kStep >= kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kStep);
        bar->setFont(font);
    }
}

}  // namespace tb
