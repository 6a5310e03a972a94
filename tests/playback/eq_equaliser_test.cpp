// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser's state and the calls it makes on the audio library's
// effects: attaching, gains, on/off, reset, drag read-out, settings.
#include "AudioFixtures.h"
#include "playback/Equaliser.h"
#include "settings/UserSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace tb;
using AudioLibrary::Handle;
using AudioLibrary::ParamEqParameters;

namespace {

// Records every call; effects live on stream 7 only, like a real stream would
// refuse calls after being freed.
class FakeEffects : public EqEffects {
public:
    struct Fx {
        Handle stream;
        int type, priority;
        ParamEqParameters params;
    };
    Handle SetFX(Handle stream, int type, int priority) override {
        ++setCalls;
        if (!liveStreams.count(stream)) return 0;
        const Handle h = next++;
        fx[h] = {stream, type, priority, {}};
        order.push_back(h);
        return h;
    }
    bool RemoveFX(Handle stream, Handle h) override {
        removed.push_back(h);
        auto it = fx.find(h);
        if (it == fx.end() || it->second.stream != stream) return false;
        fx.erase(it);
        return true;
    }
    bool SetParameters(Handle h, const ParamEqParameters& p) override {
        ++setParamCalls;
        auto it = fx.find(h);
        if (it == fx.end()) return false;
        it->second.params = p;
        return true;
    }
    bool GetParameters(Handle h, ParamEqParameters* p) override {
        auto it = fx.find(h);
        if (it == fx.end()) return false;
        *p = it->second.params;
        return true;
    }
    // Gains of the live effects of `stream`, in the order they were added.
    std::vector<float> Gains(Handle stream) const {
        std::vector<float> g;
        for (Handle h : order)
            if (auto it = fx.find(h); it != fx.end() && it->second.stream == stream) g.push_back(it->second.params.fGain);
        return g;
    }
    int Count(Handle stream) const {
        int n = 0;
        for (const auto& [h, f] : fx) n += f.stream == stream;
        return n;
    }

    std::set<Handle> liveStreams{7, 8};
    std::map<Handle, Fx> fx;
    std::vector<Handle> order, removed;
    Handle next = 100;
    int setCalls = 0, setParamCalls = 0;
};

std::vector<float> Gains(std::initializer_list<float> g) { return g; }

TEST(Equaliser, AttachesTenBandsInOrderWithCentresBandwidthAndGains) {
    FakeEffects fx;
    Equaliser eq(&fx);
    eq.SetOn(true);
    eq.SetSliderValue(1, 30);
    eq.SetSliderValue(5, 0);
    eq.SetSliderValue(10, 18);
    eq.ApplyEqualiser(7);
    ASSERT_EQ(fx.Count(7), 10);
    const int centres[] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
    for (int i = 0; i < 10; ++i) {
        const auto& f = fx.fx.at(eq.EffectHandles()[size_t(i)]);
        EXPECT_EQ(f.type, 7);
        EXPECT_EQ(f.priority, 1);
        EXPECT_FLOAT_EQ(f.params.fCenter, float(centres[i]));
        EXPECT_FLOAT_EQ(f.params.fBandwidth, 3.0f);
    }
    EXPECT_EQ(fx.Gains(7), Gains({15, 0, 0, 0, -15, 0, 0, 0, 0, 3}));
}

TEST(Equaliser, MovingABandWhileOffIsSilentAndSwitchingOnAppliesIt) {
    FakeEffects fx;
    Equaliser eq(&fx);
    eq.ApplyEqualiser(7);   // a song starts while the equaliser is off
    EXPECT_EQ(fx.setCalls, 0);
    eq.SetSliderValue(4, 21);
    EXPECT_EQ(fx.setParamCalls, 0);
    EXPECT_EQ(eq.DragText(), QStringLiteral("600hz - 6"));

    int switched = 0;
    QObject::connect(&eq, &Equaliser::Switched, [&](bool on) { switched += on ? 1 : 100; });
    eq.ToggleEqualiser();
    EXPECT_TRUE(eq.IsOn());
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(fx.Gains(7), Gains({0, 0, 0, 6, 0, 0, 0, 0, 0, 0}));

    // A band change keeps centre and bandwidth and sets only the gain.
    eq.SetSliderValue(4, 12);
    const auto& f = fx.fx.at(eq.EffectHandles()[3]);
    EXPECT_FLOAT_EQ(f.params.fGain, -3.0f);
    EXPECT_FLOAT_EQ(f.params.fCenter, 600.0f);
    EXPECT_FLOAT_EQ(f.params.fBandwidth, 3.0f);
    EXPECT_EQ(eq.DragText(), QStringLiteral("600hz - -3"));

    // Off removes all ten effects from the stream.
    eq.ToggleEqualiser();
    EXPECT_EQ(fx.Count(7), 0);
    EXPECT_EQ(fx.removed.size(), 10u);
}

TEST(Equaliser, EveryNewStreamGetsFreshEffectsAndNoStreamAttachesNothing) {
    FakeEffects fx;
    Equaliser eq(&fx);
    eq.SetOn(true);   // before the first song: nothing to attach to
    EXPECT_EQ(fx.fx.size(), 0u);
    eq.ApplyEqualiser(7);
    eq.ApplyEqualiser(7);   // applying twice does not double the bands
    EXPECT_EQ(fx.Count(7), 10);
    fx.liveStreams.erase(7);   // the engine frees the stream
    eq.StreamFreed();
    eq.SetSliderValue(2, 20);  // no stream: nothing to set, nothing fails
    eq.ApplyEqualiser(8);
    EXPECT_EQ(fx.Count(8), 10);
    EXPECT_EQ(fx.Gains(8)[1], 5.0f);
}

TEST(Equaliser, SlidersHoldTheirRangeAndEqualValuesFireNothing) {
    FakeEffects fx;
    Equaliser eq(&fx);
    int changed = 0;
    QObject::connect(&eq, &Equaliser::ValueChanged, [&](int, int) { ++changed; });
    eq.SetSliderValue(3, 99);
    eq.SetSliderValue(6, -4);
    eq.SetSliderValue(7, 15);   // same as before
    eq.SetSliderValue(0, 20);   // no such band
    eq.SetSliderValue(11, 20);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(eq.Value(3), 30);
    EXPECT_EQ(eq.Value(6), 0);
    EXPECT_EQ(eq.FormatEqValues(), QStringLiteral("15|15|30|15|15|0|15|15|15|15|"));
}

TEST(Equaliser, ResetSetsEveryEffectToZeroAndClearsTheLabel) {
    FakeEffects fx;
    Equaliser eq(&fx);
    eq.SetOn(true);
    eq.ApplyEqualiser(7);
    ASSERT_TRUE(eq.ApplyValueList(QStringLiteral("20|18|11|10|13|17|20|22|22|22|"), QStringLiteral("Rock")));
    // Someone set an effect behind the sliders' back: reset still zeroes it.
    ParamEqParameters p;
    fx.GetParameters(eq.EffectHandles()[4], &p);
    p.fGain = 9;
    fx.SetParameters(eq.EffectHandles()[4], p);
    eq.ResetEqualiser();
    EXPECT_EQ(eq.PresetLabel(), QString());
    EXPECT_EQ(eq.FormatEqValues(), kFlatEqVal);
    EXPECT_EQ(fx.Gains(7), std::vector<float>(10, 0.0f));
}

TEST(Equaliser, DragReadOutShowsTheBandAndGivesTheNameBack) {
    Equaliser eq(nullptr);
    eq.SetPresetLabel(QStringLiteral("Pop"));
    eq.SetSliderValue(5, 19);
    eq.BeginDrag(5);
    EXPECT_EQ(eq.PresetLabel(), QStringLiteral("Pop"));   // until the first tick
    eq.DragTick();
    EXPECT_EQ(eq.PresetLabel(), QStringLiteral("1Khz - 4"));
    EXPECT_EQ(eq.PresetName(), QStringLiteral("Pop"));
    eq.SetSliderValue(5, 3);
    eq.DragTick();
    EXPECT_EQ(eq.PresetLabel(), QStringLiteral("1Khz - -12"));
    eq.EndDrag();
    EXPECT_EQ(eq.PresetLabel(), QStringLiteral("Pop"));
}

TEST(Equaliser, BarListsAndSettings) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"15|15|15|15|15|15|15|15|15|15|", true},
        {" 1 |2|3|4|5|6|7|8|9|10|11|12|", true},     // extra fields and blanks
        {"40|-5|15|15|15|15|15|15|15|15|", true},    // out of range: the sliders hold it
        {"15|15|15|15|15|15|15|15|15|15", false},    // last piece has no bar
        {"15|15|15|15|15|15|15|15|15|", false},
        {"15|15|15|x|15|15|15|15|15|15|", false},
        {"15|15|15|1.5|15|15|15|15|15|15|", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseEqValues(QString::fromLatin1(c.text)).has_value(), c.valid) << c.text;

    Equaliser eq(nullptr);
    UserSettings s;
    s.EqVal = QStringLiteral("40|-5|16|15|15|15|15|15|15|14|");
    s.LastPreset = QStringLiteral("Mine");
    s.EqOn = true;
    eq.LoadSettings(s);
    EXPECT_EQ(eq.FormatEqValues(), QStringLiteral("30|0|16|15|15|15|15|15|15|14|"));
    EXPECT_TRUE(eq.IsOn());
    EXPECT_EQ(eq.PresetLabel(), QStringLiteral("Mine"));

    UserSettings out;
    eq.BeginDrag(1);
    eq.DragTick();
    eq.StoreSettings(out);   // the name, not the read-out
    EXPECT_EQ(out.LastPreset, QStringLiteral("Mine"));
    EXPECT_EQ(out.EqVal, QStringLiteral("30|0|16|15|15|15|15|15|15|14|"));
    EXPECT_TRUE(out.EqOn);

    // A broken stored list leaves the sliders flat.
    Equaliser eq2(nullptr);
    s.EqVal = QStringLiteral("1|2|3|");
    eq2.LoadSettings(s);
    EXPECT_EQ(eq2.FormatEqValues(), kFlatEqVal);
    EXPECT_EQ(eq2.EqValueList().size(), 10);
}

// The real library: a 1 kHz tone through the file output with band 5 at +15 dB
// comes out about 15 dB louder than with the equaliser off; flat is bit-exact.
TEST(Equaliser, RealEffectsShapeTheRenderedSound) {
    if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const QString tone = tbtest::MakeTone("eq_tone_1k", "wav", 1.0, 1000, {}, {.amplitude = 0.05, .extra = {}});
    ASSERT_FALSE(tone.isEmpty());
    auto render = [&](bool on, int band5) {
        QTemporaryDir dir;
        const QString out = dir.filePath("out.wav");
        EXPECT_TRUE(AudioLibrary::InitFile(out, 44100, 32));
        Equaliser eq;   // the audio library
        eq.SetSliderValue(5, band5);
        eq.SetOn(on);
        const Handle s = AudioLibrary::StreamCreateFile(tone);
        EXPECT_NE(s, 0u);
        eq.ApplyEqualiser(s);
        if (on) {
            for (Handle h : eq.EffectHandles()) EXPECT_NE(h, 0u);
            ParamEqParameters p;
            EXPECT_TRUE(AudioLibrary::FXGetParameters(eq.EffectHandles()[4], &p));
            EXPECT_FLOAT_EQ(p.fGain, float(band5 - 15));
        }
        AudioLibrary::ChannelPlay(s);
        AudioLibrary::RenderUntilIdle(5.0);
        AudioLibrary::Free();
        tbtest::WavData w;
        EXPECT_TRUE(tbtest::ReadWav(out, &w));
        return w;
    };
    const auto off = render(false, 30);
    const auto boosted = render(true, 30);
    const auto flat = render(true, 15);
    ASSERT_GT(off.frames(), 30000u);
    const size_t from = 8820, to = 35280;   // away from the edges
    const double a0 = tbtest::ToneAmplitude(off.samples, 2, 0, 44100, 1000, from, to);
    const double a1 = tbtest::ToneAmplitude(boosted.samples, 2, 0, 44100, 1000, from, to);
    EXPECT_NEAR(20 * std::log10(a1 / a0), 15.0, 1.0);
    ASSERT_EQ(flat.samples.size(), off.samples.size());
    EXPECT_EQ(flat.samples, off.samples);
}

}  // namespace
