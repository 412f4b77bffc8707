// Reading a program's command line against its table of options: "--name value" or
// "--name=value" for an option that takes a value, "--name" alone for one that takes none. The
// game (app/Options.cpp) and the server (server/ServerOptions.cpp) keep their own tables; this
// reads them both the same way, so a usage error says the same thing in either program. Header
// only: the server links none of the engine.
#pragma once

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Sets an option from its value; false when the value is refused.
using OptionSetter = std::function<bool(const std::string& value)>;

// An option that takes a value, and what that value must be, as the usage error says it
// ("--data-dir needs a folder").
struct ValuedOption {
    OptionSetter set;
    const char* needs;
};

// An option that takes no value. One that ends the reading (--help) leaves the rest unread.
struct FlagOption {
    std::function<void()> set;
    bool endsReading = false;
};

// Any text but the empty one, into `field`.
inline OptionSetter TextOption(std::string& field) {
    return [&field](const std::string& value) {
        field = value;
        return !value.empty();
    };
}

// A plain decimal number from low to high, the whole text of it, into `out`; false (and `out`
// as it was) for anything else.
inline bool ParseNumber(const std::string& text, double low, double high, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < low || value > high) return false;
    out = value;
    return true;
}

// Reads `args` in order, setting each option as it comes; returns the first usage error, or
// nothing when every argument was an option that took what it was given.
inline std::optional<std::string> ReadOptions(const std::vector<std::string>& args,
                                              const std::map<std::string, FlagOption>& flags,
                                              const std::map<std::string, ValuedOption>& valued) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (const auto flag = flags.find(name); flag != flags.end()) {
            if (value) return fmt::format("{} takes no value", name);
            flag->second.set();
            if (flag->second.endsReading) return std::nullopt;
            continue;
        }
        const auto option = valued.find(name);
        if (option == valued.end()) {
            if (arg.rfind("-", 0) == 0) return fmt::format("unknown option {}", name);
            return fmt::format("unexpected argument \"{}\"", arg);
        }
        if (!value) {
            if (i + 1 >= args.size()) return fmt::format("{} needs {}", name, option->second.needs);
            value = args[++i];
        }
        if (!option->second.set(*value)) return fmt::format("{} needs {}, found \"{}\"", name, option->second.needs, *value);
    }
    return std::nullopt;
}

}  // namespace engine
