// What the game and the score server agree on for an online board: the bytes a player signs
// for a submission and how a player's name is cleaned. No cryptography here: the signing and
// checking sit with the callers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace puka::board {

constexpr std::size_t kMaxNameBytes = 24;          // UTF-8 bytes of a shown name
constexpr std::size_t kMaxBodyBytes = 256 * 1024;  // a submission, as the server takes it
constexpr const char* kApiPrefix = "/v1";

/// The name as a board shows it: UTF-8 checked (bad bytes dropped), control characters and
/// line breaks dropped, runs of spaces joined, trimmed, cut to kMaxNameBytes on a character
/// boundary. Empty when nothing printable is left.
[[nodiscard]] std::string cleanName(std::string_view raw);

/// The message a submission's Ed25519 signature covers: a fixed label, the name as sent and
/// the recording's bytes, so neither can be swapped under another's signature.
[[nodiscard]] std::string signedMessage(std::string_view name, std::string_view recording);

}  // namespace puka::board
