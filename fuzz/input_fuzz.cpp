// Input files (--input, and what --record writes): the parser over the bytes. A line it cannot
// read is an InputScriptError naming the line; anything else that escapes is a finding.
#include "app/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)murk::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzzed.txt");
    } catch (const murk::InputScriptError&) {
    }
    return 0;
}
