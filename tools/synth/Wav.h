// Writes a clip as a 16-bit PCM mono WAV file, via a temporary file so a failed run never leaves a truncated clip.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "Dsp.h"

namespace synth {

namespace detail {
// Bytes are written one by one so the file is little-endian whatever the host is.
inline void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}
inline std::string encodeWav(const Buffer& samples) {
    constexpr uint32_t kBytesPerSample = 2;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * kBytesPerSample);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);  // fmt chunk size
    putLe(out, 1, 2);   // PCM
    putLe(out, 1, 2);   // mono
    putLe(out, kSampleRate, 4);
    putLe(out, kSampleRate * kBytesPerSample, 4);
    putLe(out, kBytesPerSample, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataBytes, 4);
    for (float s : samples) {
        const double clamped = std::clamp(static_cast<double>(s), -1.0, 1.0);
        const auto v = static_cast<int16_t>(std::lround(clamped * 32767.0));
        putLe(out, static_cast<uint16_t>(v), 2);
    }
    return out;
}
}  // namespace detail

/// Writes `bytes` to `path` through a temporary file. Returns an empty string on success,
/// otherwise a message naming the file.
[[nodiscard]] inline std::string writeFileWhole(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        if (!file) return "cannot open " + tmp.string() + " for writing";
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        if (!file) return "write failed for " + tmp.string();
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return "cannot replace " + path.string();
    }
    return {};
}

/// Writes `samples` (nominal range -1..1, clamped) to `path` as 16-bit PCM.
[[nodiscard]] inline std::string writeWav(const std::filesystem::path& path, const Buffer& samples) {
    return writeFileWhole(path, detail::encodeWav(samples));
}

}  // namespace synth
