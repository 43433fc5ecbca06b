// The console probe's line and the reference-point files it reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "tools/meshtool/ExampleClass.h"
#include "tools/meshtool/ReferencePoints.h"
#include "tools/meshtool/ToolCommandLine.h"

using engine::Vector3;
using meshtool::ExampleClass;

// Checks what the mesh tool prints and what text it accepts. The probe's line, giving the nearest
// x on each side of a point, is tested first as a plain function and then through the component
// that logs it. The remaining tests feed good and bad text to the reference-point reader and the
// number parser, both of which must refuse malformed input.
TEST(ConsoleProbe, PrintsTheNearestXOnEachSideInShortestForm) {
  struct Case {
    Vector3 q;
    std::vector<Vector3> temp;
    const char* line;
  };
  const Case cases[] = {
      {{0.2f, 0.1f, 0}, {}, "MinX=none  MaxX=none"},
      {{0.2f, 0.1f, 0}, {{0, 0, 0}, {1, 1, 0}}, "MinX=0  MaxX=1"},
      // Nearest in x wins on each side; z plays no part.
      {{1, 1, 0}, {{5, 5, 0}, {-3, -3, 9}, {2, 2, 0}, {0.5f, 0, 0}, {3, 3, 0}}, "MinX=0.5  MaxX=2"},
      // A side needs both x and y on it: (3, -1) is right of q but below it.
      {{1, 0, 0}, {{3, -1, 0}, {0.5f, -2, 0}}, "MinX=0.5  MaxX=none"},
      {{1, 0, 0}, {{3, -1, 0}, {-1, 2, 0}}, "MinX=none  MaxX=none"},
      // An entry at q lies on both sides.
      {{1, 1, 1}, {{1, 1, 1}}, "MinX=1  MaxX=1"},
      {{0, 0, 0}, {{-0.1f, -3, 0}, {0.3f, 2, 0}, {1e-7f, 1, 0}}, "MinX=-0.1  MaxX=1e-07"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExampleClass::ProbeLine(c.q, c.temp), c.line);
}

TEST(ConsoleProbe, CalculateValuesLogsTheLineForPoint) {
  engine::World world;
  // Echo is global state, so it is switched back on before the first ASSERT, which would leave the
  // test early on failure.
  engine::Debug::SetEcho(false);
  auto& tool = engine::GameObject::Create("Camera").AddComponent<ExampleClass>();
  tool.point = {0.25f, 0.5f, 0};
  tool.temp = {{0, 0, 0}, {0.75f, 1, 0}};
  engine::LogCapture log;
  tool.CalculateValues();
  engine::Debug::SetEcho(true);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "MinX=0  MaxX=0.75");
  EXPECT_EQ(log.lines[0].level, engine::LogLevel::Info);
  EXPECT_FALSE(tool.IsInLoop(tool.temp));
}

TEST(ReferencePoints, ReadsOnePointALineAndNamesTheFirstBadLine) {
  const auto path = std::filesystem::temp_directory_path() / ("suds-points-" + std::to_string(::getpid()) + ".txt");
  auto read = [&](const std::string& text, std::vector<Vector3>& points, std::string& error) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(path) << text;
    return meshtool::ReadReferencePoints(path, points, &error);
  };
  std::vector<Vector3> points;
  std::string error;
  ASSERT_TRUE(read("# x y z\n0 0 0\n\n  1.5\t-2 3e1\r\n", points, error)) << error;
  EXPECT_EQ(points, (std::vector<Vector3>{{0, 0, 0}, {1.5f, -2, 30}}));

  for (const char* bad : {"1 2", "1 2 3 4", "1 2 x", "1,2,3", "1 2 nan", "1 2 3abc"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read(std::string("0 0 0\n") + bad + "\n", points, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
  // With the file gone, the same path now tests the unreadable case.
  std::filesystem::remove(path);
  EXPECT_FALSE(meshtool::ReadReferencePoints(path, points, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(ToolCommandLine, ReadsCommaSeparatedNumbers) {
  float v[3];
  EXPECT_TRUE(meshtool::ParseNumbers("12.5,-3", 2, v));
  EXPECT_EQ(v[0], 12.5f);
  EXPECT_EQ(v[1], -3.0f);
  EXPECT_TRUE(meshtool::ParseNumbers("1,2,3", 3, v));
  EXPECT_EQ(v[2], 3.0f);
  // Two numbers are asked for, so one or three fail, as do empty fields, other separators, inf and
  // a space before the comma.
  for (const char* bad : {"", "1", "1,", ",1", "1,2,3", "1;2", "a,b", "1,inf", "1 ,2"})
    EXPECT_FALSE(meshtool::ParseNumbers(bad, 2, v)) << bad;
}
