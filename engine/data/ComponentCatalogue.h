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

    struct Entry;
    const Entry* Find(std::string_view typeName) const;

    static ComponentCatalogue& Global();

private:
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> m_entries;
};

void RegisterEngineComponents(ComponentCatalogue& catalogue);

}  // namespace engine

#include "engine/data/ComponentCatalogueDetail.h"
