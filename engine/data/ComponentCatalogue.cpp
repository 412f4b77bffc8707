// The component catalogue: type names of scene data to factories and field readers.
#include "engine/data/ComponentCatalogue.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine {

// Owns the entries by type name: the Register templates build an entry and pass it to Add, and
// Find lends out a pointer that stays the map's.
ComponentCatalogue::ComponentCatalogue() = default;
ComponentCatalogue::~ComponentCatalogue() = default;

void ComponentCatalogue::Add(std::unique_ptr<Entry> entry) {
    // Copied first: the next line moves the entry away, and the error message still needs the
    // name.
    const std::string name = entry->name;
    if (!m_entries.emplace(name, std::move(entry)).second)
        throw std::logic_error(fmt::format("component type \"{}\" is registered twice", name));
}

const ComponentCatalogue::Entry* ComponentCatalogue::Find(std::string_view typeName) const {
    const auto found = m_entries.find(typeName);
    return found == m_entries.end() ? nullptr : found->second.get();
}

ComponentCatalogue& ComponentCatalogue::Global() {
    static ComponentCatalogue catalogue;
    return catalogue;
}

}  // namespace engine
