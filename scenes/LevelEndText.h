#pragma once
// The words of the level-end card: the grade of a won level and the reason a level was lost.
#include <cmath>
#include <string>

#include "gameplay/LevelRules.h"
#include "platform/engine/MathUtil.h"

namespace scenes {

struct LevelEndGrade {
  const char* word;
  const char* caption;
  engine::Color colour;  // the medal's
  engine::Color ink;     // the word's
};

// The medal for a grade of 1 to 3 (0: none, a failed level).
inline LevelEndGrade GradeOf(int grade) {
  switch (grade) {
    case 3: return {"Sparkling!", "Gold medal", {1.0f, 0.78f, 0.15f, 1}, {0.8f, 0.55f, 0.0f, 1}};
    case 2: return {"Clean", "Silver medal", {0.78f, 0.8f, 0.85f, 1}, {0.35f, 0.4f, 0.5f, 1}};
    case 1: return {"Passed", "Bronze medal", {0.8f, 0.5f, 0.25f, 1}, {0.6f, 0.33f, 0.1f, 1}};
    default: return {"", "", {0, 0, 0, 0}, {0, 0, 0, 0}};
  }
}

// Why a level was lost: the walls, or too little cleaned ("24 % clean — 33 % to pass", both
// rounded down, so the shown share is never a pass).
inline std::string FailReason(bool fell, float cleanliness) {
  if (fell) return "Two bumps \u2014 the washer fell";
  const auto pc = [](float f) { return std::to_string(static_cast<int>(std::floor(f * 100 + 1e-3f))); };
  return pc(cleanliness) + " % clean \u2014 " + pc(gameplay::rules::kPassMark) + " % to pass";
}

}  // namespace scenes
