// Scene data from JSON text to checked descs: the objects' own keys (name, tag, active,
// transform, components, children, template instances) and the component types by name.
// Component fields are read later, by the builder, with the same reader and the same messages.
#include "engine/data/Assets.h"
#include "engine/data/SceneData.h"
#include "engine/data/SceneLoader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine::detail {

namespace {

// nlohmann says "[json.exception.parse_error.101] parse error at line 3, column 14: syntax error
// ..."; the reader wants the line and column first and the reason after.
std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& error) {
    std::size_t line = 1, column = 1;
    // error.byte counts from 1, so byte - 1 characters come before the error. The guard stops 0
    // from wrapping around, and the clamp keeps the loop inside the text when the error is at the
    // end of input.
    const std::size_t end = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string reason = error.what();
    if (const auto at = reason.find("column "); at != std::string::npos) {
        // Cuts everything through the first ": " after "column ", leaving "syntax error ...". If
        // either mark is absent the full message is kept.
        if (const auto colon = reason.find(": ", at); colon != std::string::npos) reason = reason.substr(colon + 2);
    }
    return fmt::format("line {}, column {}: invalid JSON: {}", line, column, reason);
}

// Each field read also sets its has-flag, because BuildInstance lets a template instance override
// only the fields its site really gives.
void ParseTransform(const nlohmann::json& value, FieldReader& reader, ObjectDesc& desc) {
    reader.ForEachMember(
        value,
        [&](const std::string& key, const nlohmann::json& member) {
            FieldReader::Step step(reader, key);
            if (key == "position") {
                reader.Read(member, desc.position);
                desc.hasPosition = true;
            } else if (key == "scale") {
                reader.Read(member, desc.scale);
                if (member.size() == 2) desc.scale.z = 1.0f;  // [x, y] leaves depth alone
                desc.hasScale = true;
            } else if (key == "rotation") {
                reader.ReadFloat(member, desc.rotation);
                desc.hasRotation = true;
            } else {
                reader.Fail(fmt::format("unknown field \"{}\" of a transform (its fields: position, scale, rotation)", key));
            }
        },
        "a transform {\"position\": [x, y, z], \"scale\": [x, y, z], \"rotation\": degrees}");
}

ComponentDesc ParseComponent(const nlohmann::json& value, FieldReader& reader, const ComponentCatalogue& catalogue) {
    if (!value.is_object()) reader.Expected("a component {\"type\": \"...\", ...}", value);
    ComponentDesc desc;
    // The fields are read later, when this reader has moved on, so the place is saved for the
    // messages of that pass.
    desc.pointer = reader.Pointer();
    // Only the address is kept: the JSON value must outlive the desc's use in ReadComponents.
    desc.fields = &value;
    const auto type = value.find("type");
    // This relies on Fail throwing, since the iterator is dereferenced just below.
    if (type == value.end()) reader.Fail("a component needs its \"type\"");
    {
        // The step lives in its own block so that "type" is off the pointer again before "enabled"
        // is read.
        FieldReader::Step step(reader, "type");
        std::string name;
        reader.Read(*type, name);
        desc.entry = catalogue.Find(name);
        if (!desc.entry) reader.Fail(fmt::format("unknown component type \"{}\"", name));
    }
    // Optional: without it the desc keeps its default. Other keys are not checked here but left to
    // the entry's readFields.
    if (const auto enabled = value.find("enabled"); enabled != value.end()) {
        FieldReader::Step step(reader, "enabled");
        reader.Read(*enabled, desc.enabled);
    }
    return desc;
}

}  // namespace

// Fails in two ways that callers tell apart: a plain runtime_error when the file cannot be had,
// which they report in their own words, and a SceneDataError for bad content, which already names
// the file.
nlohmann::json ReadJsonFile(std::string_view relativePath, std::string_view kindOfFile) {
    const std::string full = Assets::FullPath(relativePath);
    std::error_code error;
    // The error_code overload does not throw, so a failed lookup, like a directory, ends up as
    // "missing".
    if (!std::filesystem::is_regular_file(full, error))
        throw std::runtime_error(fmt::format("missing {} \"{}\"", kindOfFile, relativePath));
    std::ifstream file(full, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file && !file.eof())
        throw std::runtime_error(fmt::format("cannot read {} \"{}\": {}", kindOfFile, relativePath, std::strerror(errno)));
    const std::string content = text.str();
    try {
        // parse_error derives from json::exception, so its handler has to come first; the other
        // way round, syntax errors would lose their line and column.
        return nlohmann::json::parse(content);
    } catch (const nlohmann::json::parse_error& parseError) {
        throw SceneDataError(fmt::format("{}: {}", Assets::DisplayPath(relativePath), DescribeParseError(content, parseError)));
    } catch (const nlohmann::json::exception& other) {
        // A number beyond a double ("1e400") is refused without a place in the text.
        std::string reason = other.what();
        // Drops nlohmann's bracketed id: "[json.exception.out_of_range.406] number overflow ..."
        // becomes "number overflow ...".
        if (const auto at = reason.find("] "); at != std::string::npos) reason = reason.substr(at + 2);
        throw SceneDataError(fmt::format("{}: invalid JSON: {}", Assets::DisplayPath(relativePath), reason));
    }
}

// Calls itself for the children, so one call returns a whole subtree, with components and children
// in the order of their arrays.
ObjectDesc ParseObject(const nlohmann::json& value, FieldReader& reader, const ComponentCatalogue& catalogue) {
    if (!value.is_object()) reader.Expected("a scene object {\"name\": ..., \"components\": [...]}", value);
    ObjectDesc desc;
    // File and pointer go with each desc because the builder mixes descs from the scene file and
    // from templates, and its errors must name the right one.
    desc.file = reader.File();
    desc.pointer = reader.Pointer();
    // Settled before the loop because nlohmann::json iterates keys in sorted order: "children" and
    // "components" come up before "template" does.
    const bool isInstance = value.contains("template");
    for (const auto& [key, member] : value.items()) {
        FieldReader::Step step(reader, key);
        if (key == "name") {
            reader.Read(member, desc.name);
            desc.hasName = true;
        } else if (key == "tag") {
            reader.Read(member, desc.tag);
            desc.hasTag = true;
        } else if (key == "active") {
            reader.Read(member, desc.active);
            desc.hasActive = true;
        } else if (key == "transform") {
            ParseTransform(member, reader, desc);
        } else if (key == "components" && !isInstance) {
            const std::size_t count = reader.ArraySize(member, "an array of components");
            for (std::size_t i = 0; i < count; ++i) {
                FieldReader::Step index(reader, i);
                desc.components.push_back(ParseComponent(member[i], reader, catalogue));
            }
        } else if (key == "children" && !isInstance) {
            const std::size_t count = reader.ArraySize(member, "an array of scene objects");
            for (std::size_t i = 0; i < count; ++i) {
                FieldReader::Step index(reader, i);
                desc.children.push_back(ParseObject(member[i], reader, catalogue));
            }
        } else if (key == "template") {
            std::string path;
            reader.Read(member, path);
            try {
                // The desc keeps just the address, so the template must stay alive until the tree
                // is built.
                desc.instanceOf = &LoadTemplate(path);
            } catch (const SceneDataError&) {
                // An error inside the template already names the template's file and place;
                // wrapping it would point at this file instead.
                throw;
            } catch (const std::exception& error) {
                // Other failures, such as a missing template file, carry no place, so they are
                // reported at the "template" key that asked for it.
                reader.Fail(error.what());
            }
        } else if (isInstance) {
            // "components" and "children" of an instance land here too, since their branches above
            // require !isInstance: an instance may change its root's own values but not its
            // contents.
            reader.Fail(fmt::format("unknown field \"{}\" of a template instance (its fields: template, name, tag, active, transform)", key));
        } else {
            reader.Fail(fmt::format("unknown field \"{}\" of a scene object (its fields: name, tag, active, transform, components, children)", key));
        }
    }
    return desc;
}

}  // namespace engine::detail
