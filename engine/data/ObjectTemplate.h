// An object template loaded from templates/*.json: the tree of one object, instantiated by
// Scene::Instantiate. Its name is the name of its root object.
#pragma once

#include <memory>
#include <string>

namespace engine {

class ObjectTemplate {
public:
    const std::string& Name() const;
    const std::string& Path() const;  // asset path, used in error messages

    struct Data;  // the parsed tree, private to the loader
    explicit ObjectTemplate(std::unique_ptr<Data> data);
    ~ObjectTemplate();
    const Data& GetData() const { return *m_data; }

private:
    std::unique_ptr<Data> m_data;
};

}  // namespace engine
