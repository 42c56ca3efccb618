// The built-in player plays N levels in one process, each a random mode, level and weapon under its own
// random seed, with every level open; then prints peak RSS, RSS growth per 1,000 levels and frame time
// percentiles. A leak shows as steady growth. usage: soak N [--seed S]
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/app.h"
#include "engine/platform/command_line.h"
#include "game/autoplay/autoplay.h"
#include "game/frontend/level_grid.h"
#include "game/progress/mode.h"
#include "game/register.h"

namespace {

constexpr int kLastPlayed = 20;  // the built-in player's last level of a mode

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

// Frame times in 10 microsecond bins up to 200 ms; longer frames share the last bin, the maximum is kept.
class FrameTimes {
 public:
  void Add(double seconds) {
    size_t bin = static_cast<size_t>(seconds / kBin);
    ++bins_[bin < bins_.size() ? bin : bins_.size() - 1];
    ++count_;
    if (seconds > max_) max_ = seconds;
  }
  double Percentile(double p) const {  // milliseconds, the bin's upper edge
    uint64_t wanted = static_cast<uint64_t>(p / 100 * static_cast<double>(count_)), seen = 0;
    for (size_t i = 0; i < bins_.size(); ++i)
      if ((seen += bins_[i]) > wanted) return static_cast<double>(i + 1) * kBin * 1000;
    return max_ * 1000;
  }
  uint64_t count() const { return count_; }
  double max() const { return max_ * 1000; }

 private:
  static constexpr double kBin = 1e-5;
  std::vector<uint64_t> bins_ = std::vector<uint64_t>(20000);
  uint64_t count_ = 0;
  double max_ = 0;
};

// Megabytes per level, by least squares over the samples.
double Slope(const std::vector<double>& y) {
  double n = static_cast<double>(y.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    double x = static_cast<double>(i);
    sx += x;
    sy += y[i];
    sxx += x * x;
    sxy += x * y[i];
  }
  double d = n * sxx - sx * sx;
  return d > 0 ? (n * sxy - sx * sy) / d : 0;
}

game::AutoplayPlan RandomPlan(int levels, std::mt19937_64& rng) {
  game::AutoplayPlan plan;
  plan.keepGoing = true;
  for (int i = 0; i < levels; ++i) {
    game::AutoplayPlan::Step step;
    step.bow = rng() % 2 == 1;
    step.level = 1 + static_cast<int>(rng() % kLastPlayed);
    step.weapon = static_cast<int>(rng() % 4);
    plan.steps.push_back(step);
  }
  return plan;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: soak LEVELS [--seed S]\n");
    return 2;
  }
  const int levels = std::atoi(argv[1]);
  uint64_t seed = std::random_device{}();
  if (argc >= 4 && std::string(argv[2]) == "--seed") seed = std::strtoull(argv[3], nullptr, 10);
  std::mt19937_64 rng(seed);

  eng::SetLogQuiet(true);
  std::string pattern = (std::filesystem::temp_directory_path() / "soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 2;
  const std::string data = pattern;

  eng::Setup setup;
  game::Register(setup);
  game::Autoplay::plan = RandomPlan(levels, rng);
  game::Autoplay::enabled = true;
  int status = 0;
  {
    eng::App app(eng::AppOptions{.headless = true, .dataDir = data});
    if (auto r = app.Start(setup.prefTypes); !r) {
      std::fprintf(stderr, "soak: %s\n", r.error().c_str());
      return 2;
    }
    for (game::Mode mode : {game::Mode::Gun, game::Mode::Bow}) {
      const game::ModeKeys& k = game::KeysOf(mode);
      app.store().SetInt(k.levelOpen, k.lastLevel);
    }
    setup.onStart(app);
    if (auto r = app.LoadFirstScene(); !r) {
      std::fprintf(stderr, "soak: %s\n", r.error().c_str());
      return 2;
    }
    eng::Random::Seed(rng());
    std::vector<double> afterLevel;  // resident megabytes as each level's scene is left
    FrameTimes frames;
    bool inLevel = false;
    const auto start = std::chrono::steady_clock::now();
    while (!app.quitting()) {
      auto before = std::chrono::steady_clock::now();
      app.RunFrame();
      frames.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
      bool level = app.scenes().activeName() == game::LevelGrid::kGameplayScene;
      if (inLevel && !level) {
        // Headless sound keeps a record of every play for tests (up to 100,000 of them, over 10 MB); a
        // device keeps none, so the record is not counted as the game's.
        app.audio().ClearPlays();
        afterLevel.push_back(ResidentMegabytes());
        eng::Random::Seed(rng());  // the next level plays under a seed of its own
        if (afterLevel.size() % 500 == 0)
          std::fprintf(stderr, "soak: %zu levels, %.1f MB resident\n", afterLevel.size(), afterLevel.back());
      }
      inLevel = level;
    }
    status = app.exitStatus;
    auto* bot = app.world().FindFirst<game::Autoplay>();
    const int lost = bot ? bot->levelsFailed() : 0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const size_t warm = afterLevel.size() >= 80 ? 40 : afterLevel.size() / 2;  // caches fill on the first levels
    std::vector<double> settled(afterLevel.begin() + static_cast<std::ptrdiff_t>(warm), afterLevel.end());
    std::printf("soak: %zu of %d levels played in %.0f s, %d lost, seed %llu\n", afterLevel.size(), levels, wall,
                lost, static_cast<unsigned long long>(seed));
    std::printf("soak: peak RSS %.1f MB; RSS %.1f MB after level %zu, %.1f MB after the last\n",
                PeakResidentMegabytes(), settled.empty() ? 0.0 : settled.front(), warm + 1,
                afterLevel.empty() ? 0.0 : afterLevel.back());
    std::printf("soak: RSS growth %.2f MB per 1,000 levels (least squares after level %zu)\n",
                Slope(settled) * 1000, warm);
    std::printf("soak: frame time p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, max %.1f ms over %llu frames\n",
                frames.Percentile(50), frames.Percentile(90), frames.Percentile(99), frames.Percentile(99.9),
                frames.max(), static_cast<unsigned long long>(frames.count()));
  }
  std::filesystem::remove_all(data);
  return status;
}
