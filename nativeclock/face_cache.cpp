#include "nativeclock/face_cache.h"

#include <algorithm>

namespace tessaly::flipclock {

std::shared_ptr<const Image> FaceCache::face(const FaceLook& look, const CardValue& value,
                                             const Painter& paint) {
  if (!(look == look_)) {
    clear();
    look_ = look;
  }
  const Key key{value.text, value.label};
  if (const auto kept = faces_.find(key); kept != faces_.end()) return kept->second;
  const auto free = std::find_if(loose_.begin(), loose_.end(), [](const std::shared_ptr<Image>& f) {
    return f.use_count() == 1;
  });
  std::shared_ptr<Image> made = free != loose_.end() ? *free : std::make_shared<Image>();
  paint(*made);
  // Whole faces up to three quarters of the budget, packed ones past it: a
  // frame reads a packed face at about twice the work, and it takes a small
  // part of the memory.
  if (bytes_ + made->bytes() > budget_ / 4 * 3) packImage(*made);
  const std::size_t bytes = made->bytes();
  if (bytes_ + bytes <= budget_) {
    if (free != loose_.end()) loose_.erase(free);
    faces_.emplace(key, made);
    bytes_ += bytes;
  } else if (free == loose_.end()) {
    loose_.push_back(made);
  }
  return made;
}

void FaceCache::clear() {
  faces_.clear();
  loose_.clear();
  bytes_ = 0;
  look_ = {};
}

}  // namespace tessaly::flipclock
