// Erase levels: finger tracking, the smoothed eraser, the release test and the reveal.
#include "game/puzzles/LevelErase.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/world2d/Camera.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/LevelRules.h"
#include "game/puzzles/TargetHints.h"

PW_REGISTER_COMPONENT(LevelErase);

void LevelErase::Fields(engine::FieldList<LevelErase>& f) {
    f.Inherit<Level>()
        .Add("mainEraseList", &LevelErase::mainEraseList)
        .Add("subEraseList", &LevelErase::subEraseList)
        .Add("eraser", &LevelErase::eraser)
        .Add("displayErase", &LevelErase::displayErase)
        .Add("percentpass", &LevelErase::percentpass)
        .Add("interpolationFramesCount", &LevelErase::interpolationFramesCount)
        .Add("DefaultZ", &LevelErase::DefaultZ);
}

void LevelErase::OnEnable() {
    Level::OnEnable();
    LevelBus::On(EventID::IsDrag, isDragHandler());
    LevelBus::On(EventID::CheckDrag, checkDragHandler());
}

void LevelErase::OnDisable() {
    Level::OnDisable();
    LevelBus::Off(EventID::IsDrag, isDragHandler());
    LevelBus::Off(EventID::CheckDrag, checkDragHandler());
}

void LevelErase::Start() {
    Level::Start();
    if (eraser) eraser->SetActive(false);
    platform = engine::Application::platform();
    checkPassCondition = false;
    listTarget.clear();
    for (size_t i = 0; i < mainEraseList.size(); ++i) {
        if (!mainEraseList[i]) {
            engine::Log::Error("[LevelErase] " + gameObject()->path() + ": main card " +
                               std::to_string(i) + " is missing");
            continue;
        }
        MainItem item;
        item.transform = mainEraseList[i]->transform();
        item.index = static_cast<std::int32_t>(i);
        listTarget.push_back(item);
    }
    // A rubbing zig-zag over each card's hint sprite for the tutorial hand.
    std::vector<engine::Vector2> path;
    for (const MainItem& item : listTarget) {
        engine::GameObject* s = target_hints::HintSprite(item.transform.get());
        const engine::Vector3 p = s ? s->transform()->position() : item.transform->position();
        path.push_back({p.x - 0.1f, p.y + 0.3f});
        path.push_back({p.x + 0.4f, p.y + 0.6f});
        path.push_back({p.x - 0.1f, p.y - 0.6f});
        path.push_back({p.x + 0.4f, p.y - 0.3f});
    }
    HandleTutorial(path);
}

void LevelErase::SetPopup(bool popup) {
    isPopup = popup;
    for (auto* list : {&mainEraseList, &subEraseList})
        for (auto& card : *list)
            if (card) card->SetInputEnabled(!popup);
}

void LevelErase::IsDragHandler(const EventParam& /*payload*/) {
    SetPopup(true);
}

void LevelErase::CheckDragHandler(const EventParam& /*payload*/) {
    SetPopup(false);
}

void LevelErase::Update() {
    if (!isPlaying || isPopup || checkPassCondition) return;
    const bool phone = platform == engine::RuntimePlatform::Android ||
                       platform == engine::RuntimePlatform::IPhonePlayer;
    if (phone) {
        if (engine::Input::touchCount() > 0) {
            const engine::Vector2 t = engine::Input::GetTouch(0).position;
            virtualKeyPosition = {t.x, t.y, 0};
        }
    } else if (engine::Input::GetMouseButton(0)) {
        const engine::Vector3 m = engine::Input::mousePosition();
        virtualKeyPosition = {m.x, m.y, 0};
    }
    if (engine::Input::GetMouseButton(0)) MoveEraser();
    if (engine::Input::GetMouseButtonUp(0)) {
        if (eraser) eraser->SetActive(false);
        ReleaseTest();
    }
}

void LevelErase::MoveEraser() {
    const engine::Camera* cam = engine::Camera::main();
    if (!eraser || !cam) return;
    const engine::Vector3 w =
        cam->ScreenToWorldPoint({virtualKeyPosition.x, virtualKeyPosition.y, DefaultZ});
    engine::Transform* t = eraser->transform();
    if (!eraser->activeSelf()) {
        // The eraser shows while the finger is down, starting under it.
        eraser->SetActive(true);
        t->SetPosition(w);
    }
    const float t01 = interpolationFramesCount > 0
                          ? std::clamp(static_cast<float>(elapsedFrames) /
                                           static_cast<float>(interpolationFramesCount),
                                       0.0f, 1.0f)
                          : 1.0f;
    const engine::Vector3 p = t->position();
    t->SetPosition(p + (w - p) * t01);
    elapsedFrames = (elapsedFrames + 1) % (std::max(interpolationFramesCount, 0) + 1);
}

void LevelErase::ReleaseTest() {
    // A missing card was reported at start; it neither blocks nor counts.
    std::vector<engine::ScratchCard*> cards;
    std::vector<float> shares;
    for (auto& card : mainEraseList) {
        if (!card) continue;
        cards.push_back(card.get());
        shares.push_back(card->EraseProgress());
    }
    const level_rules::EraseVerdict verdict =
        level_rules::EraseRelease(shares, displayErase, percentpass);
    checkPassCondition = verdict.passes;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!verdict.cardDone[i]) continue;
        for (MainItem& item : listTarget)
            if (item.transform == cards[i]->transform()) target_hints::Finish(item);
    }
    CheckHintChosenAndFinish();
    if (!checkPassCondition) return;

    for (auto* list : {&mainEraseList, &subEraseList})
        for (auto& card : *list)
            if (card) card->Reveal();
    if (eraser) eraser->SetActive(false);
    if (!multipleChoice) {
        isPlaying = false;
        DisplayResult();
        StartSequence(WaitAnimWin());
    }
    if (!displayErase) {
        for (auto& a : showAnim) {
            try {
                if (!a) throw engine::SkeletonError("missing skeleton");
                a->PlayAnimation("2", false);
            } catch (const std::exception& e) {
                engine::Log::Error("[LevelErase] animation \"2\" on " +
                                   (a ? a->gameObject()->path() : std::string("?")) + ": " +
                                   e.what());
            }
        }
    }
}

void LevelErase::ShowHintHandler(const EventParam& payload) {
    Level::ShowHintHandler(payload);
    if (payload.isBool() && !payload.AsBool()) return;
    target_hints::ShowNext(*this);
}
