// Line drawing: strokes, the trailing pencil, the "Hint"/"Wall" flags and the pauses.
#include "game/puzzles/ShapeDetect.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Physics2D.h"
#include "engine/world2d/Screen.h"
#include "game/levelflow/CheckData.h"
#include "game/levelflow/LevelBus.h"

PW_REGISTER_COMPONENT(ShapeDetect);

void ShapeDetect::Fields(engine::FieldList<ShapeDetect>& f) {
    f.Add("linePrefab", &ShapeDetect::linePrefab)
        .Add("pencil", &ShapeDetect::pencil)
        .Add("DefaultZ", &ShapeDetect::DefaultZ)
        .Add("canDraw", &ShapeDetect::canDraw)
        .Add("interpolationFramesCount", &ShapeDetect::interpolationFramesCount);
}

template <class F>
void ShapeDetect::ForEachRegistration(F&& f) {
    f(EventID::ShowListLevel, EventHandler::Bind(this, &ShapeDetect::ShowListLevelHandle));
    f(EventID::HideListLevel, EventHandler::Bind(this, &ShapeDetect::HideListLevelHandle));
    f(EventID::FinishLevel, EventHandler::Bind(this, &ShapeDetect::FinishLevelHandle));
    f(EventID::InitLevel, EventHandler::Bind(this, &ShapeDetect::InitLevelHandle));
    f(EventID::InternetConnection, EventHandler::Bind(this, &ShapeDetect::InternetHandle));
}

void ShapeDetect::OnEnable() {
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void ShapeDetect::OnDisable() {
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

void ShapeDetect::Start() {
    platform = engine::Application::platform();
    drawArea = engine::Rect(0, 0, static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
    if (!linePrefab)
        engine::Log::Error("[ShapeDetect] " + gameObject()->path() +
                           ": no linePrefab; strokes are drawn with a plain line");
}

engine::Vector3 ShapeDetect::FingerWorld(float depth) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    return cam->ScreenToWorldPoint({virtualKeyPosition.x, virtualKeyPosition.y, depth});
}

void ShapeDetect::Update() {
    if (!canDraw || isFinishGame || !internetConnection) return;

    const bool phone = platform == engine::RuntimePlatform::Android ||
                       platform == engine::RuntimePlatform::IPhonePlayer;
    if (phone) {
        if (engine::Input::touchCount() > 0) {
            const engine::Vector2 p = engine::Input::GetTouch(0).position;
            virtualKeyPosition = {p.x, p.y, 0};
        }
    } else if (engine::Input::GetMouseButton(0)) {
        const engine::Vector3 p = engine::Input::mousePosition();
        virtualKeyPosition = {p.x, p.y, 0};
    }
    const float x = virtualKeyPosition.x, y = virtualKeyPosition.y;
    if (!(drawArea.x <= x && x < drawArea.x + drawArea.width && drawArea.y <= y &&
          y < drawArea.y + drawArea.height))
        return;

    // A press on a button or a popup belongs to the interface: drawing there would answer the
    // level (a tap on the hint bulb would be a wrong stroke).
    if (engine::Input::GetMouseButtonDown(0))
        pressOnInterface = engine::EventSystem::HitTest({x, y});
    if (pressOnInterface) {
        if (!engine::Input::GetMouseButton(0)) pressOnInterface = false;
        return;
    }

    if (engine::Input::GetMouseButtonDown(0)) {
        CreateLine();
        isDrawing = true;
        if (pencil) pencil->transform()->SetPosition(FingerWorld(DefaultZ) + kPencilOffset);
    }
    if (engine::Input::GetMouseButton(0)) {
        UpdateLine();
        if (pencil) {
            const engine::Vector3 p = pencil->transform()->position();
            const float t = interpolationFramesCount > 0
                                ? std::clamp(static_cast<float>(elapsedFrames) /
                                                 static_cast<float>(interpolationFramesCount),
                                             0.0f, 1.0f)
                                : 1.0f;
            const engine::Vector3 target = FingerWorld(DefaultZ) + kPencilOffset;
            pencil->transform()->SetPosition(p + (target - p) * t);
            if (!pencil->activeSelf()) pencil->SetActive(true);
        }
        elapsedFrames = (elapsedFrames + 1) % (std::max(0, interpolationFramesCount) + 1);
        CheckTouch();
    }
    if (engine::Input::GetMouseButtonUp(0) && isDrawing) {
        DetectShape();
        isDrawing = false;
    }
}

void ShapeDetect::CreateLine() {
    if (currentLine) engine::Destroy(currentLine);
    engine::GameObject* line = nullptr;
    // Strokes are children of the controller, so they go with the level.
    if (linePrefab) {
        line = engine::Instantiate(linePrefab.get(), transform());
    } else {
        line = engine::GameObject::Create("Line", transform());
        line->AddComponent<engine::LineRenderer>();
    }
    line->SetActive(true);
    line->transform()->SetPosition({0, 0, 0});
    line->transform()->SetRotation(engine::Quaternion::identity());
    currentLine = line;
    lineRenderer = line->GetComponent<engine::LineRenderer>();
    if (!lineRenderer) {
        engine::Log::Error("[ShapeDetect] " + gameObject()->path() +
                           ": linePrefab has no LineRenderer; one is added");
        lineRenderer = line->AddComponent<engine::LineRenderer>();
    }
    fingerPositions.clear();
    fingerPositions.push_back({virtualKeyPosition.x, virtualKeyPosition.y});
    fingerPositions.push_back({virtualKeyPosition.x, virtualKeyPosition.y});
    if (pencil) pencil->SetActive(false);
    // A stroke starts as two points on the finger, whatever the template held.
    if (lineRenderer->positionCount() < 2) lineRenderer->SetPositionCount(2);
    const engine::Vector3 w = FingerWorld(DefaultZ);
    lineRenderer->SetPosition(0, w);
    lineRenderer->SetPosition(1, w);
}

void ShapeDetect::UpdateLine() {
    fingerPositions.push_back({virtualKeyPosition.x, virtualKeyPosition.y});
    if (!lineRenderer) return;
    const int n = lineRenderer->positionCount() + 1;
    lineRenderer->SetPositionCount(n);
    lineRenderer->SetPosition(n - 1, FingerWorld(DefaultZ));
}

void ShapeDetect::CheckTouch() {
    const engine::Vector3 w = FingerWorld(0.0f);
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(
        {w.x, w.y}, {0, 1}, 0.0f, engine::Physics2D::DefaultRaycastLayers);
    engine::Collider2D* c = hit.collider.get();
    if (!c) return;
    if (c->CompareTag("Wall"))
        touchWall = true;
    else if (c->CompareTag("Hint"))
        touchHint = true;
}

void ShapeDetect::DetectShape() {
    if (!currentLine) return;
    CheckData data{lineRenderer, touchHint, touchWall};
    LevelBus::Post(EventID::OnCheckLevelPass, &data);
    touchHint = false;
    touchWall = false;
    if (currentLine) engine::Destroy(currentLine);
    currentLine = nullptr;
    fingerPositions.clear();
    if (pencil) pencil->SetActive(false);
}

void ShapeDetect::ShowListLevelHandle(const EventParam& /*payload*/) {
    CreateLine();
    canDraw = false;
}

void ShapeDetect::HideListLevelHandle(const EventParam& /*payload*/) {
    canDraw = true;
}

void ShapeDetect::FinishLevelHandle(const EventParam& /*payload*/) {
    isFinishGame = true;
}

void ShapeDetect::InitLevelHandle(const EventParam& /*payload*/) {
    isFinishGame = false;
}

void ShapeDetect::InternetHandle(const EventParam& payload) {
    internetConnection = payload.AsBool(internetConnection);
}
