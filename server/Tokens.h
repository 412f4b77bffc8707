// Players' tokens: "SELECTOR.SECRET", 96 bits of public selector that finds the player's row and
// 256 bits of secret of which only a SHA-256 hash is stored. A token is checked by hashing the
// secret it brings and comparing the hashes in constant time, so neither a stolen database nor
// the time an answer takes gives the secret away.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace murk::server {

struct NewToken {
    std::string token;  // handed to the player once, never stored or logged
    std::string selector;
    std::string secretHash;
};

struct TokenParts {
    std::string selector;
    std::string secret;
};

NewToken MakeToken();
// None for anything not of the token's form.
std::optional<TokenParts> SplitToken(std::string_view token);
std::string HashSecret(std::string_view secret);
bool SameHash(std::string_view a, std::string_view b);

// Hex SHA-256 of any text (replay keys).
std::string Sha256Hex(std::string_view text);

}  // namespace murk::server
