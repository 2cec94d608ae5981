/*
 * Sorts boxes by top edge, then repeatedly gathers a row around the highest unplaced box and
 * appends it sorted by left edge.
 */
#include "ui/reading_order.h"

#include <algorithm>
#include <numeric>

namespace tessaly {

std::vector<std::size_t> readingOrder(const std::vector<Rect>& boxes) {
  std::vector<std::size_t> byTop(boxes.size());
  std::iota(byTop.begin(), byTop.end(), std::size_t{0});
  std::stable_sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
    return boxes[a].top != boxes[b].top ? boxes[a].top < boxes[b].top
                                        : boxes[a].left < boxes[b].left;
  });
  std::vector<std::size_t> order;
  order.reserve(boxes.size());
  std::vector<bool> placed(boxes.size(), false);
  for (std::size_t i = 0; i < byTop.size(); ++i) {
    const std::size_t first = byTop[i];
    if (placed[first]) continue;
    const Rect& lead = boxes[first];
    // A lead at top 10, height 20 ends its row at 30: a box at top 11, height 22 has its centre at
    // 22 and joins. Counting at least one pixel of height lets an empty lead join its own row.
    const long rowBottom = static_cast<long>(lead.top) + std::max(lead.height, 1);
    std::vector<std::size_t> row;
    for (std::size_t j = i; j < byTop.size(); ++j) {
      const std::size_t k = byTop[j];
      if (placed[k]) continue;
      const long centre = static_cast<long>(boxes[k].top) + boxes[k].height / 2;
      if (centre < rowBottom) {
        row.push_back(k);
        placed[k] = true;
      }
    }
    // Stable, so boxes with equal left edges stay in top order.
    std::stable_sort(row.begin(), row.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });
    order.insert(order.end(), row.begin(), row.end());
  }
  return order;
}

}  // namespace tessaly
