// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The captions of the media tabs are shown whole: the tab bar neither scrolls
// nor shortens them, and when they are wider than the tab area together its
// font steps down until they fit.
class QTabWidget;

namespace tb {

// Fits the visible tabs' captions into the width of `tabs`. Call it after the
// captions, the visible tabs or the width change.
void FitTabCaptions(QTabWidget* tabs);

}  // namespace tb
