// Frame figures: clocks, the CSV file and the overlay.
#include "engine/platform/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "engine/ui/shapes.h"
#include "engine/ui/style.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

// Measures each frame as the difference between readings taken in BeginFrame and EndFrame, from a
// steady wall clock and two CPU clocks, and turns the result into overlay text and CSV rows.
// EndFrame also smooths the frame rate and keeps the figures in last_, so DrawOverlay shows the
// last frame that ended, not the one being drawn. BeginFrame must come before its EndFrame on the
// same thread, because the thread clock counts only the thread that asks.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 9999 stays "9999", 10000 becomes "10.0k" and 1500000 becomes "1.50M".
std::string Count(int64_t n) {
  if (n >= 1'000'000) return fmt::format("{:.2f}M", n / 1e6);
  if (n >= 10'000) return fmt::format("{:.1f}k", n / 1e3);
  return fmt::format("{}", n);
}

constexpr float kOverlayText = 18;  // pixels

}  // namespace

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// User and system time are summed over all threads, so the figure can grow faster than wall time.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& v) { return static_cast<double>(v.tv_sec) + v.tv_usec / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

FrameStats::~FrameStats() {
  if (csv_) std::fclose(csv_);
}

Result<void> FrameStats::OpenCsv(const std::string& path) {
  // A second call replaces the first file. If the new one cannot be opened, csv_ is left null and
  // EndFrame writes no rows.
  if (csv_) std::fclose(csv_);
  csv_ = std::fopen(path.c_str(), "w");
  if (!csv_) return Error{"--stats-file: cannot write " + path};
  std::fputs((CsvHeader() + "\n").c_str(), csv_);
  return {};
}

void FrameStats::BeginFrame() {
  // Saved before it is overwritten; the first frame saves -1, which tells EndFrame that there is
  // no earlier start.
  previousStart_ = wallStart_;
  wallStart_ = WallSeconds();
  threadStart_ = ThreadCpuSeconds();
  processStart_ = ProcessCpuSeconds();
}

void FrameStats::EndFrame(uint64_t frame, const RenderStats* render) {
  FrameFigures f;
  f.frame = frame;
  double now = WallSeconds();
  f.workMs = (now - wallStart_) * 1e3;
  // Measured from start to start: frames begun at 10.000 s and 10.016 s give 16 ms even if the
  // work took 4.
  f.frameMs = previousStart_ < 0 ? f.workMs : (wallStart_ - previousStart_) * 1e3;
  f.cpuMs = (ThreadCpuSeconds() - threadStart_) * 1e3;
  f.processCpuMs = (ProcessCpuSeconds() - processStart_) * 1e3;
  f.drawn = render != nullptr;
  if (render) {
    f.gpuMs = render->gpuMs;
    f.drawCalls = render->drawCalls;
    f.triangles = render->triangles;
    f.pixels = render->pixels;
    f.pixelsMeasured = render->pixelsMeasured;
  }
  // The frame rate follows the frames' spacing, smoothed over about ten frames.
  if (previousStart_ >= 0 && f.frameMs > 0) {
    // The first spacing seeds the average, then each frame moves it a tenth of the way: 16 ms
    // followed by a 26 ms frame gives 17 ms, about 59 fps.
    smoothMs_ = smoothMs_ <= 0 ? f.frameMs : smoothMs_ + (f.frameMs - smoothMs_) * 0.1;
    fps_ = 1000 / smoothMs_;
  }
  last_ = f;
  if (csv_) std::fputs((CsvLine(f) + "\n").c_str(), csv_);
}

std::vector<std::string> FrameStats::Lines(const FrameFigures& f, double fps) {
  std::vector<std::string> lines;
  lines.push_back(fmt::format("{:.0f} fps  frame {:.1f} ms", fps, f.frameMs));
  lines.push_back(fmt::format("cpu {:.1f} ms main, {:.1f} ms all threads", f.cpuMs, f.processCpuMs));
  lines.push_back(f.gpuMs < 0 ? std::string("gpu: no timer queries") : fmt::format("gpu {:.1f} ms", f.gpuMs));
  lines.push_back(fmt::format("{} draw calls  {} triangles", f.drawCalls, Count(f.triangles)));
  lines.push_back(fmt::format("{} pixels shaded{}", Count(f.pixels), f.pixelsMeasured ? "" : " (estimate)"));
  return lines;
}

std::string FrameStats::CsvHeader() {
  return "frame,frame_ms,work_ms,cpu_ms,process_cpu_ms,gpu_ms,draw_calls,triangles,pixels,pixels_measured,drawn";
}

std::string FrameStats::CsvLine(const FrameFigures& f) {
  // The order must match CsvHeader.
  return fmt::format("{},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{},{},{},{},{}", f.frame, f.frameMs, f.workMs, f.cpuMs,
                     f.processCpuMs, f.gpuMs, f.drawCalls, f.triangles, f.pixels, f.pixelsMeasured ? 1 : 0,
                     f.drawn ? 1 : 0);
}

void FrameStats::DrawOverlay(DrawList2D& out, const FontSet& fonts, glm::vec2 screen) const {
  if (!fonts.Pick(true)) return;
  TextSettings settings{.size = kOverlayText, .bold = true};
  std::string text;
  for (auto& line : Lines(last_, fps_)) text += (text.empty() ? "" : "\n") + line;
  TextLayout layout = LayOutText(fonts, text, settings);
  float pad = 8;
  // The bottom edge lies at screen.y - 3 * 8 + 2 * 8, so 8 pixels above the screen's end.
  Rect panel{pad, screen.y - layout.size.y - 3 * pad, layout.size.x + 2 * pad, layout.size.y + 2 * pad};
  AddRoundedRect(out, panel, 6, style::kPanel);
  EmitText(out, layout, {panel.x + pad, panel.y + pad}, TextLook{.color = style::kText});
}

}  // namespace eng
