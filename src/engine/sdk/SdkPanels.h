// What the SDK stand-ins draw over the game through the UI canvas (so through the DrawList and
// the UI input path): the full-screen advertisement, the bottom banner, the notification
// banner and the review sheet. Each is a root canvas above everything the game draws.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace engine::sdk {

// Canvas sorting orders: above every canvas of the game.
constexpr int kBannerSortingOrder = 30000;
constexpr int kNotificationSortingOrder = 30010;
constexpr int kReviewSortingOrder = 30020;
constexpr int kAdOverlaySortingOrder = 30030;

// The full-screen advertisement: "Advertisement", the ad's body (a tap on it is a click), a
// countdown, and a close button once the countdown ends. Runs on real time, so it counts down
// while the game's time scale is 0.
class AdOverlayView final : public Behaviour {
  public:
    struct Callbacks {
        std::function<void()> clicked;         // the ad body was tapped
        std::function<void()> countdownEnded;  // the ad played to its end (rewards are granted)
        std::function<void()> closed;          // the close button was tapped (or auto-dismissed)
    };

    // Opens an overlay for an ad of `format` ("Interstitial", "Rewarded", "App open").
    static AdOverlayView* Open(const std::string& format, const std::string& placement,
                               double countdownSeconds, Callbacks callbacks);
    // The overlay on screen, or null.
    static AdOverlayView* Current();

    double remaining() const { return remaining_; }
    bool closeVisible() const;
    // Taps, as the UI input path delivers them (tests call them too).
    void TapAd();
    void TapClose();

    void Update() override;
    void OnDestroy() override;

  private:
    void Close();
    Callbacks callbacks_;
    double remaining_ = 0, afterEnd_ = 0;
    bool ended_ = false, closing_ = false;
    Ref<Text> countdown_;
    Ref<GameObject> closeButton_;
};

// The bottom-centre banner; shown until hidden.
void ShowAdBanner(const std::string& adUnitId, std::function<void()> clicked);
void HideAdBanner();
bool AdBannerVisible();

// A banner across the top announcing a delivered notification, for a few seconds.
void ShowNotificationBanner(const std::string& title, const std::string& text);

// The small review sheet: five stars and "Not now". `closed` gets the stars chosen (0 = not now).
void OpenReviewSheet(const std::string& productName, std::function<void(int stars)> closed);
bool ReviewSheetVisible();
// Taps a star (1-5) or "Not now" (0) on the open sheet, as a player would.
void TapReviewSheet(int stars);

}  // namespace engine::sdk
