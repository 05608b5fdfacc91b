// Audio: a named clip of interleaved float samples, decoded from its file when first heard.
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
    std::vector<float> samples;  // interleaved, -1..1 (empty until Decode for a read clip)

    // Length in seconds (kept after UnloadAudioData).
    float length() const {
        return frequency > 0 ? static_cast<float>(sampleFrames()) / static_cast<float>(frequency)
                             : 0.0f;
    }
    // Frames (one sample per channel) in the clip (kept after UnloadAudioData).
    int sampleFrames() const {
        if (!encoded_.empty()) return encodedFrames_;
        if (unloaded_ && samples.empty()) return unloadedFrames_;
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }

    // Frees the sample data but keeps the clip's name and length; a source still playing it
    // plays silence. Used when the music track is swapped for another one.
    void UnloadAudioData();
    // False once UnloadAudioData has run (and no samples were put back since).
    bool loaded() const { return !unloaded_ || !samples.empty(); }
    // Whether the samples are there (a read clip keeps its file's data until first heard).
    bool decoded() const { return encoded_.empty(); }
    // Turns a read clip's file data into samples; nothing for a decoded clip.
    void Decode();

    // A clip made from samples in code (tests, generated tones).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> samples);

    // Decodes a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float). Returns null and sets
    // `error` for anything else or a damaged file.
    static std::shared_ptr<AudioClip> DecodeWav(const std::vector<unsigned char>& bytes,
                                                const std::string& name, std::string& error);
    // The same checks, but the sample data stays as it is in the file until Decode (the mixer
    // decodes a clip when it first plays it audibly): a run that never plays a sound, such as a
    // headless one, decodes none.
    static std::shared_ptr<AudioClip> ReadWav(std::vector<unsigned char> bytes,
                                              const std::string& name, std::string& error);

  private:
    bool unloaded_ = false;
    int unloadedFrames_ = 0;
    // A read clip's file and where its samples are in it.
    std::vector<unsigned char> encoded_;
    size_t encodedOffset_ = 0, encodedCount_ = 0;  // first byte, samples (all channels)
    int encodedBits_ = 0;
    bool encodedFloat_ = false;
    int encodedFrames_ = 0;
};

}  // namespace engine
