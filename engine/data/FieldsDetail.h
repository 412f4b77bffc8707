// The machinery behind FieldList: FieldReader (reads one JSON value into a member and names the
// file and JSON path in every error) and ReadValue, which picks the JSON form by member type.
//
// Only the JSON forward declarations are seen here: every look at a JSON value goes through
// FieldReader's non-template functions, so a component header that describes its fields does
// not drag the whole JSON library into every file that includes it.
#pragma once

#include "engine/core/Math.h"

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

// What a reference resolves to: the object found at the path and its components. In the check
// of a template (no scene yet) the object is null and the components are stand-alone.
struct ReferenceTarget {
    SceneObject* object = nullptr;
    const std::vector<Component*>* components = nullptr;
};

class FieldReader {
public:
    // file: the file as shown in messages ("assets/scenes/main.json"); pointer: the JSON pointer
    // of the value about to be read ("/objects/0/components/1").
    FieldReader(std::string file, std::string pointer = {});

    const std::string& File() const { return m_file; }
    const std::string& Pointer() const { return m_pointer; }

    // Throws SceneDataError "FILE: POINTER: what".
    [[noreturn]] void Fail(std::string_view what) const;
    // Throws "...: expected WHAT, found a string".
    [[noreturn]] void Expected(std::string_view what, const nlohmann::json& found) const;

    // One step down the JSON path for as long as the step lives.
    class Step {
    public:
        Step(FieldReader& reader, std::string_view key);
        Step(FieldReader& reader, std::size_t index);
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        ~Step();

    private:
        FieldReader& m_reader;
        std::size_t m_previousLength;
    };

    void Read(const nlohmann::json& value, bool& out);
    void ReadInteger(const nlohmann::json& value, long long& out, long long min, long long max);
    void ReadNumber(const nlohmann::json& value, double& out);
    void ReadFloat(const nlohmann::json& value, float& out);  // a number in the float range
    void Read(const nlohmann::json& value, std::string& out);
    void Read(const nlohmann::json& value, Vec2& out);
    void Read(const nlohmann::json& value, Vec3& out);
    void Read(const nlohmann::json& value, Color& out);
    void Read(const nlohmann::json& value, Curve& out);
    void Read(const nlohmann::json& value, const Sprite*& out);
    void Read(const nlohmann::json& value, const AudioClip*& out);
    void Read(const nlohmann::json& value, const Font*& out);
    void Read(const nlohmann::json& value, const ObjectTemplate*& out);

    // Arrays and objects, seen without the JSON library's templates.
    std::size_t ArraySize(const nlohmann::json& value, std::string_view expected = "an array");
    const nlohmann::json& Element(const nlohmann::json& array, std::size_t index) const;
    using MemberVisitor = std::function<void(const std::string& key, const nlohmann::json& value)>;
    void ForEachMember(const nlohmann::json& value, const MemberVisitor& visit, std::string_view expected = "an object");

    // References ({"ref": "Stage/Character"}) are recorded while reading and resolved once the
    // whole tree exists. The resolver returns false when the target has no fitting component.
    using Resolver = std::function<bool(const ReferenceTarget&)>;
    void ReadReference(const nlohmann::json& value, std::string typeName, bool needsObject, Resolver resolve);

    struct PendingReference {
        std::string file;
        std::string pointer;
        std::string path;
        std::string typeName;
        bool needsObject = false;  // SceneObject* and Transform*: resolved after objects exist
        Resolver resolve;
        const void* scope = nullptr;  // the loader's reference scope (scene or template instance)
    };
    std::vector<PendingReference>& Pending() { return m_pending; }
    void SetScope(const void* scope) { m_scope = scope; }
    void SetFile(std::string file) { m_file = std::move(file); }
    void SetPointer(std::string pointer) { m_pointer = std::move(pointer); }

private:
    std::string m_file;
    std::string m_pointer;
    const void* m_scope = nullptr;
    std::vector<PendingReference> m_pending;
};

namespace detail {

// "LateralMovement" for murk::LateralMovement: the name a designer knows.
std::string ReadableTypeName(const char* mangled);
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
template <typename X>
struct IsWeakRef<WeakRef<X>> : std::true_type {
    using Target = X;
};

template <typename S>
concept DescribesFields = requires(FieldList<S>& list) { S::DescribeFields(list); };
template <typename S>
concept HasFieldDescription = requires(FieldList<S>& list) { FieldDescription<S>::Describe(list); };
// A description may also check what was read as a whole (names that must match, ranges),
// failing through the reader at the struct's path: FieldDescription<S>::Check(const S&, FieldReader&).
template <typename S>
concept ChecksFields = requires(const S& value, FieldReader& reader) { FieldDescription<S>::Check(value, reader); };

template <typename>
inline constexpr bool AlwaysFalse = false;

template <typename S>
const FieldList<S>& FieldsOf() {
    static const FieldList<S> list = [] {
        FieldList<S> fields;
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

template <typename S>
void ReadStruct(const nlohmann::json& value, S& out, const FieldList<S>& fields, FieldReader& reader,
                std::string_view typeName, std::initializer_list<std::string_view> reserved = {}) {
    reader.ForEachMember(value, [&](const std::string& key, const nlohmann::json& member) {
        for (std::string_view skip : reserved)
            if (key == skip) return;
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
    if constexpr (ChecksFields<S>) FieldDescription<S>::Check(out, reader);
}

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

template <typename M>
void ReadValue(const nlohmann::json& value, M& out, FieldReader& reader) {
    if constexpr (std::is_same_v<M, bool>) {
        reader.Read(value, out);
    } else if constexpr (std::is_enum_v<M>) {
        using U = std::underlying_type_t<M>;
        long long number = 0;
        reader.ReadInteger(value, number, static_cast<long long>(std::numeric_limits<U>::min()),
                           static_cast<long long>(std::numeric_limits<U>::max()));
        out = static_cast<M>(number);
    } else if constexpr (std::is_integral_v<M>) {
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
        reader.ReadReference(value, TypeName<std::remove_cv_t<T>>(), false,
                             [slot = &out](const ReferenceTarget& target) { return ResolveComponent<T>(target, *slot); });
    } else if constexpr (IsWeakRef<M>::value) {
        using T = typename IsWeakRef<M>::Target;
        reader.ReadReference(value, TypeName<std::remove_cv_t<T>>(), false, [slot = &out](const ReferenceTarget& target) {
            T* found = nullptr;
            if (!ResolveComponent<T>(target, found)) return false;
            *slot = M(found);
            return true;
        });
    } else if constexpr (std::is_same_v<M, std::vector<bool>>) {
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
        out.clear();
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            FieldReader::Step step(reader, i);
            ReadValue(reader.Element(value, i), out[i], reader);
        }
    } else if constexpr (DescribesFields<M> || HasFieldDescription<M>) {
        ReadStruct(value, out, FieldsOf<M>(), reader, TypeName<M>());
    } else {
        static_assert(AlwaysFalse<M>, "this member type cannot be a designer field (see engine/data/Fields.h)");
    }
}

}  // namespace detail

template <typename T>
template <typename M>
FieldList<T>& FieldList<T>::Add(std::string_view name, M T::*member) {
    m_fields.push_back(Field{std::string(name), [member](T& object, const nlohmann::json& value, FieldReader& reader) {
                                 detail::ReadValue(value, object.*member, reader);
                             }});
    return *this;
}

template <typename T>
template <typename U>
FieldList<T>& FieldList<T>::Requires(std::string_view what) {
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
    return Add<M>(name, static_cast<M T::*>(member));
}

}  // namespace engine
