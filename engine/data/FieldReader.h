// FieldReader: reads one JSON value into a member and names the file and the JSON path in every
// error, as a designer fixing the file needs it. References are only recorded here and resolved
// once the whole tree exists. Only the JSON forward declarations are seen, so a component header
// that describes its fields does not drag the whole JSON library into every file that includes it.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class Curve;
class ObjectTemplate;
class SceneObject;
struct Sprite;
struct AudioClip;
struct Font;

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

}  // namespace engine
