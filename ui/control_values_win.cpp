/*
 * Finds a control's kind by dynamic_cast and passes the call on; any other kind reads as false or
 * 0, and setting it does nothing.
 */
#include "ui/control_values_win.h"

#include "ui/check_box_win.h"
#include "ui/slider_win.h"
#include "ui/toggle_switch_win.h"

namespace tessaly {

// A null control is allowed here and below: casting null gives null.
bool checkedOf(Control* control) {
  if (auto* toggle = dynamic_cast<ToggleSwitch*>(control)) return toggle->on();
  auto* box = dynamic_cast<CheckBox*>(control);
  return box && box->checked();
}

void setCheckedOf(Control* control, bool checked) {
  if (auto* toggle = dynamic_cast<ToggleSwitch*>(control)) {
    toggle->setOn(checked);
  } else if (auto* box = dynamic_cast<CheckBox*>(control)) {
    box->setChecked(checked);
  }
}

int positionOf(Control* control) {
  auto* slider = dynamic_cast<Slider*>(control);
  return slider ? slider->position() : 0;
}

void setPositionOf(Control* control, int position) {
  if (auto* slider = dynamic_cast<Slider*>(control)) slider->setPosition(position);
}

}  // namespace tessaly
