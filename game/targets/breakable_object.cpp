// Breakable targets: the hit that breaks a target, its short flash and shake, its chunks flying apart or a
// bird's body falling, and the timers that clear effect and body objects away.
#include "game/targets/breakable_object.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/platform/app.h"
#include "engine/render/drawables.h"
#include "game/level/objective_handler.h"
#include "game/level/sound_board.h"
#include "kits/bulletcam/bullet.h"

namespace game {

namespace {

constexpr const char* kWatermelonTag = "watermelon";
constexpr const char* kBirdModelName = "Flap";
constexpr float kMinPitch = 0.01f;  // a damage message in a frozen frame would otherwise mute the break
constexpr float kFlashGain = 1.6f;    // how much brighter a hit target shows at first
constexpr float kShakeMetres = 0.02f;  // at a scale of 1
constexpr float kShakeTurns = 2;      // back-and-forth swings during the reaction

// The chunk's mesh: the one handed over by code, else the one its renderer names.
const eng::Mesh* ChunkMesh(eng::SceneObject& chunk) {
  // Null means no renderer, no app to resolve assets with, or a mesh that was not found; Crushing
  // then leaves the chunk without a collider.
  auto* renderer = chunk.Get<eng::MeshRenderer>();
  if (!renderer) return nullptr;
  if (renderer->meshData) return renderer->meshData.get();
  eng::App* app = chunk.world().app;
  return app ? renderer->ResolveMesh(app->renderer().assets()) : nullptr;
}

}  // namespace

// --- BreakableObject ---

void BreakableObject::ApplyDamage(float damage) {
  // Once broken, a target ignores further damage, so its kill, cheer and break happen once even if
  // more hits arrive during the reaction.
  if (broken_) return;
  // Counts hits, not kills: with 100 hit points, two hits of 60 leave 40 and then -20, adding two
  // to targetHits while only the second breaks the target. Reaching exactly 0 breaks it too.
  session.level.targetHits += 1;
  hitPoints -= damage;
  if (hitPoints > 0) return;
  broken_ = true;

  if (eng::ParticleSystem* particles = breakParticles.get())
    particles->Emit(static_cast<int>(std::lround(particles->emissionRate)));

  if (auto* source = object().Get<eng::SoundSource>()) {
    float scale = clock().scale;
    // Pitch follows the clock's scale, so the break sounds lower in slow motion: at scale 0.2 it
    // falls between 0.19 and 0.2, and at 0 it is held at kMinPitch.
    source->SetPitch(std::max(kMinPitch, eng::Random::Range(0.95f * scale, scale)));
    source->Play();
  }

  // From here on each missing partner is only logged, so a scene without objectives or sounds
  // still gets its target broken.
  if (ObjectiveHandler* objectives = session.scene.objectiveHandler)
    objectives->EnemyKilled();
  else
    eng::LogWarning("{}: BreakableObject: no ObjectiveHandler; the target is not reported", object().Path());

  if (SoundBoard* board = session.scene.soundBoard)
    board->AppreciataSound();
  else
    eng::LogWarning("{}: BreakableObject: no SoundsPlinkshot; no cheer", object().Path());

  if (auto* breaker = object().Get<BreakObjects>())
    breaker->Crushing();
  else
    eng::LogWarning("{}: BreakableObject: no BreakObjects; the model stays whole", object().Path());
}

void BreakableObject::Reflect(eng::ClassBuilder<BreakableObject>& c) {
  c.Field("hitPoints", &BreakableObject::hitPoints);
  c.Field("breakParticles", &BreakableObject::breakParticles);
  // Bound under the bullet kit's own constant, so the name its damage message uses and the name
  // registered here stay the same.
  c.Method(kit::Bullet::kApplyDamage, &BreakableObject::ApplyDamage);
}

// --- BreakObjects ---

void BreakObjects::OnStart() {
  // With several targets in a scene the slot holds the one started last, which is why OnDestroy
  // clears it only if it still points here.
  session.scene.breakObjects = this;
  if (object().tag() != kWatermelonTag) return;
  waterMelon.clear();
  for (eng::SceneObject* melon : world().FindAllByTag(kWatermelonTag)) waterMelon.emplace_back(melon);
  // One less than the melons found at the start: three melons give 2, the value Crushing compares
  // with melonsHit. It is not updated when melons go.
  melonCount = static_cast<int32_t>(waterMelon.size()) - 1;
  eng::Log("vale is: {}", melonCount);
}

void BreakObjects::OnDestroy() {
  if (session.scene.breakObjects == this) session.scene.breakObjects = nullptr;
}

// Runs once the target is broken: it frees the chunks from the target, schedules the removal and
// hands over to HitReaction, which ends in Scatter.
void BreakObjects::Crushing() {
  // The target's own colliders go off before the chunks get theirs, since both occupy the same
  // space and would otherwise push against each other. Colliders on child objects are not touched.
  for (auto& c : object().components())
    if (auto* collider = dynamic_cast<eng::Collider*>(c.get())) collider->SetEnabled(false);

  if (object().tag() == kWatermelonTag && melonCount == session.level.melonsHit) {
    for (auto& ref : Chunks) {
      eng::Log("melonCount = {}", session.level.melonsHit);
      if (eng::SceneObject* chunk = ref.get()) chunk->SetLayer(0);
    }
  }

  eng::SceneObject* model = object().Child(0);
  // A first child with the bird's model name selects the bird path, where Chunks[0] is the falling
  // body; anything else, including no child at all, is treated as a target made of chunks.
  eng::SceneObject* birdModel = model && model->name() == kBirdModelName ? model : nullptr;
  if (!birdModel) {
    // The chunks leave the target now and hold still while it reacts; Scatter lets them go.
    eng::SceneObject* parent = ObjParent.get();
    if (!parent) eng::LogWarning("{}: BreakObjects: no ObjParent; chunks are left at the top level", object().Path());
    for (size_t i = 0; i < Chunks.size(); ++i) {
      eng::SceneObject* chunk = Chunks[i].get();
      if (!chunk) {
        eng::LogWarning("{}: BreakObjects: chunk {} is missing; skipped", object().Path(), i);
        // One missing chunk must not stop the others from being set up.
        continue;
      }
      if (!chunk->Get<eng::Body>())
        eng::LogWarning("{}: BreakObjects: chunk has no body; it does not fly", chunk->Path());
      const eng::Mesh* mesh = ChunkMesh(*chunk);
      if (mesh && !mesh->positions.empty()) {
        auto* collider = chunk->Add<eng::MeshCollider>();
        collider->SetConvex(true);
        collider->SetPoints(mesh->positions);
      } else {
        eng::LogWarning("{}: BreakObjects: chunk has no mesh; no collider added", chunk->Path());
      }
      chunk->SetParent(parent, true);
    }
  }

  // Scheduled before the reaction starts, so the delay counts from the hit and includes the flash
  // and shake.
  if (DestroyAftertime) CallLater(kDestructObject, time);
  // A routine needs an active object. If it cannot start, Scatter runs at once, as the chunks
  // would otherwise hang still; only one of the two routes calls it.
  if (!object().activeInHierarchy() || !StartRoutine(HitReaction(birdModel))) Scatter(birdModel);
}

// Spreads the reaction over several frames and then calls Scatter. Objects are held as references
// and looked up again after each wait, because any of them may be removed between frames.
eng::Routine BreakObjects::HitReaction(eng::SceneObject* birdModel) {
  // What the player sees of the target: its chunks, or the bird's flying model.
  std::vector<eng::Ref<eng::SceneObject>> shown;
  if (birdModel)
    shown.emplace_back(birdModel);
  else
    shown = Chunks;
  // Keeps each renderer's colour from before the flash. Every frame brightens this stored colour
  // rather than the current one, so the glow does not build up, and the end can restore it
  // exactly.
  struct Look {
    eng::Ref<eng::MeshRenderer> renderer;
    eng::Color color;
  };
  std::vector<Look> looks;
  std::vector<std::pair<eng::Ref<eng::SceneObject>, glm::vec3>> rests;
  for (auto& ref : shown) {
    eng::SceneObject* o = ref.get();
    if (!o) continue;
    // Bodies carry a kinematic move on into their flight, so only what has none shakes.
    if (!o->Get<eng::Body>()) rests.emplace_back(o, o->transform().localPosition());
    for (eng::MeshRenderer* r : o->GetAllInChildren<eng::MeshRenderer>()) looks.push_back({r, r->color});
  }
  const glm::vec3 side = transform().right();
  const float size = std::max(transform().lossyScale().x, 0.01f);
  // Real time keeps the reaction equally short when the game clock is slowed or stopped.
  const double start = clock().realTime;
  for (;;) {
    const float t = float((clock().realTime - start) / kHitReactionSeconds);
    if (t >= 1) break;
    // A white flash that fades, and a shake across the line of fire that dies down (no random numbers, so
    // the run's seeded sequence stays as it was).
    const float glow = 1 + kFlashGain * (1 - t);
    // The gain runs from 2.6 at the hit through 1.8 halfway towards 1; alpha is left alone so that
    // transparency does not change.
    for (auto& look : looks)
      if (eng::MeshRenderer* r = look.renderer.get())
        r->color = {look.color.r * glow, look.color.g * glow, look.color.b * glow, look.color.a};
    // The sine makes two full swings while (1 - t) shrinks them. At scale 1 the first peak, at t =
    // 0.125, is 0.02 * 0.875 = 0.0175 metres.
    const glm::vec3 offset = side * (kShakeMetres * size * (1 - t) * std::sin(t * kShakeTurns * 6.2831853f));
    for (auto& [ref, rest] : rests)
      if (eng::SceneObject* o = ref.get()) {
        eng::SceneObject* parent = o->parent();
        // The offset is in world space but is added to a local position, so it is turned into the
        // parent's space. The 0 as fourth component drops the parent's translation and keeps its
        // rotation and scale.
        glm::vec3 local =
            parent ? glm::vec3(glm::inverse(parent->transform().localToWorld()) * glm::vec4(offset, 0)) : offset;
        o->transform().SetLocalPosition(rest + local);
      }
    co_await eng::WaitFrame();
  }
  // The last frame shown had t below 1, so some glow and offset remain; both are undone before
  // Scatter lets the pieces go.
  for (auto& look : looks)
    if (eng::MeshRenderer* r = look.renderer.get()) r->color = look.color;
  for (auto& [ref, rest] : rests)
    if (eng::SceneObject* o = ref.get()) o->transform().SetLocalPosition(rest);
  Scatter(birdModel);
}

void BreakObjects::Scatter(eng::SceneObject* birdModel) {
  if (!birdModel) {
    for (auto& ref : Chunks) {
      eng::SceneObject* chunk = ref.get();
      if (!chunk) continue;
      if (auto* body = chunk->Get<eng::Body>()) {
        // Must come before the forces, because a kinematic body does not respond to them.
        body->SetKinematic(false);
        eng::Transform& t = chunk->transform();
        body->AddForce(t.forward() * -ExplosionForce, eng::ForceMode::Force);
        // Each turn is drawn at random: a ChunksRotation of 10 gives between -50 and 50. Every
        // chunk with a body takes two numbers from the shared random sequence, so adding or
        // reordering draws changes what later callers get.
        body->AddTorque(t.forward() * (-ChunksRotation * eng::Random::Range(-5.0f, 5.0f)), eng::ForceMode::Force);
        body->AddTorque(t.right() * (-ChunksRotation * eng::Random::Range(-5.0f, 5.0f)), eng::ForceMode::Force);
      }
    }
    return;
  }
  eng::SceneObject* body = Chunks.empty() ? nullptr : Chunks[0].get();
  if (body) {
    // The body falls from where the bird was hit, wherever its parents have carried it.
    eng::Transform& t = transform();
    // Chunks[0] serves as a template: the copy falls, and the original stays as it was.
    eng::SceneObject* copy = world().Clone(*body);
    copy->transform().SetPosition(t.position());
    copy->transform().SetRotation(t.rotation());
    copy->transform().SetLocalScale(t.lossyScale());
    copy->SetActive(true);  // the falling body may be kept hidden under the bird
  } else {
    eng::LogWarning("{}: BreakObjects: no falling body in Chunks[0]; the bird just vanishes", object().Path());
  }
  // Only the model is hidden. The target object stays active, so its break sound can play on and a
  // scheduled DestructObject still has something to remove.
  birdModel->SetActive(false);
}

// Crushing reaches this by name through CallLater, so it must stay registered in Reflect under
// kDestructObject.
void BreakObjects::DestructObject() { Remove(object()); }

void BreakObjects::Destroy() {
  // Removes whichever child is first at the time of the call, and does nothing when there is none.
  if (eng::SceneObject* child = object().Child(0)) Remove(*child);
}

void BreakObjects::Reflect(eng::ClassBuilder<BreakObjects>& c) {
  c.Field("Chunks", &BreakObjects::Chunks);
  c.Field("ObjParent", &BreakObjects::ObjParent);
  c.Field("waterMelon", &BreakObjects::waterMelon);
  c.Field("melonCount", &BreakObjects::melonCount);
  c.Field("ExplosionForce", &BreakObjects::ExplosionForce);
  c.Field("ChunksRotation", &BreakObjects::ChunksRotation);
  c.Field("time", &BreakObjects::time);
  c.Field("DestroyAftertime", &BreakObjects::DestroyAftertime);
  c.Method(kDestructObject, &BreakObjects::DestructObject);
  c.Method(kDestroy, &BreakObjects::Destroy);
  c.Method(kLevelSelection, &BreakObjects::LevelSelection);
}

// --- DestroyByTime ---

void DestroyByTime::OnStart() { Remove(object(), lifetime); }

// The flag is shared through the session and cleared here, so when several of these objects exist,
// the first to run its frame plays the sound and the rest see nothing.
void DestroyByTime::OnFrame() {
  if (!session.level.bulletCamPlaying) return;
  playaudio();
  session.level.bulletCamPlaying = false;
}

void DestroyByTime::playaudio() {
  if (auto* source = object().Get<eng::SoundSource>())
    source->SetEnabled(true);
  else
    eng::LogWarning("{}: DestroyByTime: no audio source to play", object().Path());
}

void DestroyByTime::Reflect(eng::ClassBuilder<DestroyByTime>& c) {
  c.Field("lifetime", &DestroyByTime::lifetime);
  c.Method("playaudio", &DestroyByTime::playaudio);
}

// --- DestroyObject ---

void DestroyObject::OnStart() {
  anim = object().Get<eng::Animator>();
  // Scheduled before the animator is checked, so the object is cleared away even when it has no
  // animation to slow.
  Remove(object(), 6);
  eng::Animator* animator = anim.get();
  // At 0.3 of normal speed, a one-second animation takes about 3.3 seconds.
  if (!animator || !animator->SetSpeed("died", 0.3f))
    eng::LogWarning("{}: DestroyObject: no animation state \"died\" to slow down", object().Path());
}

void DestroyObject::Reflect(eng::ClassBuilder<DestroyObject>& c) { c.Field("anim", &DestroyObject::anim); }

}  // namespace game
