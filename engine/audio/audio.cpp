// The audio service: clip library, voice bookkeeping shared by both outputs, listener and pause.
#include "engine/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/audio/sound_source.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/read_file.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

// Starts at 1 because 0 is what Play returns when nothing plays.
VoiceId gNextVoice = 1;  // shared by every service, so an id never names a voice of another one

float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0
float ClampPitch(float p) {
  return p > Audio::kMinPitch ? (p < Audio::kMaxPitch ? p : Audio::kMaxPitch) : Audio::kMinPitch;  // NaN: the least
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::unique_ptr<Audio> Audio::Open(const AudioDesc& desc) {
  // At least one voice: with a limit of 0, MakeRoom would find neither space nor a voice to give
  // up and would refuse each start.
  int maxVoices = std::max(1, desc.maxVoices);
  std::unique_ptr<AudioBackend> backend;
  std::string why = "asked for no device";
  // Failing to get a device is not an error for the caller. It ends in the null backend with a
  // warning, while asking for no device is logged as plain information.
  if (!desc.null) backend = MakeOpenAlBackend(maxVoices, why);
  if (!backend) {
    if (desc.null) Log("audio: {}, sounds are recorded only", why);
    else LogWarning("audio: {}, sounds are recorded only", why);
    backend = MakeNullBackend();
  }
  return std::unique_ptr<Audio>(new Audio(std::move(backend), maxVoices));
}

Audio::Audio(std::unique_ptr<AudioBackend> backend, int maxVoices)
    : backend_(std::move(backend)), maxVoices_(maxVoices) {}

Audio::~Audio() {
  for (auto& v : voices_) backend_->Stop(v.id);
}

// --- Clip library ---

void Audio::AddClip(const std::string& name, std::shared_ptr<const SoundClip> clip) {
  // A null clip is ignored and leaves a clip already stored under that name in place.
  if (!clip) return;
  clips_[name] = std::move(clip);
  reportedMissing_.erase(name);
}

std::shared_ptr<const SoundClip> Audio::FindClip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

// Works in three steps: list and sort the files, decode one file per stem on several threads, then
// add the clips and log the warnings on the calling thread.
Result<int> Audio::LoadClipsFrom(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = Lower(it->path().extension().string());
    // Kept apart from `ec`, so one entry whose type cannot be read is passed over instead of
    // ending the listing.
    std::error_code typeError;
    if ((ext == ".wav" || ext == ".ogg") && it->is_regular_file(typeError)) files.push_back(it->path());
  }
  if (ec) return Error{fmt::format("audio: cannot read the folder {}: {}", folder, ec.message())};
  // Directory order is unspecified, so sorting also makes the result repeatable: of a.ogg and
  // a.wav, a.ogg is kept.
  std::sort(files.begin(), files.end());  // the same stem twice: the first in name order wins

  std::set<std::string> seen;
  std::vector<fs::path> unique;
  std::vector<std::string> skipped;  // the warning for each file of `files`, in its order; empty for a kept one
  for (auto& path : files) {
    bool first = seen.insert(path.stem().string()).second;
    skipped.push_back(first ? std::string() : fmt::format("audio: {}: another file already gave the sound '{}'; skipped",
                                                          path.string(), path.stem().string()));
    if (first) unique.push_back(path);
  }

  // Decoding is most of a start's time: the files decode side by side (a few threads are enough, and the
  // machine may be busy), then join and warn in name order.
  struct Decoded {
    std::shared_ptr<SoundClip> clip;
    std::string warning;
  };
  // One element per file, sized before the threads start. Each thread writes only the elements
  // whose index it took from `next`, so no lock is needed.
  std::vector<Decoded> decoded(unique.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add hands each index to exactly one thread, and a thread ends once the index passes
    // the last file.
    for (size_t i; (i = next.fetch_add(1)) < unique.size();) {
      const fs::path& path = unique[i];
      auto bytes = ReadWholeFile(path.string(), kSoundFileCap);
      if (!bytes) {
        decoded[i].warning = fmt::format("audio: {}", bytes.error());
        continue;
      }
      auto clip = DecodeSound(*bytes, path.stem().string());
      if (clip)
        decoded[i].clip = std::move(*clip);
      else
        decoded[i].warning = fmt::format("audio: {} is skipped: {}", path.string(), clip.error());
    }
  };
  {
    std::vector<std::thread> helpers;
    // Counts this thread too: 10 files on 8 cores give 4, so 3 helpers start. hardware_concurrency
    // may return 0 when it is unknown, hence the minimum of 1.
    const size_t wanted = std::min<size_t>({unique.size(), 4, std::max(1u, std::thread::hardware_concurrency())});
    try {
      while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // No threads here (a browser build without them): this thread decodes what is left.
    }
    // This thread takes files as well, so all of them are decoded even if no helper could start.
    work();
    // The helpers use this function's locals by reference, and `decoded` may be read only after
    // they have all ended.
    for (std::thread& t : helpers) t.join();
  }

  int added = 0;
  size_t u = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!skipped[i].empty()) {
      LogWarning("{}", skipped[i]);
      continue;
    }
    // `u` moves only for kept files, as `decoded` has no element for skipped ones. With a.ogg,
    // a.wav and b.wav, b.wav is file 2 but element 1.
    Decoded& d = decoded[u++];
    if (!d.clip) {
      LogWarning("{}", d.warning);
      continue;
    }
    AddClip(unique[u - 1].stem().string(), std::move(d.clip));
    ++added;
  }
  return added;
}

std::shared_ptr<const SoundClip> Audio::Resolve(std::string_view name) {
  auto clip = FindClip(name);
  // emplace reports true only when the name is new, which limits the warning to one per name.
  if (!clip && reportedMissing_.emplace(name).second) LogWarning("audio: no sound named '{}'; nothing plays", name);
  return clip;
}

// --- Voices ---

VoiceId Audio::Play(std::string_view clip, const VoiceSettings& settings) {
  return Start(Resolve(clip), clip, settings, nullptr);
}

VoiceId Audio::Play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) {
  // The name is copied before the clip is moved away. A null clip gets an empty name, and Start
  // returns 0 for it without a log line.
  std::string name = clip ? clip->name : std::string();
  return Start(std::move(clip), name, settings, nullptr);
}

VoiceId Audio::Start(std::shared_ptr<const SoundClip> clip, std::string_view name, const VoiceSettings& s,
                     SoundSource* owner) {
  // Tested before MakeRoom, so a clip that cannot sound never costs a playing voice its place.
  if (!clip || clip->frames() == 0) return 0;
  if (!MakeRoom(name)) return 0;
  Slot slot{gNextVoice++, std::string(name), Clamp01(s.volume), ClampPitch(s.pitch), s.loop, s.oneShot, false,
            s.ignorePause, s.position, Ref<SoundSource>(owner)};
  // The record takes the clamped values from the slot: a volume asked as 1.5 is recorded as 1. A
  // voice started while the game is paused starts paused unless it ignores that.
  VoiceStart start{clip, PlayRecord{slot.clip, slot.volume, slot.pitch, s.loop, s.oneShot, time_, s.object},
                   EffectivePause(slot), s.spatial, s.position, std::max(s.minDistance, 0.01f)};
  if (!backend_->Start(slot.id, start)) {
    if (!std::exchange(reportedFull_, true)) LogWarning("audio: the output has no free voice; '{}' does not play", name);
    return 0;
  }
  // Stored only after the backend accepted the voice. Adding at the end keeps `voices_` oldest
  // first, which MakeRoom depends on.
  voices_.push_back(std::move(slot));
  return voices_.back().id;
}

bool Audio::MakeRoom(std::string_view clip) {
  if (static_cast<int>(voices_.size()) < maxVoices_) return true;
  // Finished voices go first, so that no sounding one is cut needlessly. The walk runs backwards
  // because Free erases the element and shifts those after it.
  for (size_t i = voices_.size(); i-- > 0;)
    if (backend_->Finished(voices_[i].id)) Free(i);
  if (static_cast<int>(voices_.size()) < maxVoices_) return true;
  // The first non-looping voice is the oldest. Loops are never cut for a new sound, so when all
  // voices loop the new one is refused.
  auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Slot& v) { return !v.loop; });
  if (oldest == voices_.end()) {
    if (!std::exchange(reportedFull_, true))
      LogWarning("audio: {} looping voices play at once; '{}' does not play", maxVoices_, clip);
    return false;
  }
  Free(static_cast<size_t>(oldest - voices_.begin()));
  return true;
}

void Audio::Free(size_t index) {
  backend_->Stop(voices_[index].id);
  // Erasing keeps the order of the rest; filling the gap with the last voice would break the
  // oldest-first rule.
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

Audio::Slot* Audio::Find(VoiceId id) {
  if (id == 0) return nullptr;
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const Audio::Slot* Audio::Find(VoiceId id) const { return const_cast<Audio*>(this)->Find(id); }

void Audio::Stop(VoiceId id) {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == id) return Free(i);
}

void Audio::SetVolume(VoiceId id, float volume) {
  Slot* v = Find(id);
  volume = Clamp01(volume);
  // The clamped value is compared, so setting the same volume again makes no backend call; the
  // setters below do the same.
  if (!v || v->volume == volume) return;
  v->volume = volume;
  backend_->SetVolume(id, volume);
}

void Audio::SetPitch(VoiceId id, float pitch) {
  Slot* v = Find(id);
  pitch = ClampPitch(pitch);
  if (!v || v->pitch == pitch) return;
  v->pitch = pitch;
  backend_->SetPitch(id, pitch);
}

void Audio::SetLoop(VoiceId id, bool loop) {
  Slot* v = Find(id);
  if (!v || v->loop == loop) return;
  v->loop = loop;
  backend_->SetLoop(id, loop);
}

void Audio::SetVoicePaused(VoiceId id, bool paused) {
  Slot* v = Find(id);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  // The slot keeps the voice's own flag while the backend gets it combined with the game's pause.
  // A voice resumed during a game pause stays silent until SetPaused(false), unless it ignores
  // that pause.
  backend_->SetPaused(id, EffectivePause(*v));
}

void Audio::SetPosition(VoiceId id, glm::vec3 position) {
  Slot* v = Find(id);
  if (!v || v->position == position) return;
  v->position = position;
  backend_->SetPosition(id, position);
}

// A voice that ran out keeps its slot until Update or MakeRoom frees it, so the backend is asked
// too.
bool Audio::IsPlaying(VoiceId id) const { return Find(id) && !backend_->Finished(id); }

std::optional<VoiceInfo> Audio::Voice(VoiceId id) const {
  const Slot* v = Find(id);
  if (!v || backend_->Finished(id)) return std::nullopt;
  return VoiceInfo{v->clip, v->volume, v->pitch, v->loop, v->oneShot, v->paused};
}

// --- Listener and mix ---

void Audio::SetListener(glm::vec3 position, glm::quat rotation) {
  backend_->SetListener(position, rotation * kForward, rotation * kUp);
}

void Audio::SetListener(const Transform& t) { SetListener(t.position(), t.rotation()); }

void Audio::SetMasterVolume(float volume) {
  masterVolume_ = Clamp01(volume);
  // While muted, the new volume is only remembered: setting 0.6 sends 0 now, and SetMuted(false)
  // sends 0.6.
  backend_->SetMasterVolume(muted_ ? 0 : masterVolume_);
}

void Audio::SetMuted(bool muted) {
  muted_ = muted;
  backend_->SetMasterVolume(muted_ ? 0 : masterVolume_);
}

void Audio::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (auto& v : voices_) backend_->SetPaused(v.id, EffectivePause(v));
}

void Audio::Update(const Clock& clock) {
  time_ = clock.unscaledTime;
  // The backend moves on before the finished voices are collected, so those that end in this step
  // are freed in the same update.
  backend_->Advance(clock.unscaledDelta);
  for (size_t i = voices_.size(); i-- > 0;)
    if (backend_->Finished(voices_[i].id)) Free(i);
  // Sources apply their fields once per update, and only while they have a voice.
  ++updates_;
  // Sources are gathered before any is applied, so Apply may start or stop voices without
  // disturbing the walk over `voices_`. The `appliedAt_` mark lists a source with three voices
  // only once.
  std::vector<SoundSource*> owners;
  for (auto& v : voices_)
    if (SoundSource* s = v.owner.get(); s && s->appliedAt_ != updates_) {
      s->appliedAt_ = updates_;
      owners.push_back(s);
    }
  for (SoundSource* s : owners) s->Apply();
}

}  // namespace eng
