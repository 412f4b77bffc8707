// The music: which clip plays at which volume, the mute switch that only silences, and the
// stored setting read at creation and written at destruction.
#include "game/ui/UiTestSupport.h"

#include <optional>
#include <ostream>
#include <string>

namespace murk::testing {
namespace {

constexpr const char* AudioButton = "Canvas/Menu/Buttons/AudioButton";
// A child of the button that is active exactly while the audio is muted.
constexpr const char* AudioOff = "Canvas/Menu/Buttons/AudioButton/AudioOff";

// An empty stored value means the key is never written, as on a first start.
struct StoredCase {
    const char* name;
    std::optional<int> stored;
    bool muted;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }


class StoredMute : public UiTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredMute, OnlyOneMeansMutedFromTheMenusFirstMusicOn) {
    const StoredCase& c = GetParam();
    // Has to come before Start, because the service reads the setting when it is created.
    if (c.stored) engine::Preferences::SetInt(AudioService::IsAudioMutedKey, *c.stored);
    Start();
    EXPECT_EQ(audio->IsAudioActive(), !c.muted);
    EXPECT_EQ(Find(AudioOff)->ActiveSelf(), c.muted);
    // The clip is chosen and playing even when muted; only the volume differs.
    EXPECT_EQ(source->Clip(), audio->_startScreenClip);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Volume(), c.muted ? 0.0f : audio->_volumeInStartScreen);
}

// 2 and -1 would count as muted if any non-zero value did; here they leave the music on.
INSTANTIATE_TEST_SUITE_P(Values, StoredMute,
                         ::testing::Values(StoredCase{"Missing", std::nullopt, false}, StoredCase{"Zero", 0, false},
                                           StoredCase{"One", 1, true}, StoredCase{"Two", 2, false},
                                           StoredCase{"Negative", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, AudioButtonSwitchesAndTheSettingIsStoredAtDestructionForTheNextStart) {
    Start();
    Click(AudioButton);
    EXPECT_FALSE(audio->IsAudioActive());
    EXPECT_TRUE(Find(AudioOff)->ActiveSelf());
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
    EXPECT_TRUE(source->IsPlaying()) << "muting only silences";
    EXPECT_FALSE(engine::Preferences::HasKey(AudioService::IsAudioMutedKey)) << "stored at destruction only";
    Click(AudioButton);
    EXPECT_TRUE(audio->IsAudioActive());
    EXPECT_FALSE(Find(AudioOff)->ActiveSelf());
    EXPECT_FLOAT_EQ(source->Volume(), audio->_volumeInStartScreen);
    // The third click leaves the audio muted, so the value to be stored is 1.
    Click(AudioButton);

    CloseScene();  // a normal shutdown: the service is destroyed, the store writes itself out
    // The fallback of -1 is neither stored value, so a missing key cannot pass for a setting.
    EXPECT_EQ(engine::Preferences::GetInt(AudioService::IsAudioMutedKey, -1), 1);
    // Closing and reopening the store on the same folder makes the next start read what was
    // written to disk, not values still in memory.
    engine::Preferences::Close();
    engine::Preferences::Open(folder.Path());

    Start();
    EXPECT_FALSE(audio->IsAudioActive());
    EXPECT_TRUE(Find(AudioOff)->ActiveSelf());
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
    Click(AudioButton);
    CloseScene();
    // Unmuting is stored as an explicit 0; the key is not removed.
    EXPECT_EQ(engine::Preferences::GetInt(AudioService::IsAudioMutedKey, -1), 0);
}

// A game's audio steps: M mute, U unmute, G game music, L low volume, N normal volume,
// S menu music; the expected volume after the last step (-1 for the designer's volumes by name).
struct VolumeCase {
    const char* name;
    const char* steps;
    char expected;  // '0' silent, or the step letter whose volume is heard
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }


class Volumes : public UiTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(Volumes, MutedIsSilentAndUnmutingRestoresTheVolumeOfTheMoment) {
    const VolumeCase& c = GetParam();
    // Without initialization no menu music has set a volume yet, so the steps alone decide it. The
    // case "U" relies on this: it is unmuted and still silent.
    Start(/*initialize=*/false);
    // Walks to the terminating zero; a letter without a case would be skipped silently.
    for (const char* step = c.steps; *step; ++step) {
        switch (*step) {
            case 'M': audio->SetAudioActivation(false); break;
            case 'U': audio->SetAudioActivation(true); break;
            case 'G': audio->PlayGameStartedClip(); break;
            case 'L': audio->SetLowVolumeInGame(); break;
            case 'N': audio->ResetNormalVolumeInGame(); break;
            case 'S': audio->PlayStartScreenClip(); break;
        }
    }
    // The expected volumes are read from the service, so retuning them does not break the test. G
    // and N share the normal volume, and '0' falls through to silence.
    const float expected = c.expected == 'G' || c.expected == 'N' ? audio->_normalVolumeInGame
                           : c.expected == 'L'                    ? audio->_lowVolumeInGame
                           : c.expected == 'S'                    ? audio->_volumeInStartScreen
                                                                  : 0.0f;
    EXPECT_FLOAT_EQ(source->Volume(), expected);
}

// In "GLMNU" the low volume is in force at the mute, N changes the remembered volume while nothing
// is heard, and U brings back the normal one. "GLMU" lacks that step and returns to low. A mute
// must therefore keep tracking volume changes, not save the volume it found.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Volumes,
    ::testing::Values(VolumeCase{"UnmuteBeforeAnyMusic", "U", '0'},
                      VolumeCase{"MutedInMenuThenGame", "SMG", '0'},
                      VolumeCase{"MutedInMenuThenGameThenUnmuted", "SMGU", 'G'},
                      VolumeCase{"LowAfterDeath", "GL", 'L'},
                      VolumeCase{"MutedAtDeathThenContinue", "GLMN", '0'},
                      VolumeCase{"MutedAtDeathContinueThenUnmuted", "GLMNU", 'N'},
                      VolumeCase{"UnmutedWhileLow", "GLMU", 'L'},
                      VolumeCase{"BackToMenu", "GLS", 'S'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, EachMusicStartsItsClipFromTheStartAndVolumeStepsKeepIt) {
    Start(/*initialize=*/false);
    audio->PlayGameStartedClip();
    EXPECT_EQ(source->Clip(), audio->_gameStartedClip);
    // Lowering and restoring the volume must leave the clip alone; only the two Play calls change
    // it.
    audio->SetLowVolumeInGame();
    audio->ResetNormalVolumeInGame();
    EXPECT_EQ(source->Clip(), audio->_gameStartedClip);
    audio->PlayStartScreenClip();
    EXPECT_EQ(source->Clip(), audio->_startScreenClip);
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
}  // namespace murk::testing
