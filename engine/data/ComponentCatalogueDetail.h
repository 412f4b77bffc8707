// The catalogue's entries: how to make a component of a registered type and read its fields.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct ComponentCatalogue::Entry {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    // Reads the component's JSON object; "type" and "enabled" belong to the loader.
    std::function<void(Component&, const nlohmann::json&, FieldReader&)> readFields;
    // Components it needs beside it on its object; the loader refuses an object without them.
    std::vector<ComponentRequirement> requirements;
};

template <typename T>
void ComponentCatalogue::Register(std::string typeName) {
    Register<T>(std::move(typeName), [](FieldList<T>& fields) { T::DescribeFields(fields); });
}

template <typename T, typename Describe>
void ComponentCatalogue::Register(std::string typeName, Describe describe) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    auto fields = std::make_shared<FieldList<T>>();
    describe(*fields);
    auto entry = std::make_unique<Entry>();
    entry->name = typeName;
    entry->create = [] { return std::unique_ptr<Component>(MakeComponent<T>()); };
    entry->requirements = fields->Requirements();
    entry->readFields = [fields, typeName](Component& component, const nlohmann::json& value, FieldReader& reader) {
        detail::ReadStruct(value, static_cast<T&>(component), *fields, reader, typeName, {"type", "enabled"});
    };
    Add(std::move(entry));
}

}  // namespace engine
