/*
 * Exercises the sound service against a virtual audio backend: its lifetime, volumes, muting,
 * choice of channels, fades, music switches and clip references. Two clocks are at work: world
 * frames of 1/60 s move playback, while service updates move delays and fades, so a test with a
 * hand-driven service calls both Frames and Update. Clips are mostly loaded beforehand, so that a
 * play can start within its own call and be checked without waiting. Results are read from the
 * channels' sources, from the service's queries and from the reference counts of cached clips.
 * Tests that loop over cases destroy the service at the end of each round, so the next one begins
 * with free channels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "tests/sound/SoundFixture.h"

using Vortil::SoundManager;

namespace {

// Adds a hand-driven service to the sound fixture, so that a test chooses the exact step of each
// update and can work out fades and delays in whole steps.
class SoundManagerTest : public Testing::SoundFixture {
protected:
    // A service driven by hand (autoUpdate off) with the given clips loaded.
    SoundManager& ManualService(const std::vector<std::string>& clips) {
        // The lambda runs while the object is still inactive, so the service is created with
        // autoUpdate already off and no frame updates it.
        auto& service = Service([](SoundManager& s) { s.autoUpdate = false; });
        // With autoUpdate off, frames alone would not finish a load; the preload calls
        // ManualUpdate(0) after each frame, which completes loads without moving any fade or
        // delay.
        Preload(service, clips);
        return service;
    }
    // One update of the service by `step` seconds (the world's frames move playback).
    static void Update(SoundManager& service, float step) { service.ManualUpdate(step); }

    // Gives one flag per effect channel, in channel order, taken from the source itself. A channel
    // that is held but still waiting for its clip or delay therefore counts as false.
    std::vector<bool> SePlayingFlags(const SoundManager& service) {
        std::vector<bool> flags;
        for (const auto& channel : service.SeChannels())
            flags.push_back(Source(channel).isPlaying());
        return flags;
    }
};

}  // namespace

// Two music channels are made besides the effect channels asked for, so a count of 3 gives five
// child objects, music first.
TEST_F(SoundManagerTest, PublishesItselfAndMakesItsNamedChannelsUnderItsObject) {
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    auto& service = Service([](SoundManager& s) { s.seChannelCount = 3; });
    EXPECT_EQ(SoundManager::Instance(), &service);

    std::vector<std::string> names;
    auto& root = service.transform();
    for (int i = 0; i < root.childCount(); ++i)
        names.push_back(root.GetChild(i).gameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"BgmChannel0", "BgmChannel1", "SeChannel0",
                                               "SeChannel1", "SeChannel2"}));
    EXPECT_EQ(service.SeChannels().size(), 3u);
    EXPECT_EQ(service.BgmName(), std::nullopt);

    // Counted before the component goes: the service's own object stays in the world, so exactly 2
    // + 3 = 5 objects may disappear.
    const auto objects = world().Objects().size();
    world().Destroy(service);  // the component alone: its channel objects go with it
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(world().Objects().size(), objects - 5);
    EXPECT_EQ(world().System<Engine::AudioSystem>().voiceCount(), 0);

    // A second service must be able to take over the instance after the first has cleared it, and
    // must clear it again when its whole object is destroyed.
    auto& again = Service();
    EXPECT_EQ(SoundManager::Instance(), &again);
    world().DestroyImmediate(again.gameObject());  // with its object, at once
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(world().System<Engine::AudioSystem>().voiceCount(), 0);
}

// Decibels are 20 * log10(gain), so a gain of 0.1 is -20 dB. Gains of zero and below, where the
// logarithm has no finite value, give the lowest finite float, which still compares and adds as a
// number.
TEST_F(SoundManagerTest, ConvertsBetweenGainAndDecibels) {
    EXPECT_EQ(SoundManager::ToDecibel(1), 0.0f);
    EXPECT_EQ(SoundManager::ToDecibel(0), -3.4028235e38f);
    EXPECT_EQ(SoundManager::ToDecibel(-1), -3.4028235e38f);
    EXPECT_NEAR(SoundManager::ToDecibel(0.1f), -20.0f, 1e-5f);
    EXPECT_NEAR(SoundManager::FromDecibel(-20), 0.1f, 1e-7f);
    EXPECT_EQ(SoundManager::FromDecibel(0), 1.0f);
}

TEST_F(SoundManagerTest, UpdatesItselfOnRealFrameTimeAndNotWhenAutoUpdateIsOff) {
    auto& automatic = Service();
    // World time stands still from here on, so the effect can only end if the service and the
    // playback run on unscaled frame time.
    Engine::Time::SetTimeScale(0);  // slow motion must not hold sounds
    automatic.PlaySe("hit");        // starts on a later frame, once loaded
    FramesUntilLoaded([&] { return Source(automatic.SeChannels()[0]).isPlaying(); });
    // The clip lasts 0.22 s, so half a second of frames is ample for it to end and for an update
    // to free the channel.
    FramesUntil([&] { return !automatic.SePlaying("hit"); }, FramesFor(0.5));
    EXPECT_FALSE(automatic.SeChannels()[0].Busy());

    auto& manual = Service([](SoundManager& s) { s.autoUpdate = false; });
    manual.PlaySe("hit");
    Frames(30);
    EXPECT_TRUE(manual.IsClipLoading("hit"));  // nobody finished the load
    // A request takes its channel at once and keeps it while the clip loads: Busy means claimed,
    // not audible.
    EXPECT_TRUE(manual.SeChannels()[0].Busy());
    EXPECT_FALSE(Source(manual.SeChannels()[0]).isPlaying());
}

TEST_F(SoundManagerTest, RefusesPlaysAtOrBelowSilenceAndWhileMuted) {
    // The three volumes are in decibels and are added; the sum must lie above -80 for a play to be
    // taken. The group value is used for both effects and music, so one row tests both.
    struct Case {
        float master, group, volume;
        bool muted, plays;
        bool musicPlays;  // music asked for while muted is taken, silently
    };
    // The rows put the limit on either side: 0 - 50 - 30 = -80 is refused and 0 - 50 - 29 = -79
    // plays. In -10 - 20 - 50 no single value is near the limit, but the sum is. A sum above 0 dB
    // is accepted too.
    const Case cases[] = {
        {0, -50, -30, false, false, false},  // -80 is not above -80
        {0, -50, -29, false, true, true},   {-10, -20, -50, false, false, false},
        {6, 0, 0, false, true, true},       {0, 0, 0, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " + " << c.group << " + " << c.volume
                                        << (c.muted ? " muted" : ""));
        auto& service = Service();
        // Both clips must be ready here, since the checks below follow the calls with no frame
        // between them.
        Preload(service, {"hit", "bgm_main"});
        service.SetMasterVolume(c.master);
        service.SetSeVolume(c.group);
        service.SetBgmVolume(c.group);
        service.SetMuted(c.muted);
        service.PlaySe("hit", c.volume);
        service.PlayBgm("bgm_main", c.volume);
        EXPECT_EQ(service.SePlaying("hit"), c.plays);
        EXPECT_EQ(service.BgmPlaying(), c.musicPlays);
        world().DestroyImmediate(service.gameObject());
    }
}

// Muting acts differently on new and running sounds: a new effect is dropped, while sounds already
// under way keep their channels and go on playing.
TEST_F(SoundManagerTest, MutingRefusesNewPlaysButLetsPlayingSoundsGoOn) {
    auto& service = Service();
    Preload(service, {"explosion", "bgm_main", "hit"});
    service.PlaySe("explosion");
    service.PlayBgm("bgm_main");
    service.SetMuted(true);
    service.PlaySe("hit");
    // Ten frames are about 0.17 s, well inside the explosion's 1.1 s, so a source that is not
    // playing here would have been stopped by the mute.
    Frames(10);
    EXPECT_TRUE(Source(service.SeChannels()[0]).isPlaying());
    EXPECT_FALSE(service.SePlaying("hit"));
    EXPECT_TRUE(service.BgmPlaying());
    service.StopBgm(0);  // stopping is not refused
    Frames(1);
    EXPECT_FALSE(service.BgmPlaying());
}

TEST_F(SoundManagerTest, MutingSilencesWhatPlaysNowAndUnmutingBringsTheMusicBackWhereItIs) {
    auto& service = Service();
    Preload(service, {"explosion", "bgm_main"});
    service.PlaySe("explosion");
    service.PlayBgm("bgm_main");
    Frames(10);
    const Engine::AudioSource& music = Source(service.BgmChannels()[0]);
    const Engine::AudioSource& effect = Source(service.SeChannels()[0]);
    ASSERT_TRUE(music.isPlaying());
    // The base is 0 dB, a gain of exactly 1, so the comparisons after muting and unmuting can be
    // exact.
    ASSERT_EQ(music.volume(), 1.0f);

    service.SetMuted(true);
    EXPECT_EQ(music.volume(), 0.0f) << "silent at once, not at the next update";
    EXPECT_EQ(effect.volume(), 0.0f);
    const float mutedAt = music.time();
    // With the ten frames before, the explosion has now run for about 0.67 s. The mute must hold
    // through these updates, not just at the moment it was set.
    Frames(30);
    EXPECT_EQ(music.volume(), 0.0f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GT(music.time(), mutedAt) << "the music runs on, unheard";

    // Read again right before unmuting: no frame passes until the check, so any difference would
    // mean that unmuting restarted or moved the track.
    const float unmutedAt = music.time();
    service.SetMuted(false);
    EXPECT_EQ(music.volume(), 1.0f);
    EXPECT_EQ(music.time(), unmutedAt) << "heard again where it has got to";
}

// Music is a lasting state and is kept through a mute; an effect belongs to its moment and is
// dropped. Here the music starts at gain 0 and gets its full gain within the unmuting call.
TEST_F(SoundManagerTest, MusicAskedForWhileMutedIsHeardOnceUnmuted) {
    auto& service = Service();
    Preload(service, {"bgm_main", "hit"});
    service.SetMuted(true);
    service.PlayBgm("bgm_main");
    service.PlaySe("hit");
    Frames(5);
    ASSERT_TRUE(service.BgmPlaying());
    EXPECT_EQ(Source(service.BgmChannels()[0]).volume(), 0.0f);
    EXPECT_FALSE(service.SePlaying("hit")) << "an effect is not kept for later";
    service.SetMuted(false);
    EXPECT_EQ(Source(service.BgmChannels()[0]).volume(), 1.0f);
}

TEST_F(SoundManagerTest, PlayingTheSameEffectRestartsItOnItsOwnChannel) {
    auto& service = ManualService({"explosion", "hit"});
    service.PlaySe("explosion");
    service.PlaySe("hit");
    // Update does not advance playback, so frames are needed to bring the explosion to about 0.1
    // s; otherwise a restart from 0 would not show.
    Frames(6);
    Update(service, 0.1f);
    EXPECT_GT(Source(service.SeChannels()[0]).time(), 0.05f);

    service.PlaySe("explosion");
    EXPECT_EQ(Source(service.SeChannels()[0]).time(), 0.0f);  // restarted from the start
    EXPECT_TRUE(Source(service.SeChannels()[0]).isPlaying());
    EXPECT_EQ(SePlayingFlags(service), (std::vector<bool>{true, true, false, false}));
    // The restart must give back the first play's reference before taking its own, or the count
    // would grow with each repeat and the clip would never count as unused.
    EXPECT_EQ(service.SeChannels()[0].Clip()->referenceCount, 1);

    // With stopSame off the running copy is left alone and a free channel, the third, plays a
    // second one. Both hold the same cached clip, hence two references.
    service.PlaySe("explosion", 0, false, /*stopSame*/ false);
    EXPECT_EQ(SePlayingFlags(service), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(service.SeChannels()[0].Clip()->referenceCount, 2);
}

TEST_F(SoundManagerTest, AFifthEffectTakesTheChannelEndingFirstAndIsRefusedWhenAllLoop) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "all looping" : "none looping");
        auto& service = ManualService({"explosion", "win", "slash", "fail", "tap"});
        for (const char* name : {"explosion", "win", "slash", "fail"})
            service.PlaySe(name, 0, loop);
        service.PlaySe("tap");
        // Names are gathered in channel order, with a dash for an idle channel, so the comparison
        // also shows which channel was taken.
        std::vector<std::string> names;
        for (const auto& channel : service.SeChannels())
            names.push_back(channel.ClipName().value_or("-"));
        if (loop)
            EXPECT_EQ(names, (std::vector<std::string>{"explosion", "win", "slash", "fail"}));
        else
            EXPECT_EQ(names, (std::vector<std::string>{"explosion", "win", "tap", "fail"}));
        // Load returns the cached clip without adding a reference, so it can be used to read the
        // count: 0 once slash has lost its channel, 1 while it still loops.
        EXPECT_EQ(service.Clips()->Load("slash")->referenceCount, loop ? 1 : 0);
        world().DestroyImmediate(service.gameObject());
    }
}

TEST_F(SoundManagerTest, ADelayedPlayStartsOnTheThirdUpdateOfHalfItsDelay) {
    auto& service = ManualService({"hit"});
    // The last argument is the delay of 0.1 s. Two updates of 0.05 s use it up exactly, and the
    // start follows in the update after that, not in the one that reaches zero.
    service.PlaySe("hit", 0, false, true, 1, 0.1f);
    std::vector<bool> started;
    for (int i = 0; i < 4; ++i) {
        Update(service, 0.05f);
        started.push_back(Source(service.SeChannels()[0]).isPlaying());
    }
    EXPECT_EQ(started, (std::vector<bool>{false, false, true, true}));
}

// Volumes add up in decibels: -6 master and -4 for the play give -10, and an effect volume of -3
// then makes it -13. The backend's call count shows that unchanged updates pass nothing on.
TEST_F(SoundManagerTest, HandsTheSourceANewGainOnlyWhenItsDecibelsChange) {
    auto& service = ManualService({"explosion"});
    service.SetMasterVolume(-6);
    service.PlaySe("explosion", -4);
    auto& source = Source(service.SeChannels()[0]);
    EXPECT_NEAR(SoundManager::ToDecibel(source.volume()), -10.0f, 1e-4f);
    // Taken after the start, because starting the source may hand over gains of its own; only
    // calls beyond this number count.
    const int afterStart = backend->TotalGainCalls();
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        Update(service, 1.0f / 60);
    }
    EXPECT_EQ(backend->TotalGainCalls(), afterStart);
    service.SetSeVolume(-3);
    // Ten updates but only one more gain call: the first one passes on the new value and the other
    // nine find it unchanged.
    for (int i = 0; i < 10; ++i) Update(service, 1.0f / 60);
    EXPECT_EQ(backend->TotalGainCalls(), afterStart + 1);
    EXPECT_NEAR(SoundManager::ToDecibel(source.volume()), -13.0f, 1e-4f);
    EXPECT_NEAR(service.SeChannels()[0].Volume(), -13.0f, 1e-4f);
}

// The default fade-out covers 80 dB in 0.5 s, which is 160 dB/s. Four updates of 0.125 s bring the
// old track to -80 dB, where it stops and releases its clip. The new track waits on the other
// channel for those 0.5 s and starts in the fifth update.
TEST_F(SoundManagerTest, SwitchingMusicFadesTheOldTrackOutOverHalfASecondBeforeTheNewOneStarts) {
    auto& service = ManualService({"bgm_main", "win"});
    service.PlayBgm("bgm_main");
    const auto& a = service.BgmChannels()[0];
    const auto& b = service.BgmChannels()[1];
    EXPECT_TRUE(Source(a).isPlaying());
    EXPECT_TRUE(service.BgmLooping());
    Frames(1);
    Update(service, 0.125f);

    service.PlayBgm("win");
    // The name changes with the call, long before the new track is heard.
    EXPECT_EQ(service.BgmName(), "win");
    std::vector<float> oldDb;
    std::vector<bool> newPlaying;
    for (int i = 0; i < 5; ++i) {
        Update(service, 0.125f);  // -160 dB/s: -20 dB a step
        // A stopped source records -999, a value no fade gives, so that the list keeps one entry
        // per update.
        oldDb.push_back(Source(a).isPlaying() ? Db(a) : -999.0f);
        newPlaying.push_back(Source(b).isPlaying());
    }
    ASSERT_EQ(oldDb.size(), 5u);
    EXPECT_NEAR(oldDb[0], -20, 1e-3);
    EXPECT_NEAR(oldDb[1], -40, 1e-3);
    EXPECT_NEAR(oldDb[2], -60, 1e-3);
    EXPECT_EQ(oldDb[3], -999.0f);  // reached -80 dB: stopped
    EXPECT_EQ(newPlaying, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_NEAR(Db(b), 0.0f, 1e-5f);  // at full volume, no fade-in
    EXPECT_FALSE(a.Busy());
    EXPECT_EQ(service.Clips()->Load("bgm_main")->referenceCount, 0);
}

// The new track waits for the fade-out less the overlap, and starts in the update after that wait
// is used up. With a fade of 0.5 s, an overlap of 0.25 waits 0.25 s, two updates, and starts in
// the third; -0.25 waits 0.75 s, six updates, and starts in the seventh. An overlap as long as the
// fade or longer leaves no wait, so the track starts within the call.
TEST_F(SoundManagerTest, OverlapStartsTheNewTrackEarlierOrLeavesAGap) {
    struct Case {
        float overlap;
        int startUpdate;  // 0: within the call
    };
    for (const auto& c : {Case{0.5f, 0}, Case{2.0f, 0}, Case{0.25f, 3}, Case{-0.25f, 7}}) {
        SCOPED_TRACE(c.overlap);
        auto& service = ManualService({"bgm_main", "win"});
        service.PlayBgm("bgm_main");
        Frames(1);
        Update(service, 0.125f);
        service.PlayBgm("win", 0, true, 0.5f, 0, c.overlap);
        const auto& b = service.BgmChannels()[1];
        // -1 stands for not started, and would be left over if ten updates passed without a start.
        int started = Source(b).isPlaying() ? 0 : -1;
        for (int i = 1; i <= 10 && started < 0; ++i) {
            Update(service, 0.125f);
            if (Source(b).isPlaying()) started = i;
        }
        EXPECT_EQ(started, c.startUpdate);
        world().DestroyImmediate(service.gameObject());
    }
}

TEST_F(SoundManagerTest, PlayingTheCurrentTrackAgainDoesNothing) {
    auto& service = ManualService({"bgm_main"});
    service.PlayBgm("bgm_main");
    Frames(3);
    Update(service, 0.05f);
    const float time = Source(service.BgmChannels()[0]).time();
    service.PlayBgm("bgm_main");
    // A zero step lets the service act on anything the second call might have set up, without
    // moving a fade. No frame passes either, so the playback time must be exactly the same.
    Update(service, 0.0f);
    EXPECT_EQ(Source(service.BgmChannels()[0]).time(), time);
    EXPECT_FALSE(service.BgmChannels()[1].Busy());
    EXPECT_EQ(service.BgmChannels()[0].FadeSpeed(), 0.0f);
}

// A reservation holds the second music channel paused until the current track ends by itself. A
// looping track does not end, so the reserved one keeps waiting.
TEST_F(SoundManagerTest, AReservedTrackWaitsForALoopingTrackAndFollowsAFinishedOne) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "not looping");
        auto& service = Service();
        Preload(service, {"shot", "bgm_main"});
        service.PlayBgm("shot", 0, loop);
        service.ReserveBgm("bgm_main");
        const auto& a = service.BgmChannels()[0];
        const auto& b = service.BgmChannels()[1];
        EXPECT_TRUE(b.Paused());
        if (loop) {
            // One second is five lengths of the 0.2 s clip, so the loop has come round several
            // times without letting the reserved track in.
            Frames(FramesFor(1.0));
            EXPECT_TRUE(Source(a).isPlaying());
            EXPECT_FALSE(Source(b).isPlaying());
        } else {
            FramesUntil([&] { return !a.Busy(); }, FramesFor(1.0));
            EXPECT_FALSE(Source(b).isPlaying());  // released in that update, starts at the next
            Frames(1);
            EXPECT_TRUE(Source(b).isPlaying());
            // The first track was played without looping, so this is the reserved track's own
            // setting, on by default.
            EXPECT_TRUE(service.BgmLooping());
        }
        world().DestroyImmediate(service.gameObject());
    }
}

// A track that is only fading out after a stop is no longer current, so the new one does not wait
// for it: it cuts it off and takes over its channel.
TEST_F(SoundManagerTest, StopThenPlayPutsTheNewTrackAtOnceOnTheChannelThatWasFading) {
    auto& service = ManualService({"bgm_main", "win"});
    service.PlayBgm("bgm_main");
    Frames(1);
    Update(service, 0.1f);
    service.StopBgm();
    EXPECT_EQ(service.BgmName(), std::nullopt);
    service.PlayBgm("win");
    const auto& channel = service.BgmChannels()[0];
    EXPECT_EQ(channel.ClipName(), "win");
    EXPECT_TRUE(Source(channel).isPlaying());
    EXPECT_EQ(Source(channel).time(), 0.0f);
    // What was left of the old fade must not pass to the new track, or it would fade out as well.
    EXPECT_EQ(channel.FadeSpeed(), 0.0f);
    EXPECT_FALSE(service.BgmChannels()[1].Busy());
    EXPECT_EQ(service.Clips()->Load("bgm_main")->referenceCount, 0);
}

// The fade starts at -80 dB and has 70 dB to climb to the base of -10 in 1 s. After 0.5 s it
// stands at -80 + 35 = -45.
TEST_F(SoundManagerTest, AFadeInRisesFromSilenceToTheBaseVolumeAndStopsThere) {
    auto& service = ManualService({"bgm_main"});
    service.PlayBgm("bgm_main", -10, true, 0.5f, 1.0f);
    const auto& channel = service.BgmChannels()[0];
    EXPECT_NEAR(Db(channel), -80.0f, 1e-3f);
    Frames(1);
    Update(service, 0.5f);
    EXPECT_NEAR(Db(channel), -45.0f, 1e-3f);
    // These four steps bring the total to 2.5 s, far beyond the fade's 1 s, so a fade that did not
    // stop at the base would show as a louder track.
    for (int i = 0; i < 4; ++i) Update(service, 0.5f);
    EXPECT_NEAR(Db(channel), -10.0f, 1e-3f);
}

// A stop only marks the channel, even with no fade length, and the next update ends the sound.
// Code that asks right after the call still finds it playing.
TEST_F(SoundManagerTest, AFadeOutOfNoLengthStopsAtTheNextUpdateEvenWithAZeroStep) {
    auto& service = ManualService({"bgm_main", "explosion"});
    service.PlayBgm("bgm_main");
    service.PlaySe("explosion");
    Frames(1);
    Update(service, 0.02f);
    service.StopBgm(0);
    service.StopSe("explosion", 0);
    EXPECT_TRUE(service.BgmPlaying());
    Update(service, 0.0f);
    EXPECT_FALSE(service.BgmPlaying());
    EXPECT_FALSE(service.SePlaying("explosion"));
}

// The second explosion is played with stopSame off, so two channels carry the name. A 0.5 s fade
// falls 160 dB/s, so 0.25 s takes both to -40 dB and another 0.25 s to -80, where they stop.
TEST_F(SoundManagerTest, StopSeFadesOutEveryChannelOfTheName) {
    auto& service = ManualService({"explosion", "hit"});
    service.PlaySe("explosion");
    service.PlaySe("explosion", 0, false, false);
    service.PlaySe("hit");
    Frames(1);
    service.StopSe("explosion", 0.5f);
    Update(service, 0.25f);
    EXPECT_NEAR(Db(service.SeChannels()[0]), -40.0f, 1e-3f);
    EXPECT_NEAR(Db(service.SeChannels()[1]), -40.0f, 1e-3f);
    EXPECT_NEAR(Db(service.SeChannels()[2]), 0.0f, 1e-5f);
    EXPECT_TRUE(service.SePlaying("explosion"));  // still fading
    Update(service, 0.25f);
    EXPECT_FALSE(service.SePlaying("explosion"));
    EXPECT_TRUE(service.SePlaying("hit"));
}

// The calls that stop groups of effects act within the call, unlike a fade-out, so the effects are
// checked with no update between.
TEST_F(SoundManagerTest, StoppingAllLoopsAllEffectsAndEverything) {
    auto& service = ManualService({"bgm_main", "explosion", "hit"});
    auto start = [&] {
        service.PlayBgm("bgm_main");
        service.PlaySe("explosion", 0, true);
        service.PlaySe("hit");
    };
    start();
    service.StopAllLoopSe();
    EXPECT_FALSE(service.SePlaying("explosion"));
    EXPECT_TRUE(service.SePlaying("hit"));
    // Starts again whatever the last stop ended; the music is still the current track, so asking
    // for it again changes nothing.
    start();
    service.StopAllSe();
    EXPECT_FALSE(service.SePlaying("hit"));
    EXPECT_TRUE(service.BgmPlaying());
    start();
    service.StopAll(true);
    EXPECT_FALSE(service.SePlaying("hit"));
    // The music, unlike the effects, ends in an update, and a zero step is enough.
    Update(service, 0.0f);
    EXPECT_FALSE(service.BgmPlaying());
}

TEST_F(SoundManagerTest, AClipThatFailsWhileRequestedEndsTheRequestAndIsRefusedAfterwards) {
    auto& service = Service();
    service.PlaySe("missing");
    EXPECT_TRUE(service.SeChannels()[0].Busy());
    FramesUntilLoaded([&] { return !service.IsClipLoading("missing"); });
    // Gives the service one more frame to notice the failed clip and let go of the channel that
    // was held for it.
    Frames(1);
    EXPECT_FALSE(service.SeChannels()[0].Busy());
    service.PlaySe("missing");
    EXPECT_FALSE(service.SeChannels()[1].Busy());
    // The second request must not try the load again: one exception in the log stands for both
    // plays.
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 1u);
}

// A switch made while a reservation waits replaces it; left to wait, the held channel
// would never start and a stop would leave the playing track going.
TEST_F(SoundManagerTest, ASwitchWhileATrackIsReservedReplacesTheReservation) {
    auto& service = ManualService({"bgm_main", "shot", "win", "fail"});
    service.PlayBgm("bgm_main");
    service.ReserveBgm("win");
    // Both music channels are taken here, one by the playing track and one by the reservation. The
    // stop must clear both, or the reserved track would follow the one that was stopped.
    service.StopBgm(0);
    Update(service, 0.02f);
    EXPECT_FALSE(service.BgmPlaying());
    EXPECT_FALSE(service.BgmChannels()[0].Busy());
    EXPECT_FALSE(service.BgmChannels()[1].Busy());

    service.PlayBgm("shot", 0, false);
    service.ReserveBgm("win");
    service.ReserveBgm("fail");  // the later reservation wins
    // The name is that of the latest request, though shot is still the one playing. The replaced
    // reservation has given its clip back.
    EXPECT_EQ(service.BgmName(), "fail");
    EXPECT_EQ(service.Clips()->Load("win")->referenceCount, 0);
    // Frames play the 0.2 s shot to its end, and the update inside the condition lets the service
    // see that and start the reserved track.
    FramesUntil(
        [&] {
            Update(service, 1.0f / 60);
            return service.BgmPlaying() && service.BgmName() == "fail" && service.BgmLooping();
        },
        FramesFor(1.0));
}

// The source may end before any update has seen it play: the channel must still free.
TEST_F(SoundManagerTest, AnEffectEndingBetweenTwoUpdatesFreesItsChannel) {
    auto& service = ManualService({"tap"});
    service.PlaySe("tap");  // 0.07 s
    Frames(6);              // 0.1 s of playback before the next update
    // This is the first update since the play, and the 0.07 s clip is already over. It must be
    // taken as finished, not as still waiting to start, or the channel and the clip's reference
    // would be held for good.
    Update(service, 0.1f);
    EXPECT_FALSE(service.SeChannels()[0].Busy());
    EXPECT_FALSE(service.SePlaying("tap"));
    EXPECT_EQ(service.Clips()->Load("tap")->referenceCount, 0);
}

// The clips are loaded while the service is still active, so each play tries to start at once
// instead of waiting for a load. The refused start must give back both the channel and the clip's
// reference.
TEST_F(SoundManagerTest, PlaysAskedForWhileTheServiceIsInactiveEndAtOnceAndLeaveTheChannelsFree) {
    // An inactive object's sources refuse to start, so the request ends within itself.
    auto& service = ManualService({"hit", "bgm_main"});
    service.gameObject().SetActive(false);
    service.PlaySe("hit");
    service.PlayBgm("bgm_main", 0, true, 0);
    for (const auto& channel : service.SeChannels()) EXPECT_FALSE(channel.Busy());
    EXPECT_FALSE(service.BgmPlaying());
    EXPECT_EQ(service.Clips()->Load("hit")->referenceCount, 0);

    // Once active again the same effect starts on the first channel, which shows that the refused
    // play left nothing behind.
    service.gameObject().SetActive(true);
    service.PlaySe("hit");
    EXPECT_TRUE(Source(service.SeChannels()[0]).isPlaying());
}
