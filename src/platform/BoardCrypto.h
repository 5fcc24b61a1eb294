// The few pieces of libsodium an online board needs, on both sides: Ed25519 keys and
// signatures, SHA-256, and the hex and base64 forms they travel in.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace puka::crypto {

struct KeyPair {
    std::string publicHex;  // 64 hex digits: the player's id on a board
    std::string secret;     // 64 raw bytes; never logged, kept only in an owner-only file
};

[[nodiscard]] KeyPair makeKeyPair();
/// The public half of a secret key, or nullopt when it is not one.
[[nodiscard]] std::optional<std::string> publicOf(std::string_view secret);
/// The detached signature of `message`, hex.
[[nodiscard]] std::string sign(std::string_view secret, std::string_view message);
/// Whether `signatureHex` is `publicHex`'s signature of `message`.
[[nodiscard]] bool verify(std::string_view publicHex, std::string_view signatureHex, std::string_view message);

[[nodiscard]] std::string sha256Hex(std::string_view bytes);
[[nodiscard]] std::string toHex(std::string_view bytes);
/// The bytes of exactly `bytes` bytes' worth of hex digits, or nullopt.
[[nodiscard]] std::optional<std::string> fromHex(std::string_view hex, std::size_t bytes);
[[nodiscard]] std::string toBase64(std::string_view bytes);
/// Standard base64 with padding; nullopt when it is not that.
[[nodiscard]] std::optional<std::string> fromBase64(std::string_view text);

}  // namespace puka::crypto
