/*
 * Wraps libsodium's Ed25519 signatures and SHA-256, with hex and base64 conversions, using strings
 * as plain byte buffers. Functions that work with keys, signatures or hashes call ready() first,
 * so callers need no start-up step. Public keys, signatures and digests are exchanged as hex,
 * while the secret key stays raw; verify() turns its hex back into bytes through fromHex(), which
 * insists on the exact length.
 */
#include "platform/BoardCrypto.h"

#include <cstdlib>

#include <sodium.h>

namespace puka::crypto {

namespace {

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

void ready() {
    // Thread-safe and idempotent; a library that cannot start has no safe way to sign.
    static const bool ok = sodium_init() >= 0;
    // sodium_init() returns 0 on the first start and 1 when already started, so only a negative
    // result counts as failure.
    if (!ok) std::abort();
}

}  // namespace

KeyPair makeKeyPair() {
    ready();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    KeyPair k{toHex({reinterpret_cast<char*>(pk), sizeof pk}), std::string(reinterpret_cast<char*>(sk), sizeof sk)};
    // Wipes the stack copy of the secret with a call the optimiser may not drop, as it could a
    // plain memset. The copy in `k` now belongs to the caller.
    sodium_memzero(sk, sizeof sk);
    return k;
}

std::optional<std::string> publicOf(std::string_view secret) {
    ready();
    if (secret.size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    // libsodium stores the public key as the last 32 bytes of the 64-byte secret, so this copies
    // it out and the length must be checked first.
    crypto_sign_ed25519_sk_to_pk(pk, bytesOf(secret));
    return toHex({reinterpret_cast<char*>(pk), sizeof pk});
}

std::string sign(std::string_view secret, std::string_view message) {
    ready();
    unsigned char sig[crypto_sign_BYTES];
    // A secret of the wrong length gives an empty signature; libsodium would otherwise read 64
    // bytes whatever the view holds.
    if (secret.size() != crypto_sign_SECRETKEYBYTES) return {};
    crypto_sign_detached(sig, nullptr, bytesOf(message), message.size(), bytesOf(secret));
    return toHex({reinterpret_cast<char*>(sig), sizeof sig});
}

bool verify(std::string_view publicHex, std::string_view signatureHex, std::string_view message) {
    ready();
    auto pk = fromHex(publicHex, crypto_sign_PUBLICKEYBYTES);
    auto sig = fromHex(signatureHex, crypto_sign_BYTES);
    if (!pk || !sig) return false;
    return crypto_sign_verify_detached(bytesOf(*sig), bytesOf(message), message.size(), bytesOf(*pk)) == 0;
}

std::string sha256Hex(std::string_view bytes) {
    ready();
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, bytesOf(bytes), bytes.size());
    return toHex({reinterpret_cast<char*>(h), sizeof h});
}

std::string toHex(std::string_view bytes) {
    // libsodium also writes a closing zero, so 3 bytes need room for 7 characters; dropping the
    // last leaves 6 digits.
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytesOf(bytes), bytes.size());
    out.pop_back();
    return out;
}

std::optional<std::string> fromHex(std::string_view hex, std::size_t bytes) {
    if (hex.size() != bytes * 2) return std::nullopt;
    std::string out(bytes, '\0');
    std::size_t got = 0;
    const char* end = nullptr;
    // Decoding stops at the first character that is not a hex digit, so the end pointer must have
    // reached the end of the text for the whole of it to count.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), bytes, hex.data(), hex.size(), nullptr, &got, &end) != 0 ||
        got != bytes || end != hex.data() + hex.size())
        return std::nullopt;
    return out;
}

std::string toBase64(std::string_view bytes) {
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytesOf(bytes), bytes.size(), kVariant);
    out.resize(out.size() - 1);
    return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
    // An upper bound that allows for the rounding down: 8 characters get 9 bytes though they
    // decode to at most 6. The real length replaces it below.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t got = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr, &got,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(got);
    return out;
}

}  // namespace puka::crypto
