// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player over the silent file output: lists of short generated songs,
// played tick by tick faster than real time.
#include "AudioFixtures.h"
#include "TempDisc.h"
#include "app/Session.h"
#include "collection/Collection.h"
#include "playback/PlaybackEngine.h"
#include "playback/audio/AudioLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace enginetest {

using namespace tb;

// Songs: "wav" 1 s (no tags), "mp3" 1 s tagged "Tag Artist"/"Tag Title",
// "ogg" 1 s without tags, "image" a 6 s FLAC that CUE entries cut up.
inline QString Song(const QString& kind) {
    // Each kind is made under a fixed name; an unknown kind returns an empty path, which SetUp
    // rejects for the four kinds used.
    if (kind == "wav") return tbtest::MakeTone("eng-wav", "wav", 1.0, 440);
    if (kind == "mp3") {
        tbtest::ToneTags t;
        t.title = "Tag Title";
        t.artist = "Tag Artist";
        return tbtest::MakeTone("eng-mp3", "mp3", 1.0, 550, t);
    }
    if (kind == "ogg") return tbtest::MakeTone("eng-ogg", "ogg", 1.0, 660);
    if (kind == "image") return tbtest::MakeTone("eng-image", "flac", 6.0, 330);
    return {};
}

inline TPList Plain(const QString& kind, bool enabled = true, const QString& title = {}) {
    TPList e;
    e.Enabled = enabled;
    e.Path = Song(kind);
    // The title defaults to the kind, and the text path is derived from whichever title is used.
    e.Title = title.isEmpty() ? kind : title;
    e.TextPath = "/texts/" + e.Title;
    return e;
}

// Every CUE entry refers to the same 6 s FLAC image, with its start and end in whole seconds;
// Duration is always " 00:02", whatever the range.
inline TPList Cue(int start, int end, const QString& title, bool enabled = true) {
    TPList e;
    e.IsCue = true;
    e.Enabled = enabled;
    e.Path = Song("image");
    e.Title = title;
    e.Performer = "Voice " + title;
    e.CueStart = start;
    e.CueEnd = end;
    e.Duration = " 00:02";
    return e;
}

struct Started {
    int row;
    QString title;
    // The defaulted == and the << below let gtest compare and print Started values.
    bool operator==(const Started&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Started& s) {
    return os << "{" << s.row << ", " << s.title.toStdString() << "}";
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp checks ffmpeg and the generated songs before any player object exists.
        if (!tbtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        for (const char* k : {"wav", "mp3", "ogg", "image"}) ASSERT_FALSE(Song(k).isEmpty()) << k;
        ASSERT_TRUE(AudioLibrary::InitFile(QString()));
        // Session, Collection and PlaybackEngine are built in that order because each is handed
        // the one before it.
        session = std::make_unique<Session>(disc.Folder(), disc.SettingsPath());
        collection = std::make_unique<Collection>(*session);
        engine = std::make_unique<PlaybackEngine>(*collection);
        // With the timer off, ticks come only from Step, so the tests control time.
        engine->SetTimerDriven(false);
        // Each start records its row, its title and the stream seconds at that moment, and checks
        // that the favourites flag matches the session.
        QObject::connect(engine.get(), &PlaybackEngine::SongStarted, [this](int row, bool favourites) {
            const TPList& e = engine->PlayingEntry();
            started.push_back({row, e.Title});
            startSeconds.push_back(Seconds());
            EXPECT_EQ(favourites, session->FavouritesMode);
        });
    }
    void TearDown() override {
        // The engine is destroyed before AudioLibrary::Free.
        engine.reset();
        AudioLibrary::Free();
    }

    void SetList(const QList<TPList>& entries) {
        SongLists& l = collection->Lists();
        l.Songs.clear();
        l.SongOrder.clear();
        for (const TPList& e : entries) {
            l.Songs.append(e);
            // Each order item points at its song by index into Songs.
            l.SongOrder.append(OrderItem{e.Title, int(l.Songs.size() - 1)});
        }
    }

    double Seconds() const {
        const auto h = engine->CurrentStream();
        // Returns -1 when there is no current stream.
        return h ? AudioLibrary::ChannelBytes2Seconds(h, AudioLibrary::ChannelGetPosition(h)) : -1;
    }

    // 100 ms of sound, then the play tick.
    void Step(qint64 frames = 4410) {
        // The default 4410 frames at 44100 Hz is 100 ms.
        AudioLibrary::Render(frames);
        engine->Tick();
    }
    // Steps until the tick stops, `starts` songs have started or `maxTicks` ran.
    int Run(int maxTicks = 400, size_t starts = 1000) {
        int n = 0;
        // Whichever limit is hit first ends the run.
        while (engine->TickRunning() && n < maxTicks && started.size() < starts) {
            Step();
            ++n;
        }
        // The tick count lets tests bound how long a list took.
        return n;
    }
    QList<int> Rows() const {
        QList<int> r;
        for (const Started& s : started) r.append(s.row);
        return r;
    }

    tbtest::TempDisc disc;
    std::unique_ptr<Session> session;
    std::unique_ptr<Collection> collection;
    std::unique_ptr<PlaybackEngine> engine;
    std::vector<Started> started;
    std::vector<double> startSeconds;
};

}  // namespace enginetest
