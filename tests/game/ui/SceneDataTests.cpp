// The UI's and the music's scene data: a scene that leaves out a reference they cannot work
// without stops the start with a message naming the component, its object and the field, and
// the failed start loses nothing already stored.
#include "UiTestSupport.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <ostream>
#include <string>

namespace murk::testing {
namespace {

// Each case takes one entry out of a working scene and gives the whole text of the error expected
// for it.
struct MissingCase {
    const char* name;
    const char* pointer;  // what is taken out of tests/data/ui/ui.json
    const char* message;  // "{file}" stands for the broken file's path
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingReference : public UiTest, public ::testing::WithParamInterface<MissingCase> {};

// Start is not used here: the test loads its own damaged copy of the scene, and the fixture
// supplies the session, the temporary folder and the screen size.
TEST_P(MissingReference, StopsTheStartNamingWhatIsMissing) {
    const MissingCase& c = GetParam();
    nlohmann::json scene;
    std::ifstream(std::string(MURK_TEST_DATA) + "/ui/ui.json") >> scene;
    const nlohmann::json::json_pointer pointer(c.pointer);
    // Erasing is done from the container: by index when the parent is an array, which removes a
    // whole component, and by key when it is an object, which removes one field.
    nlohmann::json& parent = scene[pointer.parent_pointer()];
    if (parent.is_array())
        parent.erase(std::stoul(pointer.back()));
    else
        parent.erase(pointer.back());
    const std::string file = (folder.Path() / "broken.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadScene reads it.
    std::ofstream(file) << scene.dump();

    engine::Preferences::SetInt(AudioService::IsAudioMutedKey, 1);
    try {
        // Declared inside the try, so the half-loaded scene is destroyed before the handler runs
        // and the last check also covers its teardown.
        engine::Scene broken;
        engine::LoadScene(broken, file, UiCatalogue());
        ADD_FAILURE() << "the scene loaded";
    } catch (const std::exception& error) {
        std::string message = c.message;
        // 6 is the length of "{file}". Messages without the mark are compared as they are.
        if (const auto at = message.find("{file}"); at != std::string::npos) message.replace(at, 6, file);
        EXPECT_EQ(error.what(), message);
    }
    // The default of -1 tells a lost setting from one overwritten with 0.
    EXPECT_EQ(engine::Preferences::GetInt(AudioService::IsAudioMutedKey, -1), 1) << "the stored setting stays";
}

// Removing an array element moves the later ones down. In PanelTween, component 2 is erased and
// the panel that was component 3 takes its place, so the message names components/2 for the panel
// and not for the missing tween.
INSTANTIATE_TEST_SUITE_P(
    Fields, MissingReference,
    ::testing::Values(
        MissingCase{"AudioSource", "/objects/0/components/1/_audioSource",
                    "AudioService on \"Music\": _audioSource is not set in the scene"},
        MissingCase{"PlayButton", "/objects/1/children/1/components/1/_playButton",
                    "UIMenuController on \"Menu\": _playButton is not set in the scene"},
        MissingCase{"CreditsTween", "/objects/1/children/1/components/1/_creditsTween",
                    "UIMenuController on \"Menu\": _creditsTween is not set in the scene"},
        MissingCase{"Controls", "/objects/1/children/0/components/1/uiControls",
                    "InGameUIController on \"InGame\": uiControls is not set in the scene"},
        MissingCase{"ContinueClose", "/objects/1/children/0/children/2/components/3/closeButton",
                    "UIContinuePanel on \"ContinuePanel\": closeButton is not set in the scene"},
        MissingCase{"ExplainOkay", "/objects/1/children/0/children/1/components/3/okayButton",
                    "UIGenericPanel on \"ExplainPanel\": okayButton is not set in the scene"},
        MissingCase{"PanelTween", "/objects/1/children/0/children/1/components/2",
                    "{file}: /objects/1/children/0/children/1/components/2: UIGenericPanel on \"ExplainPanel\" needs "
                    "UITween on the same object, and the object has none"},
        MissingCase{"HintLabel", "/objects/1/children/0/children/3/components/1/leftText",
                    "UIControls on \"Controls\": leftText is not set in the scene"},
        MissingCase{"ButtonsTween", "/objects/1/children/1/children/3/components/1",
                    "UITweenAnimation on \"Buttons\": tween (or a UITween beside it) is not set in the scene"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
