// The order in which a reader meets boxes laid out on a page: row by row from
// the top, left to right within a row. The keyboard walks a window's controls
// in this order, so a control added to a page takes its place by where it is
// drawn, with no list to keep.
#pragma once

#include <cstddef>
#include <vector>

#include "base/rect.h"

namespace tessaly {

// Indices into `boxes` in reading order. A row starts at the topmost box not
// yet placed and takes every other box whose vertical centre lies above that
// box's bottom edge, so a caption and the edit box beside it, a pixel lower,
// read as one line.
std::vector<std::size_t> readingOrder(const std::vector<Rect>& boxes);

}  // namespace tessaly
