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
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SceneObject;
class FieldReader;  // reads one JSON value into a member, reporting errors with the JSON path

template <typename T>
class FieldList {
public:
    template <typename M>
    FieldList& Add(std::string_view name, M T::*member);
    // A member inherited from a base class (Collider2D::offset on a BoxCollider).
    template <typename M, typename Base>
        requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>)
    FieldList& Add(std::string_view name, M Base::*member);

    struct Field {
        std::string name;
        std::function<void(T&, const nlohmann::json&, FieldReader&)> read;
    };
    const std::vector<Field>& Fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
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
