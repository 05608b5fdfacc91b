// Tween library (placeholder interface until the full library lands).
#pragma once

namespace engine {

class TweenManager {
  public:
    void Update(float deltaTime, float unscaledDeltaTime);
    void KillAll();
};

}  // namespace engine
