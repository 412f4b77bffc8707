// Token making and checking over OpenSSL's random generator, digest and constant-time compare.
#include "server/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace murk::server {

namespace {

// In hex these are 24 and 64 characters, so with the dot a token is 89 long. SplitToken checks
// exactly these lengths, so changing either size makes it refuse tokens already handed out.
constexpr std::size_t SelectorBytes = 12;
constexpr std::size_t SecretBytes = 32;

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        // High half of the byte first: 0xaf gives 'a', then 'f'.
        out[2 * i] = Digits[bytes[i] >> 4];
        out[2 * i + 1] = Digits[bytes[i] & 0xf];
    }
    return out;
}

std::string RandomHex(std::size_t bytes) {
    // Holds at most 64 bytes, which bounds what a caller may ask for.
    std::array<unsigned char, 64> buffer{};
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("the random generator cannot make a token");
    return Hex(buffer.data(), bytes);
}

// Capitals are refused because the secret is hashed as text: the same bytes in capitals would give
// another hash.
bool IsLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string Sha256Hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest.data(), length);
}

// The plain secret leaves only inside token; the selector and the hash are the parts meant for
// storing.
NewToken MakeToken() {
    NewToken made;
    made.selector = RandomHex(SelectorBytes);
    const std::string secret = RandomHex(SecretBytes);
    made.token = made.selector + "." + secret;
    made.secretHash = HashSecret(secret);
    return made;
}

std::optional<TokenParts> SplitToken(std::string_view token) {
    // Splits at the first dot; a second one lands in the secret and fails the hex check.
    const auto dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    TokenParts parts{std::string(token.substr(0, dot)), std::string(token.substr(dot + 1))};
    if (!IsLowerHex(parts.selector, SelectorBytes * 2) || !IsLowerHex(parts.secret, SecretBytes * 2)) return std::nullopt;
    return parts;
}

// Hashes the 64 hex characters, not the 32 bytes they stand for; MakeToken and any later check
// must both go through here to agree.
std::string HashSecret(std::string_view secret) { return Sha256Hex(secret); }

bool SameHash(std::string_view a, std::string_view b) {
    // Both are hex digests of one length; a length that differs is a stored value gone wrong.
    if (a.size() != b.size()) return false;
    // Reads a.size() bytes from both sides, which the length check above makes valid.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace murk::server
