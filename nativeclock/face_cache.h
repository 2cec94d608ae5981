// The card faces a clock has painted, kept so that a value painted once is
// not painted again: a card shows the same sixty values over and over, and a
// face costs far more to paint than to copy. Faces depend on the card's size
// and its look as well as on the value; the cache holds the faces of one look
// at a time, and a request in another look starts it afresh.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nativeclock/card_colours.h"
#include "nativeclock/flip_card_raster.h"
#include "nativeclock/flip_clock_model.h"

namespace tessaly::flipclock {

// Everything a face depends on besides its value (a leading zero changes the
// value's text, which keys the face itself).
struct FaceLook {
  int size = 0;
  double brightness = 1;
  bool twelveHour = false;
  CardColours colours{};
  bool operator==(const FaceLook&) const = default;
};

class FaceCache {
 public:
  // Keeps faces up to `budgetBytes`: whole up to three quarters of it,
  // packed (packImage) past that. Past the budget, faces are still painted and
  // handed out, just not kept: a card cycling through its values then finds
  // the first ones it kept, where dropping the oldest would find none. Such a
  // face is painted into the storage of one that nobody holds any more, so
  // that a large card does not take fresh memory every second.
  explicit FaceCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

  // Paints a face into the image given, which may hold an old face's pixels.
  using Painter = std::function<void(Image&)>;
  // The face of `value` in `look`: the kept one, or the one `paint` makes.
  std::shared_ptr<const Image> face(const FaceLook& look, const CardValue& value,
                                    const Painter& paint);
  void clear();

  std::size_t keptBytes() const { return bytes_; }
  std::size_t keptFaces() const { return faces_.size(); }

 private:
  using Key = std::pair<std::string, std::string>;  // the value's text and label
  std::size_t budget_;
  FaceLook look_;
  std::map<Key, std::shared_ptr<const Image>> faces_;
  std::size_t bytes_ = 0;
  // Faces handed out but not kept; one held only here is free to paint over.
  std::vector<std::shared_ptr<Image>> loose_;
};

}  // namespace tessaly::flipclock
