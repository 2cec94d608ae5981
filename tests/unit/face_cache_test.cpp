#include "nativeclock/face_cache.h"

#include <gtest/gtest.h>

namespace tessaly::flipclock {
namespace {

constexpr std::size_t kFaceBytes = 10 * 10 * 4;

struct Counting {
  int painted = 0;
  FaceCache::Painter painter() {
    return [this] {
      ++painted;
      return Image{10, 10, std::vector<std::uint32_t>(100, std::uint32_t(painted))};
    };
  }
};

TEST(FaceCache, PaintsEachValueOnceWhileTheLookHolds) {
  FaceCache cache(10 * kFaceBytes);
  Counting paint;
  const FaceLook look{10, 1.2, true};
  const auto first = cache.face(look, {"12", "AM"}, paint.painter());
  EXPECT_EQ(cache.face(look, {"12", "AM"}, paint.painter()), first);
  EXPECT_EQ(paint.painted, 1);
  // The label is part of the value: 12 PM is another face.
  EXPECT_NE(cache.face(look, {"12", "PM"}, paint.painter()), first);
  EXPECT_EQ(paint.painted, 2);
  EXPECT_EQ(cache.keptBytes(), 2 * kFaceBytes);
}

TEST(FaceCache, AnotherLookStartsAfresh) {
  const FaceLook look{10, 1.2, false};
  const struct {
    const char* name;
    FaceLook other;
  } cases[] = {
      {"size", {12, 1.2, false}},
      {"brightness", {10, 0.8, false}},
      {"hour format", {10, 1.2, true}},
  };
  for (const auto& c : cases) {
    FaceCache cache(10 * kFaceBytes);
    Counting paint;
    cache.face(look, {"07", ""}, paint.painter());
    cache.face(c.other, {"07", ""}, paint.painter());
    EXPECT_EQ(paint.painted, 2) << c.name;
    EXPECT_EQ(cache.keptFaces(), 1u) << c.name;  // the old look's face is gone
    cache.face(c.other, {"07", ""}, paint.painter());
    EXPECT_EQ(paint.painted, 2) << c.name;
  }
}

TEST(FaceCache, PastItsBudgetKeepsTheFirstFacesAndStillHandsOutNewOnes) {
  FaceCache cache(2 * kFaceBytes);
  Counting paint;
  const FaceLook look{10, 1, false};
  // A card cycling through more values than fit: the first two stay kept.
  for (int round = 0; round < 3; ++round) {
    for (const char* v : {"00", "01", "02", "03"}) {
      const auto face = cache.face(look, {v, ""}, paint.painter());
      ASSERT_TRUE(face);
      EXPECT_EQ(face->pixels.size(), 100u);
    }
  }
  EXPECT_EQ(cache.keptFaces(), 2u);
  EXPECT_EQ(cache.keptBytes(), 2 * kFaceBytes);
  EXPECT_EQ(paint.painted, 4 + 2 + 2);
}

}  // namespace
}  // namespace tessaly::flipclock
