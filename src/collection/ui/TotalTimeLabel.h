// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label under the song list: the list's total playing time or the clock.
// Centred on a black background in the song list's text colour, with a
// sunken border and a hand cursor; a click switches between the two.
#include <QLabel>

namespace tb {

class TotalTimeLabel : public QLabel {
    Q_OBJECT
public:
    explicit TotalTimeLabel(QWidget* parent = nullptr);
    // The text colour, 0x00BBGGRR ("FColorAlbumSongs").
    void SetTextColor(quint32 color);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace tb
