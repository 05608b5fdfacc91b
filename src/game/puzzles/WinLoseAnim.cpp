// The fields of a result-scene step as level templates write them.
#include "game/puzzles/WinLoseAnim.h"

void WinLoseAnim::Fields(engine::FieldList<WinLoseAnim>& f) {
    f.Add("anim", &WinLoseAnim::anim)
        .Add("animName", &WinLoseAnim::animName)
        .Add("isShow", &WinLoseAnim::isShow)
        .Add("delay", &WinLoseAnim::delay);
}
