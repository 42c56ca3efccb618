// The first start's quality: the splash times a few of its own frames at rising quality levels and keeps
// the best level that leaves headroom at 60 frames a second, stores it as the player's setting and draws
// at it. A stored setting (the player's choice) is applied instead; headless runs never time anything, and
// a quality given on the command line wins over both.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/reflection.h"

namespace game {

// The timing rule, apart from the clock: fed the median frame time measured at each level in turn.
struct QualitySteps {
  double budgetMs = 13;  // of a 16.7 ms frame: the rest is left to play
  int highest = 3;       // the best level a first start may pick
  // The level picked, once the measured levels decide it; none while the next level should be timed.
  std::optional<int> Pick(const std::vector<double>& msPerLevel) const;
};

class QualityProbe : public eng::Behaviour {
  ENG_CLASS(QualityProbe)
 public:
  int warmupFrames = 2;    // after each change of level, not timed
  int timedFrames = 5;     // per level; the median counts
  float budgetMs = 13;

  void OnStart() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<QualityProbe>& c);

 private:
  void Finish(int level);
  bool probing_ = false;
  int level_ = 0;
  int framesAtLevel_ = 0;
  std::vector<double> samples_;
  std::vector<double> msPerLevel_;
};

}  // namespace game
