// Decoded audio: a named clip of interleaved float samples.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    std::string name;
    int channels = 1;
    int frequency = 44100;       // samples per second per channel
    std::vector<float> samples;  // interleaved, -1..1

    // Length in seconds.
    float length() const {
        return frequency > 0 && channels > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(channels * frequency)
                   : 0.0f;
    }
    int sampleFrames() const {
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }

    // Decodes a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float). Returns null and sets
    // `error` for anything else or a damaged file.
    static std::shared_ptr<AudioClip> DecodeWav(const std::vector<unsigned char>& bytes,
                                                const std::string& name, std::string& error);
};

}  // namespace engine
