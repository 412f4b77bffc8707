// The controls hint: which half says "JUMP", which shows the turn arrow, and whether it shows.
#include "UiTestSupport.h"

#include "engine/ui/Image.h"
#include "game/ui/UIControls.h"

#include <ostream>
#include <string>

namespace murk::testing {
namespace {

struct ControlsCase {
    const char* name;
    const char* operations;  // S show, H hide, L jump on left, R jump on right, in order
    const char* leftText;
    const char* rightText;
    // Decides both sprites at once: the side without the jump shows the arrow that points to its
    // own side.
    bool jumpOnLeft;  // else on the right
    bool shown;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. It makes failures show the case's name instead of raw bytes.
void PrintTo(const ControlsCase& c, std::ostream* os) { *os << c.name; }


class ControlsHint : public UiTest, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(ControlsHint, FollowsItsOperationsInOrder) {
    const ControlsCase& c = GetParam();
    Start();
    IOnScreenControlDisplay& display = inGame->OnScreenControls();
    // The expected sprites are taken from the component's own fields, so the test checks which one
    // is used and not what the artwork is.
    const UIControls& controls = *Find("Canvas/InGame/Controls")->GetComponent<UIControls>();
    // Runs to the end of the string, one call per letter. For "SRLH" the hint is shown, jump goes
    // right, then left, and the hint is hidden, which leaves JUMP and RIGHT as texts on an
    // inactive object. A letter outside the four is skipped silently, so a typing error in a case
    // does not fail by itself.
    for (const char* op = c.operations; *op; ++op) {
        switch (*op) {
            case 'S': display.Show(); break;
            case 'H': display.Hide(); break;
            case 'L': display.SetJumpOnLeft(); break;
            case 'R': display.SetJumpOnRight(); break;
        }
    }
    // Looked up after the operations, when the hint may be hidden, so these lookups count on Find
    // reaching inactive objects as well.
    const engine::Image& left = *Find("Canvas/InGame/Controls/LeftImage")->GetComponent<engine::Image>();
    const engine::Image& right = *Find("Canvas/InGame/Controls/RightImage")->GetComponent<engine::Image>();
    EXPECT_EQ(TextAt("Canvas/InGame/Controls/LeftText").GetText(), c.leftText);
    EXPECT_EQ(TextAt("Canvas/InGame/Controls/RightText").GetText(), c.rightText);
    EXPECT_EQ(left.GetSprite(), c.jumpOnLeft ? controls.jumpSprite : controls.leftArrowSprite);
    EXPECT_EQ(right.GetSprite(), c.jumpOnLeft ? controls.rightArrowSprite : controls.jumpSprite);
    // Checked apart from the layout, because texts and sprites must be right even while the hint
    // is hidden.
    EXPECT_EQ(Find("Canvas/InGame/Controls")->ActiveSelf(), c.shown);
}

// The third field is the left text and the fourth the right one, so they must agree with the jump
// flag: JUMP comes first exactly when the flag is true. "HLS" sets the layout before showing, and
// "SSRHH" repeats Show and Hide to prove that a second call changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ControlsHint,
    ::testing::Values(ControlsCase{"PlayStarts", "SR", "LEFT", "JUMP", false, true},
                      ControlsCase{"RightTwice", "SRR", "LEFT", "JUMP", false, true},
                      ControlsCase{"TurnsLeft", "SRL", "JUMP", "RIGHT", true, true},
                      ControlsCase{"LeftThenRight", "SLR", "LEFT", "JUMP", false, true},
                      ControlsCase{"DiesAfterTurning", "SRLH", "JUMP", "RIGHT", true, false},
                      ControlsCase{"LayoutSetWhileHiddenShowsLater", "HLS", "JUMP", "RIGHT", true, true},
                      ControlsCase{"ShowOnShownAndHideOnHidden", "SSRHH", "LEFT", "JUMP", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
