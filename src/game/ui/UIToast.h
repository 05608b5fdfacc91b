// The on-screen notice strip: a short message with an icon that slides in, stays a few seconds
// of game time and slides out; a new notice while one is up cross-fades the content.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"
#include "game/ui/UIAnimation.h"

namespace engine {
class Button;
class CanvasGroup;
class ContentSizeFitter;
class HorizontalLayoutGroup;
class RectTransform;
class Text;
class UIImage;
}  // namespace engine

class UIToast : public engine::Behaviour {
  public:
    enum class ToastType { Loading = 0, Notification = 1, Error = 2, Unlock = 3 };

    // --- scene data ---
    engine::Ref<engine::RectTransform> mainTransform;
    engine::Ref<engine::RectTransform> contentTransform;  // the sliding strip
    engine::Ref<engine::RectTransform> contentStartPos;   // marks the strip's hidden position
    engine::Ref<engine::CanvasGroup> contents;            // alpha of the strip's content
    engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> message;
    int maxLengthToSplit = 36;                 // UTF-16 units
    engine::Ref<engine::GameObject> deActive;  // input blocker shown with a Loading notice
    engine::Ref<engine::UIImage> iconImage;
    engine::ContentId iconLoading, iconNotification, iconError, iconUnlock, iconTip;
    std::string soundNotification, soundError, soundUnlock;
    std::vector<engine::Ref<engine::ContentSizeFitter>> grids;
    // Elements along the top of the screen (a header, a title bar) the notice must not cover:
    // it comes to rest just below the lowest of them.
    std::vector<engine::Ref<engine::RectTransform>> keepClearOf;
    int indexTest = 0;  // not scene data

    static void Fields(engine::FieldList<UIToast>& f);

    // --- class-level state ---
    static float elapsedTime();  // seconds of game time left before the auto-hide
    static ToastType toastType();
    static UIAnimation::UIAnimStatus Status();
    static UIToast* instance();

    // --- static entry points (each warns "[UIToast]  instance NULL" without a toast) ---
    static void ShowNotice(const std::string& mes);
    static void ShowError(const std::string& mes);
    // `sprite` empty = the type's icon (and then its sound).
    static void ShowUnlock(const std::string& mes, const engine::ContentId& sprite = {});
    static void ShowLoading(const std::string& mes, float timeAutoHide,
                            const engine::ContentId& icon = {});
    static void Show(const std::string& mes, const engine::ContentId& icon, ToastType type,
                     float timeAutoHide);
    // Ends the countdown so the notice slides out on the next frame; `active` false hides the
    // strip at once, without the slide.
    static void Hide(bool active);
    static engine::ContentId IconNotification();
    static engine::ContentId IconError();
    static engine::ContentId IconUnlock();
    static engine::ContentId IconTip();

    // --- instance operations ---
    void Show(const std::string& mes);
    void Show(std::string mes, ToastType type, float timeAutoHide, const engine::ContentId& icon,
              std::string soundEffect);
    // Hides the notice unless it is a Loading notice.
    void Close();
    // Shows the next of the seven test messages.
    void Test();

    // Line splitting of long messages at sentence punctuation (one kind of separator).
    static std::string SplitLines(const std::string& mes, int maxLength);
    // Where the strip comes to rest: its home position, lowered below keepClearOf (anchored
    // position in the strip's parent).
    engine::Vector2 RestPosition() const;

    // Length of UTF-8 text in UTF-16 code units.
    static int Utf16Length(const std::string& utf8);
    // `s` without surrounding white space.
    static std::string Trim(const std::string& s);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

  private:
    engine::Sequence Countdown(bool active);
    engine::Sequence LayoutFitting();
    void SetContent(const std::string& text, bool showText);
    void ShowContent(bool empty);
    void SlideOut();
};

PW_ENUM_NAMES(UIToast::ToastType, {"Loading", 0}, {"Notification", 1}, {"Error", 2}, {"Unlock", 3});
