// Writes a clip as an Ogg Vorbis file (mono), via a temporary file so a failed run never leaves a
// truncated clip. Music and ambience are long enough that plain PCM would weigh megabytes each.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <vorbis/vorbisenc.h>

#include "Dsp.h"
#include "Wav.h"

namespace synth {

constexpr float kOggQuality = 0.5f;       // libvorbis VBR quality, about 80 kbit/s for mono music
constexpr int kOggSerial = 0x50554B41;    // fixed stream serial, so every rebuild gives the same bytes
constexpr int kOggFeedFrames = 4096;      // samples handed to the encoder at a time

namespace detail {
inline void writePage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

/// Encodes mono float samples; an empty result means the encoder refused its settings.
inline std::string encodeOgg(const Buffer& samples) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, kOggQuality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kOggSerial);

    std::string out;
    ogg_packet id, comm, code;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comm, &code);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comm);
    ogg_stream_packetin(&stream, &code);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(out, page);

    const auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage(out, page);
            }
        }
    };
    for (size_t at = 0; at < samples.size(); at += kOggFeedFrames) {
        const size_t n = std::min<size_t>(kOggFeedFrames, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) buffer[0][i] = std::clamp(samples[at + i], -1.0f, 1.0f);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
}  // namespace detail

/// Writes `samples` (nominal range -1..1, clamped) to `path` as Ogg Vorbis.
[[nodiscard]] inline std::string writeOgg(const std::filesystem::path& path, const Buffer& samples) {
    const std::string bytes = detail::encodeOgg(samples);
    if (bytes.empty()) return "the Vorbis encoder refused its settings for " + path.string();
    return writeFileWhole(path, bytes);
}

}  // namespace synth
