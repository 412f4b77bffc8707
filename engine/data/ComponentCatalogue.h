// The one explicit list of component types that scene data may name. The engine registers its
// own (RegisterEngineComponents); the game registers its types in one place beside main().
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ComponentCatalogue {
public:
    // T needs a default constructor and a static DescribeFields(FieldList<T>&) (may be empty).
    template <typename T>
    void Register(std::string typeName);
    // The same, with the fields described by `describe(FieldList<T>&)` instead (for types whose
    // headers belong to a layer that should not know about scene data).
    template <typename T, typename Describe>
    void Register(std::string typeName, Describe describe);

    struct Entry;
    const Entry* Find(std::string_view typeName) const;

    static ComponentCatalogue& Global();

    ComponentCatalogue();
    ~ComponentCatalogue();
    ComponentCatalogue(const ComponentCatalogue&) = delete;
    ComponentCatalogue& operator=(const ComponentCatalogue&) = delete;

private:
    void Add(std::unique_ptr<Entry> entry);  // std::logic_error when the name is taken
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> m_entries;
};

void RegisterEngineComponents(ComponentCatalogue& catalogue);

}  // namespace engine

#include "engine/data/ComponentCatalogueDetail.h"
