// SPDX-License-Identifier: GPL-3.0-or-later
// The player's levelling: which gain each kind of list gets, the figures it
// asks for, and the gains it sets at the joins of an image and of a gapless
// pair, heard in the file output.
#include "engine_fixtures.h"

#include "favourites/FavouritesList.h"
#include "playback/LoudnessLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace enginetest;

constexpr double kTrackDb = -3.0, kAlbumDb = -7.0;

float Linear(double db) { return float(std::pow(10.0, db / 20.0)); }

float StreamGain(AudioLibrary::Handle h) {
    float g = -1;
    EXPECT_TRUE(AudioLibrary::ChannelGetGain(h, &g));
    return g;
}

// P: A (2 songs), B (1); Q: C (1). Every song has the same figures, the
// album gain below the track gain, so the gain set tells which was taken.
class LevellingLists : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        const QString wav = tbtest::MakeTone("lvl-list", "wav", 1.0, 440);
        for (const char* song : {"Sounds/P/A/1.wav", "Sounds/P/A/2.wav", "Sounds/P/B/1.wav", "Sounds/Q/C/1.wav"}) {
            const QString target = disc.Folder() + song;
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(wav, target));
        }
        ASSERT_TRUE(AudioLibrary::InitFile(QString()));
        session = std::make_unique<Session>(disc.Folder(), disc.SettingsPath());
        session->Load();
        session->StartLanguage();
        collection = std::make_unique<Collection>(*session);
        engine = std::make_unique<PlaybackEngine>(*collection);
        engine->SetTimerDriven(false);
        engine->SetLoudnessLookup([this](const LoudnessKey& key) {
            asked.push_back(key);
            LoudnessFigures f;
            f.trackGainDb = kTrackDb;
            f.albumGainDb = kAlbumDb;
            f.trackPeak = f.albumPeak = 0.1;
            f.source = GainSource::Measured;
            return f;
        });
        collection->ScanPerformers();
        collection->WaitForBuild();
    }
    void TearDown() override {
        engine.reset();
        AudioLibrary::Free();
    }
    // The gain of the song playing: album (true) or track (false).
    void ExpectAlbumGain(bool album, const char* kind) {
        ASSERT_TRUE(engine->TickRunning()) << kind;
        EXPECT_EQ(engine->AlbumInOrder(), album) << kind;
        EXPECT_EQ(engine->AppliedGain().album, album) << kind;
        EXPECT_FLOAT_EQ(StreamGain(engine->CurrentStream()), Linear(album ? kAlbumDb : kTrackDb)) << kind;
    }

    tbtest::TempDisc disc;
    std::unique_ptr<Session> session;
    std::unique_ptr<Collection> collection;
    std::unique_ptr<PlaybackEngine> engine;
    std::vector<LoudnessKey> asked;
};

TEST_F(LevellingLists, AutoTakesTheAlbumGainOnlyForAnAlbumInOrder) {
    ASSERT_EQ(engine->Levelling().mode, LevellingMode::Auto);
    collection->PlayAlbumCommand();
    ExpectAlbumGain(true, "album");
    // The song playing (and the one after it) asked for by their files.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().path, engine->PlayingEntry().Path);
    EXPECT_EQ(asked.front().startMs, 0);
    EXPECT_EQ(asked.front().endMs, -1);

    collection->PlayPerformerCommand();
    collection->WaitForBuild();
    ExpectAlbumGain(true, "all albums of a performer");

    int draw = 0;
    engine->ToggleRandomOrder([&draw](int n) { return (n - 1 - draw++ % n + n) % n; });
    collection->PlayAlbumCommand();
    ExpectAlbumGain(false, "random order");
    engine->ToggleRandomOrder();

    collection->PerformerPicked(2);   // the whole disc
    collection->WaitForBuild();
    collection->PlayDiscCommand();
    collection->WaitForBuild();
    ExpectAlbumGain(false, "whole disc");
    // Browsing a performer while the whole disc plays changes nothing.
    collection->PerformerPicked(0);
    collection->WaitForBuild();
    engine->PlayNext();
    ExpectAlbumGain(false, "whole disc, browsing");

    QList<TPList> favourites{collection->Lists().Songs.value(0)};
    favourites[0].Enabled = true;
    engine->SetFavourites(&favourites);
    engine->PlayFavourites();
    ExpectAlbumGain(false, "favourites");
    engine->StopPlay();
    engine->SetFavourites(nullptr);
}

TEST_F(LevellingLists, SettingsAndNewFiguresReachTheSongPlaying) {
    collection->PlayAlbumCommand();
    const auto h = engine->CurrentStream();
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(engine->GainInfoText().startsWith("-7.0 dB (")) << engine->GainInfoText().toStdString();

    session->Settings().Levelling.mode = LevellingMode::Track;
    session->Settings().Levelling.preampDb = 2.0;
    engine->LevellingChanged();
    EXPECT_FLOAT_EQ(StreamGain(h), Linear(kTrackDb + 2.0));

    engine->SetLevellingModeOverride(LevellingMode::Off);
    engine->LevellingChanged();
    EXPECT_FLOAT_EQ(StreamGain(h), 1.0f);
    engine->SetLevellingModeOverride(std::nullopt);
    engine->LevellingChanged();
    EXPECT_FLOAT_EQ(StreamGain(h), Linear(kTrackDb + 2.0));

    // A measurement of another song changes nothing; one of this song does.
    engine->SetLoudnessLookup([](const LoudnessKey&) {
        LoudnessFigures f;
        f.trackGainDb = 1.0;
        f.source = GainSource::Tag;
        return f;
    });
    engine->LoudnessChanged(LoudnessKey{disc.Folder() + "Sounds/Q/C/1.wav"});
    EXPECT_FLOAT_EQ(StreamGain(h), Linear(kTrackDb + 2.0));
    engine->LoudnessChanged(LoudnessLibrary::KeyOf(engine->PlayingEntry()));
    EXPECT_FLOAT_EQ(StreamGain(h), Linear(1.0 + 2.0));
    EXPECT_TRUE(engine->GainInfoText().startsWith("+3.0 dB (")) << engine->GainInfoText().toStdString();
}

// ---- The joins, heard ------------------------------------------------------------

// A constant signal shows each frame's gain as its value.
QString Constant(const QString& name, double seconds, double value) {
    tbtest::ToneOptions o;
    o.expression = QString::number(value);
    return tbtest::MakeTone(name, "wav-float", seconds, 0, {}, o);
}

struct JoinCase {
    const char* name;
    bool image;   // two tracks of one image, else two files
};

class LevellingJoins : public EngineTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(LevellingJoins, EachSongPlaysAtItsOwnGainFromItsFirstFrame) {
    const JoinCase c = GetParam();
    QTemporaryDir out;
    AudioLibrary::Free();
    ASSERT_TRUE(AudioLibrary::InitFile(out.path() + "/out.wav"));
    // Track 2 of the image at 1.4933 s (112 CD frames): 65856 frames; the
    // second file after the first one's last frame.
    qint64 join = 112 * 44100 / 75;
    TPList first, second;
    if (c.image) {
        const QString image = Constant("lvl-join-image", 3.0, 0.5);
        for (TPList* e : {&first, &second}) {
            e->IsCue = true;
            e->Enabled = true;
            e->Path = image;
        }
        first.CueStartFrames = 0;
        first.CueEndFrames = second.CueStartFrames = 112;
        second.CueEndFrames = -1;
        first.CueEnd = second.CueStart = 1;
    } else {
        first = Plain("wav");
        second = first;
        first.Path = Constant("lvl-join-a", 1.23, 0.5);   // the join falls inside an output block
        second.Path = Constant("lvl-join-b", 1.5, 0.5);
        const auto m = AudioLibrary::StreamCreateFile(first.Path, AudioLibrary::STREAM_DECODE);
        join = AudioLibrary::ChannelGetLength(m) / 8;
        AudioLibrary::StreamFree(m);
    }
    first.Title = "One";
    second.Title = "Two";
    // Track 1 at -6 dB, track 2 at +3 dB; both keys as the player makes them.
    engine->SetLoudnessLookup([&](const LoudnessKey& key) {
        LoudnessFigures f;
        const bool isSecond = c.image ? key.startMs == 1493 : key.path == second.Path;
        if (c.image) {
            EXPECT_EQ(key.endMs, isSecond ? -1 : 1493);
        }
        f.trackGainDb = isSecond ? 3.0 : -6.0;
        f.source = GainSource::Tag;
        return f;
    });
    engine->SetLevellingModeOverride(LevellingMode::Track);
    SetList({first, second});
    engine->StartPlaying(0);
    Run(100);
    engine->FreeStream();
    AudioLibrary::Free();
    tbtest::WavData w;
    ASSERT_TRUE(tbtest::ReadWav(out.path() + "/out.wav", &w));
    ASSERT_GT(w.frames(), size_t(join) + 4410);
    const float a = 0.5f * Linear(-6.0), b = 0.5f * Linear(3.0);
    for (qint64 i : {qint64(0), join / 2, join - 1}) EXPECT_FLOAT_EQ(w.samples[size_t(2 * i)], a) << i;
    for (qint64 i : {join, join + 1, join + 4410}) EXPECT_FLOAT_EQ(w.samples[size_t(2 * i)], b) << i;
    EXPECT_EQ(started.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LevellingJoins,
                         ::testing::Values(JoinCase{"image", true}, JoinCase{"files", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
