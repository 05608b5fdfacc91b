// The browser back-end: the page's canvas draws each DrawList (2D canvas), pointer and touch
// events feed InputFeed, page visibility drives pause and quit, and the browser provides sound
// (Web Audio), vibration, new tabs for links and durable storage (IndexedDB).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"

namespace engine {

class WebBackend final : public Backend {
  public:
    WebBackend();
    ~WebBackend() override;

    bool headless() const override { return false; }
    int width() const override { return viewW_; }
    int height() const override { return viewH_; }
    BackendEvents PollEvents() override;
    void Draw(const DrawList& list) override;
    bool SaveFrame(const std::filesystem::path& png, std::string& error) override;

    std::unique_ptr<Clock> CreateClock() override;
    std::unique_ptr<AudioOutput> OpenAudio() override;
    std::unique_ptr<VibrationDevice> CreateVibration() override;
    bool opensUrls() const override { return true; }
    bool OpenUrl(const std::string& url, std::string& error) override;
    void FileChanged(const std::filesystem::path& path) override;
    void FlushFiles() override;
    // Level pictures come in packs the page downloads (packs/<name>.pack) and unpacks into the
    // file system, decoding their images before it answers.
    bool fetchesPacks() const override { return true; }
    bool paintsSplash() const override { return true; }
    double splashSeconds() const override;
    void FetchPack(const std::string& name,
                   std::function<void(bool ok, const std::string& error)> done) override;

    void RunFrames(std::function<bool()> frame, std::function<void()> finish) override;
    bool drivesFramesItself() const override { return true; }

    // Called by the page: the page was hidden or shown (runs a frame at once, since the
    // browser stops animation frames while hidden), or is going away for good.
    void OnPageEvent(int kind);
    // Called by the page when a pack fetch ends.
    void OnPackDone(int ticket, bool ok, const std::string& error);

  private:
    // One frame; `paced` frames (the animation callback's) keep to the target frame rate.
    void Tick(bool paced);
    void End();
    void UpdateView();

    int viewW_ = 1, viewH_ = 1;
    bool hidden_ = false;
    bool pointerDown_ = false;
    bool running_ = false;
    double lastFrameMs_ = 0;  // when the last paced frame ran (page clock, milliseconds)
    std::function<bool()> frame_;
    std::function<void()> finish_;
    std::vector<float> buffer_;                   // the serialised frame handed to the page
    std::vector<std::uint32_t> textureVersions_;  // uploaded version + 1 per texture id
    std::uint32_t textureEpoch_ = 0;
    int nextPackTicket_ = 1;
    std::map<int, std::function<void(bool, const std::string&)>> packFetches_;
};

}  // namespace engine
