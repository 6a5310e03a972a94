// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/MeterFeed.h"

#include <algorithm>
#include <cmath>

namespace tb {

int MeterFeed::NextMode(int mode) {
    if (mode == kSolid) return kSegments;
    if (mode == kSegments) return kLevels;
    return kSolid;
}

int MeterFeed::ColumnValue(float magnitude) {
    // One unit of magnitude is 300 pixels, so 0.5 gives 150. NaN and infinity give 0, and 1e9 or
    // more is held at 1e9 so the int cast cannot overflow.
    const double v = std::fabs(static_cast<double>(magnitude)) * 300.0;
    if (!std::isfinite(v)) return 0;
    return v >= 1e9 ? 1000000000 : static_cast<int>(v);
}

void MeterFeed::LevelPercents(quint32 level, int& left, int& right) {
    // Each 16-bit half is scaled so that 32767 gives 100: 16384 gives 50, and 32768 also rounds
    // down to 100.
    left = static_cast<int>((level & 0xFFFFu) * 100u / 32767u);
    right = static_cast<int>((level >> 16) * 100u / 32767u);
}

MeterFeed::Fed MeterFeed::Feed(AudioLibrary::Handle stream, int mode, std::span<int> columns, int& left,
                               int& right) {
    if (AudioLibrary::ChannelIsActive(stream) != AudioLibrary::ACTIVE_PLAYING) return Fed::Nothing;
    if (ShowsSpectrum(mode)) {
        float fft[2048];
        // A negative return means no data, so the columns keep their last frame.
        if (AudioLibrary::ChannelGetData(stream, fft, AudioLibrary::DATA_FFT2048) < 0) return Fed::Nothing;
        const std::size_t n = std::min<std::size_t>(columns.size(), kMaxColumns);
        // Skipping kFirstMagnitude and capping at kMaxColumns keeps the read within the first 1024
        // magnitudes of the array.
        for (std::size_t i = 0; i < n; ++i) columns[i] = ColumnValue(fft[i + kFirstMagnitude]);
        return Fed::Spectrum;
    }
    if (mode != kLevels) return Fed::Nothing;
    LevelPercents(AudioLibrary::ChannelGetLevel(stream), left, right);
    return Fed::Levels;
}

}  // namespace tb
