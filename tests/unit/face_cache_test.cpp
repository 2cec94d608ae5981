#include "nativeclock/face_cache.h"

#include <gtest/gtest.h>

namespace tessaly::flipclock {
namespace {

constexpr std::size_t kFaceBytes = 10 * 10 * 4;

// A 10 x 10 face numbered `n`; with `plain`, of one colour, which packs to a
// small part of its size; else every pixel differs, and it does not pack.
void numberedFace(Image& face, int n, bool plain) {
  face.width = face.height = 10;
  face.pixels.resize(100);
  for (std::uint32_t i = 0; i < 100; ++i) face.pixels[i] = std::uint32_t(n) << 16 | (plain ? 0 : i);
}

struct Counting {
  int painted = 0;
  bool plain = false;
  FaceCache::Painter painter() {
    return [this](Image& face) { numberedFace(face, ++painted, plain); };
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
    numberedFace(face, ++painted, false);
  };
  auto shown = cache.face(look, {"00", ""}, paint);
  auto next = cache.face(look, {"01", ""}, paint);
  // Both are held: neither is painted over.
  EXPECT_NE(next, shown);
  EXPECT_EQ(shown->pixels[1], 1u << 16 | 1);
  EXPECT_EQ(next->pixels[1], 2u << 16 | 1);
  // The flip ends: the old face is let go, and the one after next takes its place.
  const Image* old = shown.get();
  shown = std::move(next);
  next = cache.face(look, {"02", ""}, paint);
  EXPECT_EQ(given, old);
  EXPECT_EQ(next.get(), old);
  EXPECT_EQ(shown->pixels[1], 2u << 16 | 1);
  EXPECT_EQ(next->pixels[1], 3u << 16 | 1);
  EXPECT_EQ(cache.keptFaces(), 0u);
}

TEST(FaceCache, PastThreeQuartersOfItsBudgetKeepsFacesPacked) {
  FaceCache cache(5 * kFaceBytes);
  Counting paint;
  paint.plain = true;
  const FaceLook look{10, 1, false};
  std::vector<std::shared_ptr<const Image>> faces;
  for (const char* v : {"00", "01", "02", "03", "04", "05", "06", "07"}) {
    faces.push_back(cache.face(look, {v, ""}, paint.painter()));
  }
  // Three whole faces come to three quarters; the rest, packed, all fit.
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(faces[i]->packed.empty(), i < 3) << i;
    std::uint32_t row[10];
    EXPECT_EQ(faces[i]->row(9, row)[9], std::uint32_t(i + 1) << 16) << i;
  }
  EXPECT_EQ(cache.keptFaces(), faces.size());
  EXPECT_LE(cache.keptBytes(), 5 * kFaceBytes);
  EXPECT_EQ(cache.face(look, {"07", ""}, paint.painter()), faces.back());
}

}  // namespace
}  // namespace tessaly::flipclock
