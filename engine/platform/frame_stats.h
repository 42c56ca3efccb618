// Frame figures for --stats, F3 and --stats-file: frame rate, frame time, the main thread's and the whole
// process's CPU time, GPU time where the driver measures it, draw calls, triangles and pixels shaded.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/result.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace eng {

struct FontSet;

struct FrameFigures {
  uint64_t frame = 0;
  double frameMs = 0;       // wall time since the previous frame began, sleep included
  double workMs = 0;        // wall time of this frame's work, without the sleep
  double cpuMs = 0;         // CPU time of the main thread in this frame
  double processCpuMs = 0;  // CPU time of every thread of the process (driver threads too)
  double gpuMs = -1;        // -1: the driver has no timer queries
  int drawCalls = 0;
  int triangles = 0;
  int64_t pixels = 0;
  bool pixelsMeasured = false;  // an occlusion query counted them; else an estimate of the areas drawn
  bool drawn = true;            // false when a resting frame drew nothing new
};

// CPU seconds used so far: by the calling thread, and by the whole process.
double ThreadCpuSeconds();
double ProcessCpuSeconds();

class FrameStats {
 public:
  ~FrameStats();
  // Writes a header now and one CSV line per frame from then on.
  Result<void> OpenCsv(const std::string& path);
  void BeginFrame();  // at the start of the frame's work
  // After the frame's work, before any sleep. `render` is null when nothing was drawn.
  void EndFrame(uint64_t frame, const RenderStats* render);

  const FrameFigures& last() const { return last_; }
  double fps() const { return fps_; }  // smoothed over about ten frames

  // The overlay's lines, for the figures above.
  static std::vector<std::string> Lines(const FrameFigures& f, double fps);
  static std::string CsvHeader();
  static std::string CsvLine(const FrameFigures& f);
  // A dark panel with the lines at the screen's bottom left.
  void DrawOverlay(DrawList2D& out, const FontSet& fonts, glm::vec2 screen) const;

 private:
  FrameFigures last_;
  double fps_ = 0, smoothMs_ = 0;
  double wallStart_ = -1, threadStart_ = 0, processStart_ = 0, previousStart_ = -1;
  std::FILE* csv_ = nullptr;
};

}  // namespace eng
