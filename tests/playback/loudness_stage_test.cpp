// SPDX-License-Identifier: GPL-3.0-or-later
// The levelling gain of the audio library: applied before the equaliser,
// switched on an exact frame (the next track of an image, the next file of a
// gapless pair), gliding when it changes while playing; and the limiter that
// keeps the equaliser's output under full scale.
#include "audio_test_util.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace AudioLibrary;
using namespace audiotest;

// The source's samples, as the library decodes them.
std::vector<float> Decoded(const QString& path) {
    const Handle d = StreamCreateFile(path, STREAM_DECODE);
    EXPECT_NE(d, 0u);
    std::vector<float> all = DecodeAll(d);
    StreamFree(d);
    return all;
}

Handle OpenPlay(const QString& path) {
    const Handle h = StreamCreateFile(path, UNICODE_FLAG);
    EXPECT_NE(h, 0u) << path.toStdString();
    return h;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

// Every output sample is its source sample times the gain of its own song:
// `gains[k]` from source frame `starts[k]` on.
void ExpectScaled(const std::vector<float>& out, const std::vector<float>& source,
                  const std::vector<std::pair<size_t, float>>& gains) {
    ASSERT_GE(out.size(), source.size());
    for (size_t k = 0; k < gains.size(); ++k) {
        const size_t from = gains[k].first * 2;
        const size_t to = k + 1 < gains.size() ? gains[k + 1].first * 2 : source.size();
        for (size_t i = from; i < to; ++i)
            ASSERT_EQ(out[i], source[i] * gains[k].second) << "frame " << i / 2 << " of song " << k;
    }
}

TEST(LevellingStage, TheLevelFollowsTheGainWithinATenthOfADecibel) {
    SKIP_WITHOUT_FFMPEG();
    const QString path = tbtest::MakeTone("lvl-level", "wav", 1.0, 997);
    const std::vector<float> source = Decoded(path);
    for (const double db : {-9.3, 0.0, 4.5}) {
        FileOutput out;
        const Handle h = OpenPlay(path);
        ASSERT_TRUE(ChannelSetGain(h, float(std::pow(10.0, db / 20.0))));
        ChannelPlay(h);
        RenderUntilIdle(10);
        const tbtest::WavData w = out.finish();
        ASSERT_GE(w.samples.size(), source.size());
        EXPECT_NEAR(Db(Rms(w.samples, 0, source.size()) / Rms(source, 0, source.size())), db, 0.1) << db;
    }
}

TEST(LevellingStage, ImageTracksSwitchGainOnTheirFirstFrame) {
    SKIP_WITHOUT_FFMPEG();
    // One stream plays on through the join of two tracks, at 0.3 s and a
    // frame that is no block boundary.
    const QString path = tbtest::MakeTone("lvl-image", "wav", 1.0, 440);
    const std::vector<float> source = Decoded(path);
    constexpr size_t kJoin = 13230 + 7;
    FileOutput out;
    const Handle h = OpenPlay(path);
    ChannelSetGain(h, 0.5f);
    ASSERT_TRUE(ChannelSetGainAt(h, 1.25f, qint64(kJoin) * 8));
    ChannelPlay(h);
    RenderUntilIdle(10);
    ExpectScaled(out.finish().samples, source, {{0, 0.5f}, {kJoin, 1.25f}});
}

TEST(LevellingStage, AGaplessPairPlaysEachFileAtItsOwnGainToTheSample) {
    SKIP_WITHOUT_FFMPEG();
    const QString first = tbtest::MakeTone("lvl-pair-a", "wav", 0.45, 440);
    const QString second = tbtest::MakeTone("lvl-pair-b", "wav", 0.55, 660);
    std::vector<float> source = Decoded(first);
    const size_t join = source.size() / 2;
    const std::vector<float> tail = Decoded(second);
    source.insert(source.end(), tail.begin(), tail.end());
    FileOutput out;
    const Handle a = OpenPlay(first);
    const Handle b = OpenPlay(second);
    ChannelSetGain(a, 1.5f);
    ChannelSetGain(b, 0.25f);   // prepared: holds from its first sample
    ASSERT_TRUE(ChannelSetNext(a, b));
    ChannelPlay(a);
    RenderUntilIdle(10);
    ExpectScaled(out.finish().samples, source, {{0, 1.5f}, {join, 0.25f}});
}

TEST(LevellingStage, AChangeWhilePlayingGlidesOverFiveMilliseconds) {
    SKIP_WITHOUT_FFMPEG();
    tbtest::ToneOptions dc;
    dc.expression = "0.5";   // a constant shows the gain itself
    const QString path = tbtest::MakeTone("lvl-glide", "wav-float", 1.0, 0, {}, dc);
    FileOutput out;
    const Handle h = OpenPlay(path);
    ChannelPlay(h);
    Render(4410);
    ASSERT_TRUE(ChannelSetGain(h, 0.25f));
    float back = 0;
    ASSERT_TRUE(ChannelGetGain(h, &back));
    EXPECT_EQ(back, 0.25f);
    RenderUntilIdle(10);
    const tbtest::WavData w = out.finish();
    ASSERT_GT(w.frames(), 4410u + 441u);
    EXPECT_EQ(w.samples[2 * 4409], 0.5f);
    // No jump: each step is a small part of the change, and it is done
    // within 5 ms (220 frames at 44.1 kHz).
    double maxStep = 0;
    for (size_t i = 4410; i < 4410 + 441; ++i)
        maxStep = std::max(maxStep, double(std::fabs(w.samples[2 * i] - w.samples[2 * i - 2])));
    EXPECT_LT(maxStep, 0.375 / 100);
    EXPECT_GT(w.samples[2 * 4410], 0.49f);
    EXPECT_EQ(w.samples[2 * (4410 + 220)], 0.125f);
}

TEST(LevellingStage, TheLimiterKeepsRaisedBandsOfAFullScaleSineUnderFullScale) {
    SKIP_WITHOUT_FFMPEG();
    tbtest::ToneOptions o;
    o.amplitude = 1.0;
    const QString path = tbtest::MakeTone("lvl-fullscale", "wav-float", 1.0, 1000, {}, o);
    FileOutput out;
    const Handle h = OpenPlay(path);
    for (const float centre : {31.f, 62.f, 125.f, 250.f, 500.f, 1000.f, 2000.f, 4000.f, 8000.f, 16000.f}) {
        ParamEqParameters p;
        p.fCenter = centre;
        p.fBandwidth = 12;
        p.fGain = 15;
        FXSetParameters(ChannelSetFX(h, FX_DX8_PARAMEQ, 1), p);
    }
    ChannelPlay(h);
    RenderUntilIdle(10);
    const tbtest::WavData w = out.finish();
    ASSERT_GE(w.frames(), 44100u);
    float peak = 0;
    for (float s : w.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 1.0f);
    // Limited, not silenced: the sine still comes near the ceiling.
    EXPECT_GT(peak, 0.9f);
}

}  // namespace
