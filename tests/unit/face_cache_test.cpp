#include "nativeclock/face_cache.h"

#include <gtest/gtest.h>

namespace tessaly::flipclock {
namespace {

constexpr std::size_t kFaceBytes = 10 * 10 * 4;

struct Counting {
  int painted = 0;
  FaceCache::Painter painter() {
    return [this](Image& face) {
      ++painted;
      face = Image{10, 10, std::vector<std::uint32_t>(100, std::uint32_t(painted))};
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

TEST(FaceCache, PastItsBudgetPaintsOverOnlyFacesNobodyHolds) {
  FaceCache cache(0);
  const FaceLook look{10, 1, false};
  int painted = 0;
  const Image* given = nullptr;  // the image the last paint was given
  const FaceCache::Painter paint = [&](Image& face) {
    given = &face;
    ++painted;
    face.width = face.height = 10;
    face.pixels.assign(100, std::uint32_t(painted));
  };
  auto shown = cache.face(look, {"00", ""}, paint);
  auto next = cache.face(look, {"01", ""}, paint);
  // Both are held: neither is painted over.
  EXPECT_NE(next, shown);
  EXPECT_EQ(shown->pixels[0], 1u);
  EXPECT_EQ(next->pixels[0], 2u);
  // The flip ends: the old face is let go, and the one after next takes its place.
  const Image* old = shown.get();
  shown = std::move(next);
  next = cache.face(look, {"02", ""}, paint);
  EXPECT_EQ(given, old);
  EXPECT_EQ(next.get(), old);
  EXPECT_EQ(shown->pixels[0], 2u);
  EXPECT_EQ(next->pixels[0], 3u);
  EXPECT_EQ(cache.keptFaces(), 0u);
}

}  // namespace
}  // namespace tessaly::flipclock
