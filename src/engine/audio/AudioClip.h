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

    // Length in seconds (kept after UnloadAudioData).
    float length() const {
        return frequency > 0 ? static_cast<float>(sampleFrames()) / static_cast<float>(frequency)
                             : 0.0f;
    }
    // Frames (one sample per channel) in the clip (kept after UnloadAudioData).
    int sampleFrames() const {
        if (unloaded_ && samples.empty()) return unloadedFrames_;
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }

    // Frees the sample data but keeps the clip's name and length; a source still playing it
    // plays silence. Used when the music track is swapped for another one.
    void UnloadAudioData();
    // False once UnloadAudioData has run (and no samples were put back since).
    bool loaded() const { return !unloaded_ || !samples.empty(); }

    // A clip made from samples in code (tests, generated tones).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> samples);

    // Decodes a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float). Returns null and sets
    // `error` for anything else or a damaged file.
    static std::shared_ptr<AudioClip> DecodeWav(const std::vector<unsigned char>& bytes,
                                                const std::string& name, std::string& error);

  private:
    bool unloaded_ = false;
    int unloadedFrames_ = 0;
};

}  // namespace engine
