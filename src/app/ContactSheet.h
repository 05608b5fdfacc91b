// The contact sheet: the first and the won frame of every level in one labelled PNG, drawn
// headless through the software raster, to review the whole game at a glance.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace app {

struct ContactSheetLayout {
    int frameWidth = 216, frameHeight = 384;  // one frame, pixels (a 1080 x 1920 screen / 5)
    int columns = 4;                          // levels per row
};

// The sheet for the current content root: one cell per stage (its name, the first frame, the
// won frame, or a grey panel where the level never won). Problems the play found go to
// `problems`.
engine::Image DrawContactSheet(const ContactSheetLayout& layout,
                               std::vector<std::string>& problems);

// --contact-sheet FILE.png: draws and writes the sheet; the exit status.
int RunContactSheet(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace app
