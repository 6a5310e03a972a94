// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkvSpectrum: the spectrum analyser of the player display.
//
// A row of columns, each lit from the bottom up to the height the caller
// writes into Columns()[i].Value before calling UpdateColumns(). Gradient,
// segments, falling bar tops, peak marks, background and inactive columns are
// those of every meter (see TkvMeter); the background layer holds the inactive
// columns.
//
// Any repaint of the window that was not asked for by UpdateColumns rebuilds
// the layers, which restarts every bar and peak from 0; so do changes of
// PeakColor and ShowPeaks.
#include "controls/kvMeter.h"

#include <span>
#include <vector>

namespace tb {

struct TkvSpectrumColumn {
    int Peak = 0;   // height of the peak mark, pixels from the bottom (owned by the control)
    int Line = 0;   // height of the lit bar, pixels from the bottom (owned by the control)
    int Value = 0;  // the input height in pixels (written by the caller)
};

class TkvSpectrum : public TkvMeter {
    Q_OBJECT
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE SetColumnCount)
    Q_PROPERTY(int ColumnWidth READ ColumnWidth WRITE SetColumnWidth)
    Q_PROPERTY(int Space READ Space WRITE SetSpace)

public:
    static constexpr int kDefaultColumnCount = 25;
    static constexpr int kMaxColumnCount = 2048;
    static constexpr QSize kDefaultSize{227, 50};

    explicit TkvSpectrum(QWidget* parent = nullptr);

    // The columns, ColumnCount() of them. Write Value, then call UpdateColumns.
    std::span<TkvSpectrumColumn> Columns() { return m_columns; }
    std::span<const TkvSpectrumColumn> Columns() const { return m_columns; }

    // One frame: every column's bar and peak follow its Value (clamped to the
    // control height), the frame is drawn and a repaint requested.
    void UpdateColumns();

    // The prepared picture of one lit column.
    const QImage& ColumnPicture() const { return m_columnPicture; }

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    void SetColumnCount(int count);  // outside 1..2048 becomes 25; kept values stay
    int ColumnWidth() const { return m_columnWidth; }
    void SetColumnWidth(int width);  // below 1 becomes 1
    int Space() const { return m_space; }
    void SetSpace(int space);  // any value

    QSize sizeHint() const override { return kDefaultSize; }

protected:
    void BuildLayers() override;
    void ShowIdleFrame() override { UpdateColumns(); }
    void DrawUnaskedFrame() override;

private:
    void DrawFrame();

    std::vector<TkvSpectrumColumn> m_columns;
    QImage m_columnPicture;
    int m_columnWidth = 7;
    int m_space = 2;
};

}  // namespace tb
