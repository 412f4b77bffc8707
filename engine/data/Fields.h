// Designer fields: each component type (and each value struct used in its fields) describes its
// fields once, by name and member; the member's initialiser is the default. The same
// description loads scene data and names the field in error messages.
//
//   class LateralMovement : public Component {
//   public:
//       float movementSpeed = 5.0f;
//       bool changeDirectionOnWall = true;
//       static void DescribeFields(FieldList<LateralMovement>& f) {
//           f.Add("movementSpeed", &LateralMovement::movementSpeed);
//           f.Add("changeDirectionOnWall", &LateralMovement::changeDirectionOnWall);
//       }
//   };
//
// Supported member types, with their JSON form:
//   bool, int, std::int64_t, float, double        true / 12 / 1.5
//   enum types                                    their numeric value: 2
//   std::string                                   "text"
//   Vec2, Vec3, Color                             [x, y] / [x, y, z] / [r, g, b, a]
//   Curve                                         {"keys": [[time, value, inTangent, outTangent], ...]}
//   const Sprite*, const AudioClip*, const Font*  "sprites/coin_0.png" (asset path)
//   const ObjectTemplate*                         {"template": "templates/ghost.json"}
//   T* for a component (or interface) type T      {"ref": "Stage/Character"} (path in the scene,
//   WeakRef<T>                                    or within the template instance for templates:
//                                                 from its root, "" naming the root itself)
//   SceneObject*, Transform*                      {"ref": "Stage/Container"}
//   std::vector<X> of any of these                [ ... ]
//   a struct with a static DescribeFields         { "field": value, ... }
// A referenced type must be complete where DescribeFields is defined (it is found by dynamic_cast).
// Pointers also take null. Unknown field names are errors; missing fields keep their defaults.
// f.Requires<JumpMovement>() names a component that must be on the same object.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SceneObject;
class Component;
class FieldReader;  // reads one JSON value into a member, reporting errors with the JSON path

// Another component that a component needs beside it on its object (FieldList::Requires).
struct ComponentRequirement {
    std::string what;                        // as messages name it
    bool (*fits)(const Component& component);  // true for a component of the needed type
};

template <typename T>
class FieldList {
public:
    template <typename M>
    FieldList& Add(std::string_view name, M T::*member);
    // A member inherited from a base class (Collider2D::offset on a BoxCollider).
    template <typename M, typename Base>
        requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>)
    FieldList& Add(std::string_view name, M Base::*member);

    // A component that cannot work without another one on its own object says so here; the
    // loader then refuses an object that lacks it, naming the file, the object and what is
    // missing, instead of the component calling through an empty pointer later. `what` is the
    // name a designer looks for (default: the type's own name, "JumpMovement"); give it where
    // any of several types will do ("a collider (BoxCollider or CircleCollider)").
    template <typename U>
    FieldList& Requires(std::string_view what = {});

    struct Field {
        std::string name;
        std::function<void(T&, const nlohmann::json&, FieldReader&)> read;
    };
    const std::vector<Field>& Fields() const { return m_fields; }
    const std::vector<ComponentRequirement>& Requirements() const { return m_requirements; }

private:
    std::vector<Field> m_fields;
    std::vector<ComponentRequirement> m_requirements;
};

// For a value struct whose own header should not describe its fields (an engine struct used in
// scene data), specialise this beside the registration instead of adding DescribeFields:
//   template <> struct FieldDescription<AnimatorState> {
//       static void Describe(FieldList<AnimatorState>& f) { f.Add("name", &AnimatorState::name); ... }
//   };
template <typename S>
struct FieldDescription {};

}  // namespace engine

#include "engine/data/FieldsDetail.h"
