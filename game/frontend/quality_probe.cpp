// First-start quality from the splash's own frames.
#include "game/frontend/quality_probe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/quality.h"
#include "game/progress/keys.h"

namespace game {

// Picks the first start's quality by timing drawn frames at one level after another, from 0
// upwards. OnStart applies a stored level if there is one; otherwise it starts the probe that
// OnFrame carries on. Each level's median goes to Pick, and while Pick returns nothing the next
// level is tried. Finish stores the result, so later starts take the stored path.
std::optional<int> QualitySteps::Pick(const std::vector<double>& msPerLevel) const {
  if (msPerLevel.empty()) return std::nullopt;
  int measured = static_cast<int>(msPerLevel.size()) - 1;
  // Tested before the upper limit, so a slow top level still steps down. With a budget of 13,
  // medians of 5, 9 and 15 give level 1; a lone 20 gives 0.
  if (msPerLevel.back() > budgetMs) return std::max(measured - 1, 0);
  if (measured >= highest) return highest;
  return std::nullopt;
}

void QualityProbe::OnStart() {
  eng::App& a = app();
  if (!a.options().quality.empty()) return;
  eng::Store& store = a.store();
  int last = static_cast<int>(eng::QualityLevels().size()) - 1;
  if (store.Has(keys::kQuality)) {
    float stored = std::nearbyint(store.GetFloat(keys::kQuality, 0));
    a.renderer().SetQuality(std::isfinite(stored) ? static_cast<int>(std::clamp(stored, 0.0f, float(last))) : 0);
    return;
  }
  if (a.options().headless || a.renderer().headless()) return;
  probing_ = true;
  level_ = 0;
  a.renderer().SetQuality(level_);
  a.renderer().keepStillScene = false;
  // Timed without waiting for the display, so the figures are the frames' own cost.
  if (eng::Window* w = a.window()) w->SetVsync(false);
}

void QualityProbe::OnFrame() {
  if (!probing_) return;
  const eng::FrameFigures& f = app().frameStats().last();
  if (!f.drawn) return;
  // With 2 warm-up frames the third drawn frame gives the first sample.
  if (++framesAtLevel_ <= warmupFrames) return;
  samples_.push_back(f.workMs);
  // At least one sample is required, so the median below always has an element to read.
  if (static_cast<int>(samples_.size()) < std::max(timedFrames, 1)) return;
  // Only the middle element needs its sorted place. Samples 9, 30, 8, 10, 9 give 9, so one slow
  // frame does not decide.
  std::nth_element(samples_.begin(), samples_.begin() + samples_.size() / 2, samples_.end());
  msPerLevel_.push_back(samples_[samples_.size() / 2]);
  samples_.clear();
  framesAtLevel_ = 0;
  QualitySteps steps{.budgetMs = budgetMs, .highest = eng::kDefaultQuality};
  if (auto pick = steps.Pick(msPerLevel_)) {
    Finish(*pick);
    return;
  }
  app().renderer().SetQuality(++level_);
}

void QualityProbe::Finish(int level) {
  probing_ = false;
  eng::App& a = app();
  a.renderer().SetQuality(level);
  a.renderer().keepStillScene = true;
  a.store().SetFloat(keys::kQuality, static_cast<float>(level));
  // Undoes the change made in OnStart, unless the run was asked to be uncapped.
  if (eng::Window* w = a.window()) w->SetVsync(!a.options().uncapped);
  std::string times;
  for (size_t i = 0; i < msPerLevel_.size(); ++i)
    times += fmt::format("{}{} {:.1f} ms", i ? ", " : "", eng::QualityLevels()[i].name, msPerLevel_[i]);
  eng::Log("first start quality: {} ({})", eng::QualityLevels()[level].name, times);
}

void QualityProbe::Reflect(eng::ClassBuilder<QualityProbe>& c) {
  c.Field("warmupFrames", &QualityProbe::warmupFrames);
  c.Field("timedFrames", &QualityProbe::timedFrames);
  c.Field("budgetMs", &QualityProbe::budgetMs);
}

}  // namespace game
