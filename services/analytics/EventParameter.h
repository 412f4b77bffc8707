// One parameter of an analytics event: a name with a 64-bit signed integer or a string value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace murk::services {

struct EventParameter {
    EventParameter(std::string parameterName, std::int64_t number) : name(std::move(parameterName)), value(number) {}
    EventParameter(std::string parameterName, std::string text)
        : name(std::move(parameterName)), value(std::move(text)) {}
    EventParameter(std::string parameterName, const char* text) : name(std::move(parameterName)), value(std::string(text)) {}

    std::string name;
    std::variant<std::int64_t, std::string> value;

    friend bool operator==(const EventParameter&, const EventParameter&) = default;
};

}  // namespace murk::services
