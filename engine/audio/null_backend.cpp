// The output without a device: it records every play and moves each voice along by the frame's unscaled time.
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

namespace eng {
namespace {

constexpr size_t kMaxRecords = 100000;  // a long headless run keeps the first ones

class NullBackend final : public AudioBackend {
 public:
  bool recordsOnly() const override { return true; }

  bool Start(VoiceId id, const VoiceStart& start) override {
    if (plays_.size() < kMaxRecords) {
      plays_.push_back(start.record);
    } else if (!full_) {
      full_ = true;
      Log("audio: {} plays recorded; later ones are not", kMaxRecords);
    }
    voices_[id] = Voice{start.clip->length(), 0, start.record.pitch, start.record.loop, start.paused};
    return true;
  }
  void Stop(VoiceId id) override { voices_.erase(id); }
  void SetVolume(VoiceId, float) override {}
  void SetPitch(VoiceId id, float pitch) override {
    if (auto* v = Find(id)) v->pitch = pitch;
  }
  void SetLoop(VoiceId id, bool loop) override {
    if (auto* v = Find(id)) v->loop = loop;
  }
  void SetPaused(VoiceId id, bool paused) override {
    if (auto* v = Find(id)) v->paused = paused;
  }
  void SetPosition(VoiceId, glm::vec3) override {}
  bool Finished(VoiceId id) const override {
    auto it = voices_.find(id);
    return it == voices_.end() || (!it->second.loop && it->second.played >= it->second.length);
  }
  void SetListener(glm::vec3, glm::vec3, glm::vec3) override {}
  void SetMasterVolume(float) override {}
  void Advance(float seconds) override {
    for (auto& [id, v] : voices_)
      if (!v.paused) {
        v.played += seconds * v.pitch;  // a higher pitch plays faster, as on a device
        if (v.loop && v.length > 0) v.played = std::fmod(v.played, v.length);
      }
  }
  const std::vector<PlayRecord>& plays() const override { return plays_; }
  void ClearPlays() override {
    plays_.clear();
    full_ = false;
  }

 private:
  struct Voice {
    double length;  // seconds at pitch 1
    double played;  // seconds of the clip played so far
    float pitch;
    bool loop;
    bool paused;
  };
  Voice* Find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
  }

  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<PlayRecord> plays_;
  bool full_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace eng
