/*
 * Uses the addresses of a static array's elements as class tags, one per index, and registers each
 * in an empty wrapper.
 */
#include "clock/component_ref_win.h"

namespace tessaly {

namespace {
// Only the addresses matter.
constexpr char kClassTags[EDGEVIEW_CLASS_COUNT] = {};
}  // namespace

// Null for an index outside the table.
const void* componentClassTag(int classIndex) {
  return classIndex >= 0 && classIndex < EDGEVIEW_CLASS_COUNT ? &kClassTags[classIndex] : nullptr;
}

void registerComponentClasses() {
  for (int index = 0; index < EDGEVIEW_CLASS_COUNT; ++index) {
    const edgeview_Ref empty{componentClassTag(index), nullptr, nullptr};
    component::registerClass(empty, index);
  }
}

}  // namespace tessaly
