// The engine's own component types in the catalogue, with their designer fields. The field
// lists live here rather than in each component's header so that physics, rendering, UI and
// audio stay free of scene-data concerns; the names are the public members' names.
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/core/Curve.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine {

// The animator's checks catch what would otherwise only show as a picture that never changes:
// a misspelt state or condition kind, a state that never advances, two states of one name.
template <>
struct FieldDescription<AnimatorState> {
    // Each entry ties a key to a pointer to member, which carries the owner and the value type, so
    // the same Add takes the name, the frame list, the number and the flag alike. The key is a
    // plain string: the compiler checks the member but not the spelling.
    static void Describe(FieldList<AnimatorState>& f) {
        f.Add("name", &AnimatorState::name);
        f.Add("frames", &AnimatorState::frames);
        f.Add("fps", &AnimatorState::fps);
        f.Add("loop", &AnimatorState::loop);
    }
    // Looks at one state by itself, with its fields already filled in. Whether its name clashes
    // with another state's can only be told from the whole list, so that test is in the animator's
    // own Check below.
    static void Check(const AnimatorState& state, FieldReader& reader) {
        if (state.name.empty()) reader.Fail("a state needs its \"name\"");
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // rates: NaN > 0 is false, while NaN <= 0 would be false too and let it through.
        if (!(state.fps > 0.0f)) {
            // A named local, so the step is still in place when Fail runs and ends with the block;
            // an unnamed temporary would be gone before the next statement.
            FieldReader::Step step(reader, "fps");
            reader.Fail(fmt::format("expected a positive number of frames per second, found {}", state.fps));
        }
    }
};

template <>
struct FieldDescription<AnimatorCondition> {
    static void Describe(FieldList<AnimatorCondition>& f) {
        f.Add("param", &AnimatorCondition::param);
        f.Add("kind", &AnimatorCondition::kind);
        f.Add("value", &AnimatorCondition::value);
    }
    // The value is not tested for either kind; only the parameter's name and the kind are.
    static void Check(const AnimatorCondition& condition, FieldReader& reader) {
        if (condition.param.empty()) reader.Fail("a condition needs its \"param\"");
        // The match is exact and case-sensitive, so "Bool" and an empty kind both fail. A new kind
        // has to be added to this test and to the list in the message.
        if (condition.kind != "bool" && condition.kind != "trigger") {
            FieldReader::Step step(reader, "kind");
            reader.Fail(fmt::format("unknown condition kind \"{}\" (its kinds: bool, trigger)", condition.kind));
        }
    }
};

template <>
struct FieldDescription<AnimatorTransition> {
    static void Describe(FieldList<AnimatorTransition>& f) {
        f.Add("from", &AnimatorTransition::from);
        f.Add("to", &AnimatorTransition::to);
        f.Add("conditions", &AnimatorTransition::conditions);
        f.Add("afterEnd", &AnimatorTransition::afterEnd);
    }
    // Only an empty target is caught here. An empty "from" is left to the animator's Check, where
    // it fails as an unknown state unless some state has an empty name.
    static void Check(const AnimatorTransition& transition, FieldReader& reader) {
        if (transition.to.empty()) reader.Fail("a transition needs its \"to\"");
    }
};

// State names are checked once the whole animator is read: a transition may name a state listed
// after it.
template <>
struct FieldDescription<Animator> {
    // This specialization has no Describe: the animator's own fields are listed where it is
    // registered below, and only the checks across states and transitions live here.
    static void Check(const Animator& animator, FieldReader& reader) {
        std::string names;
        // Joins the names for the failure message: states Idle and Run give "Idle, Run". The
        // separator is skipped while the string is still empty, so none leads the list.
        for (const AnimatorState& state : animator.states) names += (names.empty() ? "" : ", ") + state.name;
        auto has = [&animator](const std::string& name) {
            for (const AnimatorState& state : animator.states)
                if (state.name == name) return true;
            return false;
        };
        // Adds no step itself, so the caller must open the steps to the offending field first.
        auto failUnknown = [&](const std::string& name) {
            reader.Fail(fmt::format("no state \"{}\" in this animator (its states: {})", name, names));
        };

        for (std::size_t i = 0; i < animator.states.size(); ++i) {
            // Comparing only with earlier states meets each pair once and places the failure at
            // the later one. With Idle, Run, Idle, i = 2 matches j = 0, so the failure is at
            // states, 2, name and says "it is state 0 too"; indices count from zero.
            for (std::size_t j = 0; j < i; ++j) {
                if (animator.states[j].name != animator.states[i].name) continue;
                FieldReader::Step states(reader, "states");
                FieldReader::Step index(reader, i);
                FieldReader::Step name(reader, "name");
                reader.Fail(fmt::format("a second state named \"{}\" (it is state {} too)", animator.states[i].name, j));
            }
        }
        for (std::size_t i = 0; i < animator.transitions.size(); ++i) {
            const AnimatorTransition& transition = animator.transitions[i];
            // These two steps cover both tests below, while "from" and "to" each get a step in
            // their own block, so the first has ended before the second opens.
            FieldReader::Step transitions(reader, "transitions");
            FieldReader::Step index(reader, i);
            // "Any" is accepted as a source without being a state. It has no such meaning as a
            // target: a transition to "Any" fails unless a state bears that name.
            if (transition.from != "Any" && !has(transition.from)) {
                FieldReader::Step from(reader, "from");
                failUnknown(transition.from);
            }
            if (!has(transition.to)) {
                FieldReader::Step to(reader, "to");
                failUnknown(transition.to);
            }
        }
        // An empty default state is allowed and skipped, so an animator with no states and no
        // transitions passes every check here.
        if (!animator.defaultState.empty() && !has(animator.defaultState)) {
            FieldReader::Step step(reader, "defaultState");
            failUnknown(animator.defaultState);
        }
    }
};

void RegisterEngineComponents(ComponentCatalogue& catalogue) {
    catalogue.Register<Body2D>("Body2D", [](FieldList<Body2D>& f) {
        f.Add("kinematic", &Body2D::kinematic);
        f.Add("mass", &Body2D::mass);
        f.Add("gravityScale", &Body2D::gravityScale);
        f.Add("angularDrag", &Body2D::angularDrag);
    });
    // Both colliders list offset and isTrigger for themselves; a field meant for every collider
    // has to be added to each list.
    catalogue.Register<BoxCollider>("BoxCollider", [](FieldList<BoxCollider>& f) {
        f.Add("size", &BoxCollider::size);
        f.Add("offset", &BoxCollider::offset);
        f.Add("isTrigger", &BoxCollider::isTrigger);
    });
    catalogue.Register<CircleCollider>("CircleCollider", [](FieldList<CircleCollider>& f) {
        f.Add("radius", &CircleCollider::radius);
        f.Add("offset", &CircleCollider::offset);
        f.Add("isTrigger", &CircleCollider::isTrigger);
    });
    catalogue.Register<SpriteRenderer>("SpriteRenderer", [](FieldList<SpriteRenderer>& f) {
        f.Add("sprite", &SpriteRenderer::sprite);
        f.Add("color", &SpriteRenderer::color);
        f.Add("sortingLayer", &SpriteRenderer::sortingLayer);
        f.Add("orderInLayer", &SpriteRenderer::orderInLayer);
    });
    catalogue.Register<Camera>("Camera", [](FieldList<Camera>& f) {
        f.Add("orthographicSize", &Camera::orthographicSize);
        f.Add("backgroundColor", &Camera::backgroundColor);
    });
    // The elements of states and transitions are structs with descriptions of their own above.
    // Those specializations must stay ahead of this point, since C++ requires them to be declared
    // before their first use.
    catalogue.Register<Animator>("Animator", [](FieldList<Animator>& f) {
        f.Add("states", &Animator::states);
        f.Add("transitions", &Animator::transitions);
        f.Add("defaultState", &Animator::defaultState);
    });
    catalogue.Register<Canvas>("Canvas", [](FieldList<Canvas>& f) {
        f.Add("referenceResolution", &Canvas::referenceResolution);
        f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f.Add("sortOrder", &Canvas::sortOrder);
    });
    catalogue.Register<UIRect>("UIRect", [](FieldList<UIRect>& f) {
        f.Add("anchorMin", &UIRect::anchorMin);
        f.Add("anchorMax", &UIRect::anchorMax);
        f.Add("pivot", &UIRect::pivot);
        f.Add("anchoredPosition", &UIRect::anchoredPosition);
        f.Add("size", &UIRect::size);
    });
    catalogue.Register<Text>("Text", [](FieldList<Text>& f) {
        f.Add("text", &Text::text);
        f.Add("color", &Text::color);
        f.Add("fontSize", &Text::fontSize);
        f.Add("alignment", &Text::alignment);
        f.Add("font", &Text::font);
        f.Add("bold", &Text::bold);
    });
    catalogue.Register<Image>("Image", [](FieldList<Image>& f) {
        f.Add("sprite", &Image::sprite);
        f.Add("color", &Image::color);
        f.Add("preserveAspect", &Image::preserveAspect);
    });
    catalogue.Register<Button>("Button", [](FieldList<Button>& f) {
        f.Add("interactable", &Button::interactable);
        f.Add("disabledSprite", &Button::disabledSprite);
        f.Add("disabledColor", &Button::disabledColor);
        f.Add("acceptKey", &Button::acceptKey);
        f.Add("cancelKey", &Button::cancelKey);
    });
    catalogue.Register<UITween>("UITween", [](FieldList<UITween>& f) {
        f.Add("isOpen", &UITween::isOpen);
        f.Add("duration", &UITween::duration);
        f.Add("closedScale", &UITween::closedScale);
        f.Add("ease", &UITween::ease);
    });
    catalogue.Register<AudioSource>("AudioSource", [](FieldList<AudioSource>& f) {
        f.Add("clip", &AudioSource::clip);
        f.Add("volume", &AudioSource::volume);
        f.Add("loop", &AudioSource::loop);
        f.Add("playOnCreate", &AudioSource::playOnCreate);
    });
}

}  // namespace engine
