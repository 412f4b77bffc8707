// The machinery behind FieldList: ReadValue, which picks the JSON form by member type and hands
// the value to FieldReader (FieldReader.h).
//
// Only the JSON forward declarations are seen here: every look at a JSON value goes through
// FieldReader's non-template functions, so a component header that describes its fields does
// not drag the whole JSON library into every file that includes it.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class Curve;
class ObjectTemplate;
class SceneObject;
class Transform;
struct Sprite;
struct AudioClip;
struct Font;
template <typename T>
class FieldList;
template <typename T>
class WeakRef;

namespace detail {

// "LateralMovement" for murk::LateralMovement: the name a designer knows.
std::string ReadableTypeName(const char* mangled);
// typeid gives an implementation-defined spelling, so it passes through ReadableTypeName before a
// message shows it. References, nested structs and Requires without a name of its own take their
// names from here.
template <typename T>
std::string TypeName() {
    return ReadableTypeName(typeid(T).name());
}

template <typename>
struct IsVector : std::false_type {};
template <typename X, typename A>
struct IsVector<std::vector<X, A>> : std::true_type {};

template <typename>
struct IsWeakRef : std::false_type {};
// Target exists only in this specialisation, so code may name it only after IsWeakRef<M>::value
// has been tested.
template <typename X>
struct IsWeakRef<WeakRef<X>> : std::true_type {
    using Target = X;
};

// Holds when S::DescribeFields accepts exactly a FieldList<S>. One inherited from a base and
// taking FieldList<Base>& does not count, because the two list types are unrelated.
template <typename S>
concept DescribesFields = requires(FieldList<S>& list) { S::DescribeFields(list); };
// The primary FieldDescription is empty, so this is false until a specialisation with Describe is
// visible.
template <typename S>
concept HasFieldDescription = requires(FieldList<S>& list) { FieldDescription<S>::Describe(list); };
// A description may also check what was read as a whole (names that must match, ranges),
// failing through the reader at the struct's path: FieldDescription<S>::Check(const S&, FieldReader&).
template <typename S>
concept ChecksFields = requires(const S& value, FieldReader& reader) { FieldDescription<S>::Check(value, reader); };

// Depends on the template argument, so the static_assert that uses it fires only when ReadValue is
// instantiated for an unsupported type.
template <typename>
inline constexpr bool AlwaysFalse = false;

// The list is built on the first call for each S and then shared, so the returned reference stays
// valid for later reads.
template <typename S>
const FieldList<S>& FieldsOf() {
    static const FieldList<S> list = [] {
        FieldList<S> fields;
        // When a type has both forms, the FieldDescription specialisation wins over its own
        // DescribeFields.
        if constexpr (HasFieldDescription<S>) FieldDescription<S>::Describe(fields);
        else S::DescribeFields(fields);
        return fields;
    }();
    return list;
}

// Reads a JSON object into a struct or component, field by field; a key that names no field is an
// error that lists the fields there are. Keys in `reserved` belong to the loader and are skipped.
void FailUnknownField(FieldReader& reader, const std::string& key, std::string_view typeName,
                      const std::vector<std::string_view>& known);

// Members are visited as the JSON gives them, and a field that is absent is not touched, which is
// how defaults survive. A failure part way leaves the fields already read in `out`.
template <typename S>
void ReadStruct(const nlohmann::json& value, S& out, const FieldList<S>& fields, FieldReader& reader,
                std::string_view typeName, std::initializer_list<std::string_view> reserved = {}) {
    reader.ForEachMember(value, [&](const std::string& key, const nlohmann::json& member) {
        // Tested before the field lookup, so a field described under a reserved name would never
        // be filled.
        for (std::string_view skip : reserved)
            if (key == skip) return;
        // Lives until the visitor returns, so errors from nested reads and from FailUnknownField
        // both include this key in their path.
        FieldReader::Step step(reader, key);
        for (const auto& field : fields.Fields()) {
            if (field.name == key) {
                field.read(out, member, reader);
                return;
            }
        }
        std::vector<std::string_view> known;
        for (const auto& field : fields.Fields()) known.push_back(field.name);
        FailUnknownField(reader, key, typeName, known);
    });
    // Runs after every member has been read and its Step is gone, so a failure names the struct
    // itself. References are only recorded at this point, so a Check cannot rely on their targets.
    if constexpr (ChecksFields<S>) FieldDescription<S>::Check(out, reader);
}

// The first component in list order that casts to T wins, even if several fit. On false the slot
// keeps its value. target.components must not be null.
template <typename T>
bool ResolveComponent(const ReferenceTarget& target, T*& slot) {
    for (Component* component : *target.components) {
        if (auto* typed = dynamic_cast<T*>(component)) {
            slot = typed;
            return true;
        }
    }
    return false;
}

Transform* TransformOf(SceneObject* object);

// The branch order matters: bool is also integral, SceneObject* and Transform* must not reach the
// general component pointer branch, and std::vector<bool> must come before the other vectors.
template <typename M>
void ReadValue(const nlohmann::json& value, M& out, FieldReader& reader) {
    if constexpr (std::is_same_v<M, bool>) {
        reader.Read(value, out);
    } else if constexpr (std::is_enum_v<M>) {
        using U = std::underlying_type_t<M>;
        // The limits are those of the underlying type, not of the enumerators: with std::uint8_t
        // underneath, 200 is within them even if no enumerator has that value.
        long long number = 0;
        reader.ReadInteger(value, number, static_cast<long long>(std::numeric_limits<U>::min()),
                           static_cast<long long>(std::numeric_limits<U>::max()));
        out = static_cast<M>(number);
    } else if constexpr (std::is_integral_v<M>) {
        // An unsigned 64-bit maximum does not fit long long, so the upper limit is capped at
        // 9223372036854775807; for a 32-bit int it stays 2147483647.
        constexpr long long max = std::numeric_limits<M>::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                                      ? std::numeric_limits<long long>::max()
                                      : static_cast<long long>(std::numeric_limits<M>::max());
        long long number = 0;
        reader.ReadInteger(value, number, static_cast<long long>(std::numeric_limits<M>::min()), max);
        out = static_cast<M>(number);
    } else if constexpr (std::is_same_v<M, float>) {
        reader.ReadFloat(value, out);
    } else if constexpr (std::is_floating_point_v<M>) {
        double number = 0;
        reader.ReadNumber(value, number);
        out = static_cast<M>(number);
    } else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> ||
                         std::is_same_v<M, Color> || std::is_same_v<M, Curve> || std::is_same_v<M, const Sprite*> ||
                         std::is_same_v<M, const AudioClip*> || std::is_same_v<M, const Font*> ||
                         std::is_same_v<M, const ObjectTemplate*>) {
        reader.Read(value, out);
    } else if constexpr (std::is_same_v<M, SceneObject*>) {
        // The resolver keeps the address of the member and writes through it later, so the object
        // being read must neither move nor die before references are resolved. The same holds for
        // every reference branch below.
        reader.ReadReference(value, "scene object", true, [slot = &out](const ReferenceTarget& target) {
            *slot = target.object;
            return true;
        });
    } else if constexpr (std::is_same_v<M, Transform*>) {
        reader.ReadReference(value, "scene object", true, [slot = &out](const ReferenceTarget& target) {
            *slot = TransformOf(target.object);
            return true;
        });
    } else if constexpr (std::is_pointer_v<M> && std::is_polymorphic_v<std::remove_pointer_t<M>>) {
        using T = std::remove_pointer_t<M>;
        // Passes false for needsObject because only the component list is used, so this also
        // resolves against stand-alone components. A const T keeps its const in the cast and loses
        // it only in the name.
        reader.ReadReference(value, TypeName<std::remove_cv_t<T>>(), false,
                             [slot = &out](const ReferenceTarget& target) { return ResolveComponent<T>(target, *slot); });
    } else if constexpr (IsWeakRef<M>::value) {
        using T = typename IsWeakRef<M>::Target;
        reader.ReadReference(value, TypeName<std::remove_cv_t<T>>(), false, [slot = &out](const ReferenceTarget& target) {
            // ResolveComponent needs a plain T* to fill; the WeakRef is assigned only once a
            // component has been found.
            T* found = nullptr;
            if (!ResolveComponent<T>(target, found)) return false;
            *slot = M(found);
            return true;
        });
    } else if constexpr (std::is_same_v<M, std::vector<bool>>) {
        // Elements of std::vector<bool> are proxies, not bool objects, so each one is read into a
        // local and then copied.
        const std::size_t size = reader.ArraySize(value);
        out.assign(size, false);
        for (std::size_t i = 0; i < size; ++i) {
            FieldReader::Step step(reader, i);
            bool element = false;
            reader.Read(reader.Element(value, i), element);
            out[i] = element;
        }
    } else if constexpr (IsVector<M>::value) {
        // Sized first and read in place: references recorded for the elements keep pointing at them.
        const std::size_t size = reader.ArraySize(value);
        // Drops default elements first. Otherwise a struct element that omits a field would
        // inherit the value of the default element at the same index.
        out.clear();
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            FieldReader::Step step(reader, i);
            ReadValue(reader.Element(value, i), out[i], reader);
        }
    } else if constexpr (DescribesFields<M> || HasFieldDescription<M>) {
        // No reserved keys are passed, so in a nested struct every key must name a field.
        ReadStruct(value, out, FieldsOf<M>(), reader, TypeName<M>());
    } else {
        static_assert(AlwaysFalse<M>, "this member type cannot be a designer field (see engine/data/Fields.h)");
    }
}

}  // namespace detail

template <typename T>
template <typename M>
FieldList<T>& FieldList<T>::Add(std::string_view name, M T::*member) {
    // The closure captures the member pointer, which lets fields of different types share one
    // Field type.
    m_fields.push_back(Field{std::string(name), [member](T& object, const nlohmann::json& value, FieldReader& reader) {
                                 detail::ReadValue(value, object.*member, reader);
                             }});
    return *this;
}

template <typename T>
template <typename U>
FieldList<T>& FieldList<T>::Requires(std::string_view what) {
    // `fits` is a plain function pointer, so the lambda captures nothing and U is fixed by the
    // template.
    m_requirements.push_back(ComponentRequirement{what.empty() ? detail::TypeName<U>() : std::string(what),
                                                  [](const Component& component) {
                                                      return dynamic_cast<const U*>(&component) != nullptr;
                                                  }});
    return *this;
}

template <typename T>
template <typename M, typename Base>
    requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>)
FieldList<T>& FieldList<T>::Add(std::string_view name, M Base::*member) {
    // A member pointer of a base converts to one of T. Naming M explicitly then selects the first
    // overload, since this one refuses Base equal to T.
    return Add<M>(name, static_cast<M T::*>(member));
}

}  // namespace engine
