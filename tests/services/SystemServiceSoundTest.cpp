/*
 * Checks that the sound switch of the service and the mute state of the SoundManager stay
 * opposite, and that the switch reaches the stored record. A test makes the service through the
 * fixture, attaches a SoundManager where it needs one, and only then calls ManualStart, because
 * the switch throws before the start. Results are read from the SoundManager itself and by parsing
 * the stored text back, so a change held only in memory would fail.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SystemServiceFixture.h"
#include "services/SaveData.h"
#include "sound/SoundManager.h"

namespace {

using Testing::SystemServiceFixture;
using Vortil::HyperCasual::SaveData;

class SystemServiceSoundTest : public SystemServiceFixture {
protected:
    // The service with the scene's sound service beside it.
    SystemService& MakeServiceWithSound() {
        // The sound manager is attached after the service is made but before the caller starts it,
        // so ManualStart can already apply the stored switch to it.
        SystemService& s = MakeService();
        sound = &Create("Sound").AddComponent<Vortil::SoundManager>();
        s.soundManager = sound;
        return s;
    }
    Vortil::SoundManager* sound = nullptr;
};

}  // namespace

TEST_F(SystemServiceSoundTest, TheSoundSwitchIsSavedAndMutesTheSoundServiceBothWays) {
    SystemService& s = MakeServiceWithSound();
    s.ManualStart();
    EXPECT_TRUE(s.SoundEnabled());
    EXPECT_FALSE(sound->Muted());
    // The repeated false shows that setting the value already held changes nothing.
    for (bool on : {false, false, true, false, true}) {
        SCOPED_TRACE(on);
        s.SetEnableSound(on);
        EXPECT_EQ(s.SoundEnabled(), on);
        EXPECT_EQ(sound->Muted(), !on);
        EXPECT_EQ(SaveData::FromJson(Stored()).soundEnabled, on);
    }
    // The other switch is its own: sound does not move vibration.
    EXPECT_TRUE(SaveData::FromJson(Stored()).vibrationEnabled);
}

TEST_F(SystemServiceSoundTest, StartUpAppliesTheStoredSwitchToTheSoundService) {
    struct Case {
        const char* stored;  // empty: a first start
        bool sceneMuted;     // the sound service's state before the start
        bool muted;
    };
    for (const Case& c :
         {Case{"", false, false}, Case{"", true, false},
          Case{"{\"soundEnabled\":false,\"testGroupAssigned\":true}", false, true},
          Case{"{\"soundEnabled\":true,\"testGroupAssigned\":true}", true, false}}) {
        SCOPED_TRACE(std::string(c.stored) + (c.sceneMuted ? " muted" : " unmuted"));
        // The start in the round before left a record behind, which would turn a first start into
        // a later one.
        Engine::PlayerPrefs::DeleteAll();
        if (*c.stored) Store(c.stored);
        SystemService& s = MakeServiceWithSound();
        sound->SetMuted(c.sceneMuted);
        s.ManualStart();
        // The record wins over the scene: a manager muted beforehand ends up unmuted when the
        // switch is on.
        EXPECT_EQ(sound->Muted(), c.muted);
        EXPECT_EQ(s.SoundEnabled(), !c.muted);
        Engine::DestroyImmediate(s.gameObject());
        Engine::DestroyImmediate(sound->gameObject());
    }
}

TEST_F(SystemServiceSoundTest, TheSwitchNeedsAStartedServiceAndWithoutASoundServiceIsStillSaved) {
    SystemService& s = MakeService();
    EXPECT_THROW(s.SetEnableSound(false), std::logic_error);
    EXPECT_THROW((void)s.SoundEnabled(), std::logic_error);

    s.ManualStart();
    s.SetEnableSound(false);
    EXPECT_FALSE(SaveData::FromJson(Stored()).soundEnabled);
    EXPECT_TRUE(log().Contains(Engine::LogType::Warning, "no sound service"));
}
