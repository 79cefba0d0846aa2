/*
 * Checks how ad keys are found and what the ad wrapper does with them. Providers are registered by
 * name with a factory, and AdKeys::Instantiate builds the chosen one; the game's own provider
 * reads its SDK key from an environment variable or a settings file. The registry and the
 * environment belong to the whole process, so the fixture resets both around each test. The
 * wrapper tests build on that fixture and register a provider before the wrapper's first frame,
 * when it looks at the keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "services/AdKeys.h"
#include "services/AdKeysManual.h"
#include "services/AdKeysXXX.h"
#include "services/HiddenCommand.h"
#include "services/ScalabilityAdWrapper.h"
#include "support/WorldFixture.h"

using Vortil::AdKeys;
using Vortil::AdKeysManual;
using Vortil::AdKeysXXX;

namespace {

// Exactly the 86 characters that IsWellFormedSdkKey asks for, all of them letters.
const std::string GoodKey(86, 'a');
const char* NoSubclassError = "AdKeys の派生クラスが見当たりません。";

class AdKeysTest : public Testing::WorldFixture {
protected:
    // Clearing on the way in as well as on the way out keeps a variable set in the developer's
    // shell, or a provider registered elsewhere in the process, from deciding a test.
    AdKeysTest() {
        ::unsetenv(AdKeysXXX::EnvironmentVariable);
        AdKeys::ClearProviders();
    }
    ~AdKeysTest() override {
        ::unsetenv(AdKeysXXX::EnvironmentVariable);
        AdKeys::ClearProviders();
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // provider reads it.
    void WriteSettings(const std::string& text) {
        std::ofstream(dataDir() / AdKeysXXX::SettingsFileName) << text;
    }
};

// A provider of the test's own, told apart by its SDK key.
class NamedKeys : public AdKeys {
public:
    explicit NamedKeys(std::string name) : name_(std::move(name)) {}
    // Only the SDK key is overridden; the other getters stay with the base class.
    Key MaxSdkKey() const override { return name_; }

private:
    std::string name_;
};

TEST_F(AdKeysTest, WithoutASubclassInstantiateLogsOncePerCallAndAnswersNullKeys) {
    // The error count must equal the call number, 1 and then 2, so a message logged just once per
    // process would fail on the second round.
    for (int call = 1; call <= 2; ++call) {
        auto keys = AdKeys::Instantiate();
        ASSERT_NE(nullptr, keys);
        EXPECT_EQ(static_cast<std::size_t>(call), log().Count(Engine::LogType::Error));
        EXPECT_TRUE(log().Contains(Engine::LogType::Error, NoSubclassError));
        for (const auto& key :
             {keys->MaxSdkKey(), keys->MaxInterstitialAdUnitId(), keys->MaxRewardedAdUnitId(),
              keys->MaxBannerAdUnitId(), keys->TenjinApiKey(), keys->AdjustAppToken()})
            EXPECT_FALSE(key.has_value());
    }
}

TEST_F(AdKeysTest, TheFirstRegisteredProviderIsChosenAndReRegisteringKeepsItsPlace) {
    AdKeys::RegisterProvider("First", [] { return std::make_unique<NamedKeys>("first"); });
    AdKeys::RegisterProvider("Second", [] { return std::make_unique<NamedKeys>("second"); });
    EXPECT_EQ("first", AdKeys::Instantiate()->MaxSdkKey());
    // Registering a known name replaces its factory but not its position. Were the entry moved to
    // the end, "second" would be chosen here.
    AdKeys::RegisterProvider("First", [] { return std::make_unique<NamedKeys>("first again"); });
    EXPECT_EQ("first again", AdKeys::Instantiate()->MaxSdkKey());
    EXPECT_EQ(0u, log().Count(Engine::LogType::Error));

    EXPECT_THROW(AdKeys::RegisterProvider("", [] { return std::make_unique<AdKeys>(); }),
                 std::invalid_argument);
    // A null factory is refused at registration, before Instantiate could try to call it.
    EXPECT_THROW(AdKeys::RegisterProvider("Empty", nullptr), std::invalid_argument);
}

TEST_F(AdKeysTest, ManualKeysAreTheConstructorsAndLeaveTheAppTokenNull) {
    // The null is the fourth argument, the banner unit. The constructor call names no app token,
    // so that getter answers null too.
    AdKeysManual keys("sdk", "inter", "reward", std::nullopt, "tenjin");
    EXPECT_EQ("sdk", keys.MaxSdkKey());
    EXPECT_EQ("inter", keys.MaxInterstitialAdUnitId());
    EXPECT_EQ("reward", keys.MaxRewardedAdUnitId());
    EXPECT_FALSE(keys.MaxBannerAdUnitId().has_value());
    EXPECT_EQ("tenjin", keys.TenjinApiKey());
    EXPECT_FALSE(keys.AdjustAppToken().has_value());
}

TEST_F(AdKeysTest, TheGamesProviderRegistersItselfWithEmptyUnitsAndNoTenjinKey) {
    // The fixture has emptied the registry, so the provider has to be registered explicitly; the
    // cast below then proves which class was built.
    AdKeysXXX::Register();
    auto keys = AdKeys::Instantiate();
    ASSERT_NE(nullptr, dynamic_cast<AdKeysXXX*>(keys.get()));
    // Comparing with an optional fails when it is null, so these five answers must hold a value,
    // while the Tenjin key must hold none.
    EXPECT_EQ("", keys->MaxSdkKey());
    EXPECT_EQ("", keys->MaxInterstitialAdUnitId());
    EXPECT_EQ("", keys->MaxRewardedAdUnitId());
    EXPECT_EQ("", keys->MaxBannerAdUnitId());
    EXPECT_EQ("", keys->AdjustAppToken());
    EXPECT_FALSE(keys->TenjinApiKey().has_value());
    EXPECT_EQ(0u, log().Count(Engine::LogType::Error));
}

TEST_F(AdKeysTest, TheSdkKeyComesFromTheEnvironmentBeforeTheSettingsFile) {
    const std::string fileKey(86, 'F');
    WriteSettings(R"({"maxSdkKey": ")" + fileKey + R"("})");
    EXPECT_EQ(fileKey, AdKeysXXX().MaxSdkKey());
    ::setenv(AdKeysXXX::EnvironmentVariable, GoodKey.c_str(), 1);
    // The settings file is still in place with its different key, so this result shows the
    // environment winning and not merely being read.
    EXPECT_EQ(GoodKey, AdKeysXXX().MaxSdkKey());
    EXPECT_EQ(0u, log().Count(Engine::LogType::Error));
}

TEST_F(AdKeysTest, MalformedSdkKeySettingsReadAsEmptyAndAreReportedWithoutTheirValue) {
    struct Case {
        const char* what;
        std::string env;
        std::string file;  // settings file content; empty for no file
        const char* error;
    };
    // One character short of the required 86.
    const std::string shortKey(85, 'k');
    // 85 letters and the "+" make 86, so the length is right and the character alone causes the
    // refusal.
    const std::string badChar = std::string(85, 'k') + "+";
    const Case cases[] = {
        {"short key in the environment", shortKey, "", "not 86 letters"},
        {"bad character", badChar, "", "not 86 letters"},
        {"short key in the file", "", R"({"maxSdkKey": ")" + shortKey + R"("})", "not 86 letters"},
        {"file not JSON", "", "{maxSdkKey", "is not a JSON object"},
        {"key not a string", "", R"({"maxSdkKey": 5})", "maxSdkKey is not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        if (c.env.empty())
            ::unsetenv(AdKeysXXX::EnvironmentVariable);
        else
            ::setenv(AdKeysXXX::EnvironmentVariable, c.env.c_str(), 1);
        // Without this the file of an earlier case would still be there for a later one. Removing
        // a file that does not exist is not an error.
        std::filesystem::remove(dataDir() / AdKeysXXX::SettingsFileName);
        if (!c.file.empty()) WriteSettings(c.file);

        EXPECT_EQ("", AdKeysXXX().MaxSdkKey());
        EXPECT_TRUE(log().Contains(Engine::LogType::Error, c.error));
        // Both the short key and the one with the bad character contain these 85 letters, so one
        // search finds either of them if it leaks into the log.
        EXPECT_FALSE(log().Contains(std::string(85, 'k')));
    }
}

TEST_F(AdKeysTest, KeyFormIsEightySixLettersDigitsUnderscoresAndHyphens) {
    // The 11 characters of the prefix and 75 letters make 86, with every permitted kind of
    // character present.
    const std::string mixed = "abcXYZ019_-" + std::string(75, 'q');
    EXPECT_TRUE(AdKeysXXX::IsWellFormedSdkKey(mixed));
    EXPECT_FALSE(AdKeysXXX::IsWellFormedSdkKey(mixed + "q"));
    EXPECT_FALSE(AdKeysXXX::IsWellFormedSdkKey(""));
    EXPECT_FALSE(AdKeysXXX::IsWellFormedSdkKey(std::string(85, 'q') + " "));
    // The two bytes of the UTF-8 letter bring the string to 86 bytes, so it is refused for its
    // characters and not for its length.
    EXPECT_FALSE(AdKeysXXX::IsWellFormedSdkKey(std::string(84, 'q') + "\xc3\xa9"));
}

class ScalabilityAdWrapperTest : public AdKeysTest {
protected:
    // The command must be assigned before the frame runs, because Start is where the wrapper acts
    // on it. Null is accepted for a scene without a tap code.
    Vortil::ScalabilityAdWrapper& MakeWrapper(Vortil::HiddenCommand* command) {
        auto& wrapper = Create("Wrapper").AddComponent<Vortil::ScalabilityAdWrapper>();
        wrapper.hiddenCommand = command;
        Frames(1);  // Start
        return wrapper;
    }
};

TEST_F(ScalabilityAdWrapperTest, WithoutAnSdkKeyInitialisationIsSkippedAndTheTapCodeSilenced) {
    AdKeysXXX::Register();
    auto& command = Create("Command").AddComponent<Vortil::HiddenCommand>();
    int matches = 0;
    command.onMatch = [&] { ++matches; };

    auto& wrapper = MakeWrapper(&command);
    // Both flags read as complete although nothing was initialised: skipping counts as finished.
    EXPECT_TRUE(wrapper.MaxSdkInitComplete());
    EXPECT_TRUE(wrapper.BannerInitComplete());
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "No MaxSDK Key. Iniialization Skipped."));
    // The wrapper puts another callback in place of the counting one instead of clearing it, so
    // calling it stays valid and leaves the count at 0.
    ASSERT_TRUE(command.onMatch);
    command.onMatch();
    EXPECT_EQ(0, matches);
}

TEST_F(ScalabilityAdWrapperTest, WithAnSdkKeyAndABannerUnitInitialisationIsLeftToTheMediation) {
    AdKeys::RegisterProvider("Keys", [] {
        return std::make_unique<AdKeysManual>(GoodKey, "", "", "banner-unit", std::nullopt);
    });
    auto& wrapper = MakeWrapper(nullptr);
    // With a key the flags wait for the mediation to report back, which does not happen within
    // this one frame.
    EXPECT_FALSE(wrapper.MaxSdkInitComplete());
    EXPECT_FALSE(wrapper.BannerInitComplete());
    EXPECT_FALSE(log().Contains("No MaxSDK Key"));
}

}  // namespace
