// Reading designer values out of JSON, with every error naming the file, the JSON path and what
// was expected, as a designer fixing the file needs it.
#include "engine/data/FieldReader.h"

#include "engine/data/Fields.h"

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/core/Curve.h"
#include "engine/scene/SceneObject.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace engine {

namespace {

// Checks JSON values against the type of their target, stores them, and turns a mismatch into a
// SceneDataError. The reader keeps its current position as one string; Step objects lengthen it on
// the way into a member or element and cut it back when their scope ends, so Fail can name the
// place without being told. Vectors, colours and curve keys go through ReadNumbers to ReadFloat.
// Sprites, clips, fonts and templates are fetched from Assets at once, while references to objects
// are only queued in m_pending.
std::string Kind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

// Escapes the two characters that have a meaning in a JSON Pointer, so the path stays unambiguous:
// the key "a/b~c" is appended as "/a~1b~0c".
void AppendPointerToken(std::string& pointer, std::string_view key) {
    pointer += '/';
    for (char c : key) {
        if (c == '~') pointer += "~0";
        else if (c == '/') pointer += "~1";
        else pointer += c;
    }
}

// A fixed-size array of numbers: [x, y], [x, y, z], [r, g, b, a].
void ReadNumbers(FieldReader& reader, const nlohmann::json& value, std::size_t minCount, std::size_t maxCount,
                 std::string_view form, float* out) {
    // Entries missing between minCount and maxCount leave their slots in out untouched, so the
    // caller's initial values act as defaults. The upper bound also keeps the loop inside the
    // caller's array.
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) reader.Expected(form, value);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Adds the index to the path, so a bad second number in "/position" is reported at
        // "/position/1".
        FieldReader::Step step(reader, i);
        reader.ReadFloat(value[i], out[i]);
    }
}

}  // namespace

FieldReader::FieldReader(std::string file, std::string pointer) : m_file(std::move(file)), m_pointer(std::move(pointer)) {}

// Always throws, directly or through Expected; the readers rely on this and go on after a failed
// check as if the value were valid. An empty pointer, the document's root, is shown as "/".
void FieldReader::Fail(std::string_view what) const {
    throw SceneDataError(fmt::format("{}: {}: {}", m_file, m_pointer.empty() ? "/" : m_pointer, what));
}

void FieldReader::Expected(std::string_view what, const nlohmann::json& found) const {
    Fail(fmt::format("expected {}, found {}", what, Kind(found)));
}

// The old length is taken before the key is appended, and it is all the destructor needs to undo
// the step.
FieldReader::Step::Step(FieldReader& reader, std::string_view key) : m_reader(reader), m_previousLength(reader.m_pointer.size()) {
    AppendPointerToken(reader.m_pointer, key);
}

FieldReader::Step::Step(FieldReader& reader, std::size_t index) : m_reader(reader), m_previousLength(reader.m_pointer.size()) {
    reader.m_pointer += '/';
    reader.m_pointer += std::to_string(index);
}

// Steps must end in the reverse order of their creation, which local variables ensure. When Fail
// throws, the message is already built, so shortening the path during unwinding does not affect
// it.
FieldReader::Step::~Step() { m_reader.m_pointer.resize(m_previousLength); }

void FieldReader::Read(const nlohmann::json& value, bool& out) {
    if (!value.is_boolean()) Expected("true or false", value);
    out = value.get<bool>();
}

void FieldReader::ReadInteger(const nlohmann::json& value, long long& out, long long min, long long max) {
    // A lambda, so the text is formatted only when a check fails.
    const auto range = [&] {
        return fmt::format("expected an integer from {} to {}, found {}", min, max, value.dump());
    };
    // This case has to come first, because is_number_integer is also true for unsigned values, and
    // one above the long long range would not survive the conversion there.
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        // A negative max is caught before the cast, which would turn it into a huge unsigned limit
        // and let every number through.
        if (max < 0 || number > static_cast<unsigned long long>(max)) Fail(range());
        out = static_cast<long long>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number < min || number > max) Fail(range());
        out = number;
    } else if (value.is_number_float()) {
        // 3.0 is a whole number as a designer means it; 1.5 is not.
        const double number = value.get<double>();
        if (std::floor(number) != number) Fail(fmt::format("expected an integer, found {}", value.dump()));
        // max + 1 as a double is exact where max itself may round up (2^63 - 1 becomes 2^63),
        // and a number that reached 2^63 would not fit the cast below.
        if (number < static_cast<double>(min) || !(number < static_cast<double>(max) + 1.0)) Fail(range());
        // The number is whole and in range here, so the cast is exact. With max 255, 255.0 passed
        // because it is below 256, while 256.0 was refused.
        out = static_cast<long long>(number);
    } else {
        Expected("an integer", value);
    }
}

void FieldReader::ReadNumber(const nlohmann::json& value, double& out) {
    if (!value.is_number()) Expected("a number", value);
    out = value.get<double>();
}

void FieldReader::ReadFloat(const nlohmann::json& value, float& out) {
    double number = 0;
    ReadNumber(value, number);
    // Beyond the float range the conversion has no defined result; no designer means such a value.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(fmt::format("expected a number from {:g} to {:g}, found {}", -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max(), value.dump()));
    out = static_cast<float>(number);
}

void FieldReader::Read(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) Expected("a string", value);
    out = value.get<std::string>();
}

void FieldReader::Read(const nlohmann::json& value, Vec2& out) {
    float v[2] = {};
    ReadNumbers(*this, value, 2, 2, "[x, y]", v);
    out = {v[0], v[1]};
}

// Two numbers are enough: [3, 4] gives z = 0 from the initial array.
void FieldReader::Read(const nlohmann::json& value, Vec3& out) {
    float v[3] = {};
    ReadNumbers(*this, value, 2, 3, "[x, y, z]", v);
    out = {v[0], v[1], v[2]};
}

void FieldReader::Read(const nlohmann::json& value, Color& out) {
    // Alpha starts at 1, so a colour given as [r, g, b] is opaque.
    float v[4] = {0, 0, 0, 1};
    ReadNumbers(*this, value, 3, 4, "[r, g, b, a]", v);
    out = {v[0], v[1], v[2], v[3]};
}

void FieldReader::Read(const nlohmann::json& value, Curve& out) {
    constexpr std::string_view form = "{\"keys\": [[time, value, inTangent, outTangent], ...]}";
    if (!value.is_object()) Expected(form, value);
    std::vector<CurveKey> keys;
    for (const auto& [key, member] : value.items()) {
        // Entered before the name is checked, so an unknown field's error points at that field.
        Step step(*this, key);
        if (key != "keys") Fail(fmt::format("unknown field \"{}\" of a curve (its field: keys)", key));
        if (!member.is_array()) Expected("an array of [time, value, inTangent, outTangent]", member);
        for (std::size_t i = 0; i < member.size(); ++i) {
            Step keyStep(*this, i);
            // Tangents may be left out and are then 0: [0.5, 2] becomes the key (0.5, 2, 0, 0).
            float v[4] = {};
            ReadNumbers(*this, member[i], 2, 4, "[time, value, inTangent, outTangent]", v);
            keys.push_back({v[0], v[1], v[2], v[3]});
        }
    }
    // Reached only when every key was read, so a failure leaves out as it was. An empty object
    // gives a curve built from no keys.
    out = Curve(std::move(keys));
}

namespace {

// Shared by the sprite, clip and font readers. An explicit null clears the pointer; otherwise it
// refers to an asset owned by the Assets cache and is valid until Assets::Clear.
template <typename Asset, typename Get>
void ReadAsset(FieldReader& reader, const nlohmann::json& value, const Asset*& out, Get get) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string()) reader.Expected("an asset path", value);
    try {
        out = &get(value.get<std::string>());
    } catch (const std::exception& error) {
        // The exception from Assets names only the asset, so it is raised again with the file and
        // position that refer to it.
        reader.Fail(error.what());
    }
}

}  // namespace

void FieldReader::Read(const nlohmann::json& value, const Sprite*& out) {
    ReadAsset(*this, value, out, [](const std::string& path) -> const Sprite& { return Assets::GetSprite(path); });
}

void FieldReader::Read(const nlohmann::json& value, const AudioClip*& out) {
    ReadAsset(*this, value, out, [](const std::string& path) -> const AudioClip& { return Assets::GetClip(path); });
}

void FieldReader::Read(const nlohmann::json& value, const Font*& out) {
    ReadAsset(*this, value, out, [](const std::string& path) -> const Font& { return Assets::GetFont(path); });
}

void FieldReader::Read(const nlohmann::json& value, const ObjectTemplate*& out) {
    constexpr std::string_view form = "{\"template\": \"templates/....json\"}";
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    // Exactly one member is allowed, so an extra or misspelt key is refused instead of ignored.
    // The check also guarantees the key for the lookup below, since operator[] on a const object
    // requires it to exist.
    if (!value.is_object() || value.size() != 1 || !value.contains("template")) Expected(form, value);
    Step step(*this, "template");
    const auto& path = value["template"];
    if (!path.is_string()) Expected("a template path", path);
    try {
        out = &Assets::GetTemplate(path.get<std::string>());
    } catch (const SceneDataError&) {
        throw;  // an error inside the template names the template's own file
    } catch (const std::exception& error) {
        // Other failures, such as a missing file, are reported at the place that names the
        // template.
        Fail(error.what());
    }
}

std::size_t FieldReader::ArraySize(const nlohmann::json& value, std::string_view expected) {
    if (!value.is_array()) Expected(expected, value);
    return value.size();
}

// Does no bounds check: the index must be below the size that ArraySize returned for the same
// array.
const nlohmann::json& FieldReader::Element(const nlohmann::json& array, std::size_t index) const { return array[index]; }

// Opens no Step for the members, so a visitor that wants the key in its error paths has to create
// one.
void FieldReader::ForEachMember(const nlohmann::json& value, const MemberVisitor& visit, std::string_view expected) {
    if (!value.is_object()) Expected(expected, value);
    for (const auto& [key, member] : value.items()) visit(key, member);
}

// Checks only the form of the reference and queues it; the path is not looked up and resolve is
// not called here. A null queues nothing.
void FieldReader::ReadReference(const nlohmann::json& value, std::string typeName, bool needsObject, Resolver resolve) {
    if (value.is_null()) return;  // the member keeps its empty default
    if (!value.is_object() || value.size() != 1 || !value.contains("ref")) Expected("{\"ref\": \"path/to/object\"}", value);
    Step step(*this, "ref");
    const auto& path = value["ref"];
    if (!path.is_string()) Expected("an object path", path);
    // Built while the step is still open, so the recorded position ends in "/ref".
    m_pending.push_back(PendingReference{m_file, m_pointer, path.get<std::string>(), std::move(typeName), needsObject,
                                         std::move(resolve), m_scope});
}

namespace detail {

std::string ReadableTypeName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed here once copied; after a
    // failure the pointer is null, which free accepts.
    std::free(demangled);
    // Only plain names lose their namespace: "engine::Sprite" becomes "Sprite". In a template name
    // the last "::" may lie inside an argument, and cutting there would turn "Box<engine::Sprite>"
    // into "Sprite>".
    if (name.find('<') == std::string::npos) {
        const auto colons = name.rfind("::");
        if (colons != std::string::npos) name = name.substr(colons + 2);
    }
    return name;
}

// Lists the accepted names beside the wrong one, for example: unknown field "sped" of Mover (its
// fields: speed, range).
void FailUnknownField(FieldReader& reader, const std::string& key, std::string_view typeName,
                      const std::vector<std::string_view>& known) {
    std::string list;
    for (std::string_view name : known) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    reader.Fail(fmt::format("unknown field \"{}\" of {} ({})", key, typeName,
                            known.empty() ? std::string("it has no fields") : "its fields: " + list));
}

// Passes null through, so an empty object pointer gives an empty transform pointer.
Transform* TransformOf(SceneObject* object) { return object ? &object->GetTransform() : nullptr; }

}  // namespace detail

}  // namespace engine
