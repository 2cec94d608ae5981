// The value a control holds, whatever its kind: the views over several kinds
// of control (the settings window, its tabs) read and set them through these.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

// A check box's tick or a switch's state; false for any other control.
bool checkedOf(Control* control);
void setCheckedOf(Control* control, bool checked);
// A slider's position; 0 for any other control.
int positionOf(Control* control);
void setPositionOf(Control* control, int position);

}  // namespace tessaly
