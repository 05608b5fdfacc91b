// The rules behind the gesture tricks (holding, waiting without a touch, turning the picture),
// as pure functions and small clocks, so each is pinned down by a table without a scene.
#pragma once

namespace gesture_rules {

// Counts how long something has gone on, in game seconds, and says once when `goal` is reached.
// A hold counts while the finger stays down; a wait counts while nobody touches the screen.
// `Reset` starts the count again (a finger let go too early, a touch during the wait).
class Stopwatch {
  public:
    explicit Stopwatch(float goalSeconds) : goal_(goalSeconds) {}
    // Adds `seconds` while `counting`, else starts over. True on the one step that reaches the
    // goal; later steps say false until the next Reset.
    bool Step(float seconds, bool counting);
    void Reset() { elapsed_ = 0; }
    float elapsed() const { return elapsed_; }
    bool reached() const { return reached_; }

  private:
    float goal_;
    float elapsed_ = 0;
    bool reached_ = false;
};

// The signed turn, in degrees within (-180, 180], from the direction `fromDegrees` to
// `toDegrees`: the short way round, so a finger crossing the -180/180 seam keeps turning.
float SweptDegrees(float fromDegrees, float toDegrees);

// The angle the picture rests at once let go: the nearest multiple of `stepDegrees` (no snap
// for a step of 0 or less).
float SnapDegrees(float degrees, float stepDegrees);

// Whether a picture turned by `degrees` shows the same side as one turned by `goalDegrees`
// (whole turns do not matter; a quarter of a degree of slack).
bool TurnReaches(float degrees, float goalDegrees);

}  // namespace gesture_rules
