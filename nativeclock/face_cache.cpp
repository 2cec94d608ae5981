#include "nativeclock/face_cache.h"

namespace tessaly::flipclock {

std::shared_ptr<const Image> FaceCache::face(const FaceLook& look, const CardValue& value,
                                             const Painter& paint) {
  if (!(look == look_)) {
    clear();
    look_ = look;
  }
  const Key key{value.text, value.label};
  if (const auto kept = faces_.find(key); kept != faces_.end()) return kept->second;
  auto made = std::make_shared<const Image>(paint());
  const std::size_t bytes = made->pixels.size() * sizeof(made->pixels[0]);
  if (bytes_ + bytes <= budget_) {
    faces_.emplace(key, made);
    bytes_ += bytes;
  }
  return made;
}

void FaceCache::clear() {
  faces_.clear();
  bytes_ = 0;
  look_ = {};
}

}  // namespace tessaly::flipclock
