// WAV decoding for audio clips.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {
namespace {

std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

void AudioClip::UnloadAudioData() {
    if (unloaded_ && samples.empty() && encoded_.empty()) return;
    unloadedFrames_ = sampleFrames();
    unloaded_ = true;
    std::vector<float>().swap(samples);
    std::vector<unsigned char>().swap(encoded_);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels < 1 ? 1 : channels;
    clip->frequency = frequency < 1 ? 1 : frequency;
    clip->samples = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::vector<unsigned char>& bytes,
                                                const std::string& name, std::string& error) {
    auto clip = ReadWav(bytes, name, error);
    if (clip) clip->Decode();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::ReadWav(std::vector<unsigned char> bytes,
                                              const std::string& name, std::string& error) {
    const size_t n = bytes.size();
    const unsigned char* b = bytes.data();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t pos = 12; pos + 8 <= n;) {
        std::uint32_t size = U32(b + pos + 4);
        const unsigned char* body = b + pos + 8;
        size_t avail = n - pos - 8;
        if (std::memcmp(b + pos, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                error = "truncated format chunk";
                return nullptr;
            }
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            if (format == 0xFFFE && size >= 26 && avail >= 26)
                format = U16(body + 24);  // extensible
        } else if (std::memcmp(b + pos, "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(size, avail);  // a short last chunk keeps what is there
            break;
        }
        if (size > avail) break;
        pos += 8 + size + (size & 1);
    }
    if (!format || !data) {
        error = "missing format or data chunk";
        return nullptr;
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if ((!pcm && !flt) || channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        error = "unsupported encoding (format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bits, " + std::to_string(channels) + " channels)";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = channels;
    clip->frequency = static_cast<int>(rate);
    const size_t bytesPer = static_cast<size_t>(bits / 8);
    const size_t count =
        dataSize / bytesPer / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    if (count == 0) return clip;  // nothing to decode
    clip->encodedOffset_ = static_cast<size_t>(data - b);
    clip->encodedCount_ = count;
    clip->encodedBits_ = bits;
    clip->encodedFloat_ = flt;
    clip->encodedFrames_ = static_cast<int>(count / static_cast<size_t>(channels));
    clip->encoded_ = std::move(bytes);
    return clip;
}

void AudioClip::Decode() {
    if (encoded_.empty()) return;
    const size_t bytesPer = static_cast<size_t>(encodedBits_ / 8);
    const unsigned char* data = encoded_.data() + encodedOffset_;
    const int bits = encodedBits_;
    samples.resize(encodedCount_);
    for (size_t i = 0; i < encodedCount_; ++i) {
        const unsigned char* s = data + i * bytesPer;
        float v = 0;
        if (encodedFloat_) {
            std::uint32_t raw = U32(s);
            std::memcpy(&v, &raw, sizeof v);
        } else if (bits == 8) {
            v = (static_cast<float>(s[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<float>(static_cast<std::int16_t>(U16(s))) / 32768.0f;
        } else if (bits == 24) {
            std::int32_t x =
                static_cast<std::int32_t>(std::uint32_t(s[0]) << 8 | std::uint32_t(s[1]) << 16 |
                                          std::uint32_t(s[2]) << 24) >>
                8;
            v = static_cast<float>(x) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<std::int32_t>(U32(s))) / 2147483648.0f;
        }
        samples[i] = v;
    }
    std::vector<unsigned char>().swap(encoded_);
}

}  // namespace engine
