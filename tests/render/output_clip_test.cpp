// The clip setter as a sequence: what each call's clip sends to the drawing
// library given the device clip left by the calls before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/render/output_fixture.h"

namespace {

using outputtest::OutputTest;
using outputtest::Px;
using winsys::sim::PathRecord;

// The complex clip's path the engine hands out next.
std::vector<PathRecord>& EnginePath() {
  static std::vector<PathRecord> records;
  return records;
}
int& PathsOut() {
  static int live = 0;
  return live;
}

PATHOBJ* ClipPath(CLIPOBJ*) {
  ++PathsOut();
  return winsys::sim::CreatePathObj(0, EnginePath());
}
void DeletePath(PATHOBJ* path) {
  --PathsOut();
  winsys::sim::DeletePathObj(path);
}

std::vector<PathRecord> Triangle(LONG size) {
  return {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, {Px(0, 0), Px(size, 0), Px(size, size)}}};
}

class ClipOutputTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    services.clipPath = ClipPath;
    services.deletePath = DeletePath;
    out_SetServices(&services);
    PathsOut() = 0;
  }
  void TearDown() override {
    for (CLIPOBJ* c : clips) winsys::sim::DeleteClipObj(c);
    EXPECT_EQ(0, PathsOut()) << "every clip path taken from the engine is given back";
    OutputTest::TearDown();
  }
  CLIPOBJ* Clip(BYTE complexity, const RECTL& bounds) {
    clips.push_back(winsys::sim::CreateClipObj(complexity, bounds, {bounds}));
    return clips.back();
  }
  OutputServices services{};
  std::vector<CLIPOBJ*> clips;
};

TEST_F(ClipOutputTest, SendsOnlyWhatTheDeviceClipLacks) {
  const RECTL drawing{0, 0, 1000, 1000};
  const std::vector<std::string> triangle10 = {"ZK_InitPath()", "ZK_MovePoint(0,0)",
                                               "ZK_AddLinePath(2,{10 0 10 10})", "ZK_ClosePath()"};
  const std::vector<std::string> triangle20 = {"ZK_InitPath()", "ZK_MovePoint(0,0)",
                                               "ZK_AddLinePath(2,{20 0 20 20})", "ZK_ClosePath()"};
  auto cat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Step {
    const char* name;
    std::function<BOOL()> call;
    std::vector<std::string> calls;
  };
  const Step steps[] = {
      {"the page's first clip resets the device clip",
       [&] { return bmp_SetClip(&pdev, Clip(DC_TRIVIAL, drawing), &drawing); }, {"ZK_InitClip()"}},
      {"no clip while none is active", [&] { return bmp_SetClip(&pdev, nullptr, nullptr); }, {}},
      {"a rectangle", [&] { return bmp_SetClip(&pdev, Clip(DC_RECT, {10, 10, 100, 100}), &drawing); },
       {"ZK_SetRectangleClip(1,10,10,100,100)"}},
      {"the same rectangle", [&] { return bmp_SetClip(&pdev, Clip(DC_RECT, {10, 10, 100, 100}), &drawing); }, {}},
      {"a rectangle inside it needs no reset",
       [&] { return bmp_SetClip(&pdev, Clip(DC_RECT, {20, 20, 50, 50}), &drawing); },
       {"ZK_SetRectangleClip(1,20,20,50,50)"}},
      {"a larger rectangle resets first",
       [&] { return bmp_SetClip(&pdev, Clip(DC_RECT, {0, 0, 300, 300}), &drawing); },
       {"ZK_InitClip()", "ZK_SetRectangleClip(1,0,0,300,300)"}},
      {"drawing inside the clip rectangle needs no clip",
       [&] {
         const RECTL small{10, 10, 20, 20};
         return bmp_SetClip(&pdev, Clip(DC_RECT, {0, 0, 300, 300}), &small);
       },
       {"ZK_InitClip()"}},
      {"a complex clip's path", [&] { return bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing); },
       cat(triangle10, {"ZK_SetDrawMode(2)", "ZK_ClipPath(2)"})},
      {"the same path again", [&] { return bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing); }, {}},
      {"another path replaces it",
       [&] {
         EnginePath() = Triangle(20);
         return bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing);
       },
       cat(cat({"ZK_InitClip()"}, triangle20), {"ZK_ClipPath(2)"})},
      {"a rectangle after a path resets first",
       [&] { return bmp_SetClip(&pdev, Clip(DC_RECT, {1, 2, 3, 4}), &drawing); },
       {"ZK_InitClip()", "ZK_SetRectangleClip(1,1,2,3,4)"}},
      {"the kept path is sent again once a rectangle replaced it",
       [&] { return bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing); },
       cat(cat({"ZK_InitClip()"}, triangle20), {"ZK_ClipPath(2)"})},
      {"a new page forgets the device clip",
       [&] {
         bmp_ResetClipState(&pdev);
         return bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing);
       },
       cat(cat({"ZK_InitClip()"}, triangle20), {"ZK_ClipPath(2)"})},
      {"no clip ends the path clip", [&] { return bmp_SetClip(&pdev, nullptr, nullptr); }, {"ZK_InitClip()"}},
  };
  EnginePath() = Triangle(10);
  for (const Step& s : steps) {
    EXPECT_TRUE(s.call()) << s.name;
    EXPECT_EQ(s.calls, Take()) << s.name;
  }
}

TEST_F(ClipOutputTest, ClipsThatCannotBeSentFail) {
  const RECTL drawing{0, 0, 10, 10};
  EnginePath() = {};
  EXPECT_FALSE(bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing)) << "an empty path";
  services.clipPath = nullptr;
  EXPECT_FALSE(bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing)) << "no path from the engine";
  CLIPOBJ odd{};
  odd.iDComplexity = 2;
  EXPECT_FALSE(bmp_SetClip(&pdev, &odd, &drawing)) << "an unknown complexity";
  Pdev outsideAJob{};
  EXPECT_FALSE(bmp_SetClip(&outsideAJob, nullptr, nullptr)) << "no front end to send it to";
}

TEST_F(ClipOutputTest, AClipLeftHalfSentIsResetByTheNextOne) {
  const RECTL drawing{0, 0, 10, 10};
  EnginePath() = Triangle(10);
  drawdouble::Calls().failName = "ZK_ClipPath";
  EXPECT_FALSE(bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing));
  drawdouble::Calls().failName.clear();
  Take();
  EXPECT_TRUE(bmp_SetClip(&pdev, Clip(DC_COMPLEX, drawing), &drawing));
  const std::vector<std::string> calls = Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("ZK_InitClip()", calls.front());
  EXPECT_EQ("ZK_ClipPath(2)", calls.back());
}

}  // namespace
