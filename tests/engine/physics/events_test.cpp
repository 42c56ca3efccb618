// Trigger and contact hooks: once per entry, each step inside, per body rather than per collider, on both
// objects, and safe when hooks remove objects, switch colliders off or throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "tests/common/frames.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using testing_support::Str;

// Checks which physics hooks reach which objects, and how often, by logging them as text. Listener
// components append a line to this shared log whenever a hook runs; a test places or moves
// objects, steps the physics, then drains the log and compares it with the lines it expects. The
// log is global, so it is cleared before a test starts. Stepping physics directly gives exact
// control over single steps, while the test whose hooks remove objects runs whole world frames
// instead.
std::vector<std::string> gEvents;

// Records "<object>.<hook>(<other>)" and runs an optional action on entry.
class Listener : public eng::Behaviour {
  ENG_CLASS(Listener)

 public:
  std::function<void(Listener&, eng::SceneObject&)> onEntered;
  std::vector<eng::Contact> contacts;

  // The event is noted before the action runs, so it is logged even when the action throws or
  // removes an object. An empty onEntered has to be skipped, since calling it would throw.
  void OnTriggerEntered(eng::SceneObject& other) override {
    Note("Entered", other);
    if (onEntered) onEntered(*this, other);
  }
  void OnTriggerInside(eng::SceneObject& other) override { Note("Inside", other); }
  void OnContact(const eng::Contact& c) override {
    Note("Contact", *c.other);
    contacts.push_back(c);
  }

 private:
  void Note(const char* hook, eng::SceneObject& other) {
    // Names are copied into text at once, so an event stays readable after its objects are
    // removed.
    gEvents.push_back(object().name() + "." + hook + "(" + other.name() + ")");
  }
};

using Events = std::vector<std::string>;

class EventsTest : public testing_support::PhysicsTest {
 protected:
  void SetUp() override { gEvents.clear(); }
  // The events so far that contain `part`, sorted: which of a pair hears first is Bullet's business.
  Events Take(const std::string& part = "") {
    // Empties the log before filtering, so events that do not match `part` are discarded too and
    // cannot be fetched by a later call.
    Events all = std::exchange(gEvents, {});
    std::erase_if(all, [&part](const std::string& e) { return e.find(part) == std::string::npos; });
    std::sort(all.begin(), all.end());
    return all;
  }
  // A static trigger cube of 2 m standing on the ground at `x`.
  eng::SceneObject* Zone(const std::string& name, float x) {
    eng::SceneObject* z = Object(name, {x, 1, 0});
    AddBox(z, glm::vec3(2))->SetTrigger(true);
    z->Add<Listener>();
    return z;
  }
  // A body of two boxes side by side, dropped from `height`.
  eng::SceneObject* Crate(const std::string& name, float x, float height) {
    eng::SceneObject* c = Object(name, {x, height, 0});
    // The boxes span -0.45 to -0.05 and 0.05 to 0.45, so they never touch each other, and the
    // crate rests with its origin at y = 0.2.
    AddBox(c, {0.4f, 0.4f, 0.4f}, {-0.25f, 0, 0});
    AddBox(c, {0.4f, 0.4f, 0.4f}, {0.25f, 0, 0});
    c->Add<eng::Body>();
    c->Add<Listener>();
    return c;
  }
  // Steps until something matching `part` happens; the steps it took, or -1.
  int StepsUntil(const std::string& part, int limit = 200) {
    // Scans the whole log after a step, so a matching event left from earlier ends the wait at 1;
    // drain with Take first. The log is left as it is for the caller to take.
    for (int i = 1; i <= limit; ++i) {
      physics.Step(testing_support::kStep);
      if (std::any_of(gEvents.begin(), gEvents.end(), [&](auto& e) { return e.find(part) != std::string::npos; }))
        return i;
    }
    return -1;
  }
};

TEST_F(EventsTest, TriggerEntryOncePerEntryAndInsideEachStep) {
  Ground();
  Zone("Zone", 0);
  eng::SceneObject* crate = Crate("Crate", 0, 4);
  ASSERT_GT(StepsUntil("Entered"), 0);
  EXPECT_EQ(Take("Entered"), (Events{"Crate.Entered(Zone)", "Zone.Entered(Crate)"}))
      << "once on each side, though the crate has two colliders";
  for (int i = 0; i < 100; ++i) {
    physics.Step(testing_support::kStep);
    // Filtering by "Zone" drops the crate's contact with the ground, which happens during these
    // steps.
    ASSERT_EQ(Take("Zone"), (Events{"Crate.Inside(Zone)", "Zone.Inside(Crate)"}))
        << "step " << i << ": inside once per step, no new entry";
  }

  crate->transform().SetPosition({10, 0.2f, 0});
  physics.Step(testing_support::kStep);
  EXPECT_EQ(Take("Zone"), Events{}) << "left";
  crate->transform().SetPosition({0, 0.2f, 0});
  physics.Step(testing_support::kStep);
  // Exact equality also shows that the step of entry reports no Inside.
  EXPECT_EQ(Take("Zone"), (Events{"Crate.Entered(Zone)", "Zone.Entered(Crate)"})) << "entered again";
}

TEST_F(EventsTest, ContactOncePerNewTouchOnBothObjects) {
  eng::SceneObject* ground = Ground();
  ground->Add<Listener>();
  eng::SceneObject* crate = Crate("Crate", 0, 0.3f);  // a short drop: the first touch is shallow
  ASSERT_GT(StepsUntil("Contact"), 0);
  EXPECT_EQ(Take(), (Events{"Crate.Contact(Ground)", "Ground.Contact(Crate)"}));
  for (int i = 0; i < 100; ++i) physics.Step(testing_support::kStep);
  EXPECT_EQ(Take(), Events{}) << "no repeat while resting";
  // Without real sleep here, the wake-up below would test nothing.
  ASSERT_TRUE(crate->Get<eng::Body>()->IsSleeping());
  crate->Get<eng::Body>()->WakeUp();
  for (int i = 0; i < 5; ++i) physics.Step(testing_support::kStep);
  EXPECT_EQ(Take(), Events{}) << "nor once it wakes where it slept";

  // These references point into the listeners' vectors, so they are read before the next steps: a
  // new contact may reallocate the storage.
  const eng::Contact& down = crate->Get<Listener>()->contacts.at(0);
  const eng::Contact& up = ground->Get<Listener>()->contacts.at(0);
  EXPECT_EQ(down.other, ground);
  EXPECT_EQ(up.other, crate);
  EXPECT_NEAR(glm::distance(down.normal, glm::vec3(0, 1, 0)), 0.0f, 1e-3f) << "from the other towards this one";
  EXPECT_NEAR(glm::distance(up.normal, glm::vec3(0, -1, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(down.point.y, 0.0f, 0.02f) << Str(down.point);

  crate->transform().SetPosition({0, 2, 0});
  ASSERT_GT(StepsUntil("Contact"), 0);
  EXPECT_EQ(Take(), (Events{"Crate.Contact(Ground)", "Ground.Contact(Crate)"})) << "a new touch after a lift";
}

TEST_F(EventsTest, OnlyMovingThingsSetOffTriggers) {
  Ground();
  Zone("Zone", 0);
  eng::SceneObject* post = Object("Post", {0, 1, 0});  // static, inside the zone
  AddBox(post, {0.2f, 2, 0.2f});
  eng::Body* cart = DynamicBox("Cart", {-5, 0.5f, 3});
  cart->SetKinematic(true);
  for (int i = 0; i < 20; ++i) physics.Step(testing_support::kStep);
  EXPECT_EQ(Take(), Events{}) << "a static collider in a static trigger is not reported";
  // The cart now covers z from 0 to 1, inside the zone's -1 to 1. It has no Listener, so just the
  // zone's side shows up.
  cart->transform().SetPosition({0, 0.5f, 0.5f});
  physics.Step(testing_support::kStep);
  EXPECT_EQ(Take(), (Events{"Zone.Entered(Cart)"})) << "a kinematic body is";
}

TEST_F(EventsTest, HooksMayRemoveDisableOrThrow) {
  struct Row {
    const char* what;
    std::function<void(Listener&, eng::SceneObject&)> action;  // the crate's, on entry
  };
  const Row rows[] = {
      {"removes itself", [](Listener& l, eng::SceneObject&) { l.world().Remove(l.object()); }},
      {"removes the trigger", [](Listener& l, eng::SceneObject& zone) { l.world().Remove(zone); }},
      {"disables the trigger's collider",
       [](Listener&, eng::SceneObject& zone) { zone.Get<eng::BoxCollider>()->SetEnabled(false); }},
      {"disables its own body", [](Listener& l, eng::SceneObject&) { l.object().Get<eng::Body>()->SetEnabled(false); }},
      {"throws", [](Listener&, eng::SceneObject&) { throw std::runtime_error("boom"); }},
  };
  Ground();
  const int n = static_cast<int>(std::size(rows));
  for (int i = 0; i < n; ++i) {
    std::string k = std::to_string(i);
    // Five metres between 2 m zones keeps the rows from touching each other.
    Zone("Zone" + k, 5.0f * static_cast<float>(i));
    Crate("Crate" + k, 5.0f * static_cast<float>(i), 4)->Get<Listener>()->onEntered = rows[i].action;
  }
  testing_support::Frames(world, 120);  // the world's own frames: removals happen at their ends
  Events events = Take();
  auto count = [&events](const std::string& e) { return std::count(events.begin(), events.end(), e); };
  auto has = [&events](const std::string& part) {
    return std::any_of(events.begin(), events.end(), [&](auto& e) { return e.find(part) != std::string::npos; });
  };
  for (int i = 0; i < n; ++i) {
    std::string k = std::to_string(i), zone = "Zone" + k, crate = "Crate" + k;
    // Both sides must hear the entry once, whichever hook runs first and even if that hook removes
    // or disables the other party.
    EXPECT_EQ(count(zone + ".Entered(" + crate + ")"), 1) << rows[i].what;
    EXPECT_EQ(count(crate + ".Entered(" + zone + ")"), 1) << rows[i].what;
  }
  EXPECT_EQ(world.FindByName("Crate0"), nullptr);
  EXPECT_FALSE(has("Inside(Crate0)")) << "a removed object is gone from the next frame";
  EXPECT_EQ(world.FindByName("Zone1"), nullptr);
  EXPECT_NEAR(world.FindByName("Crate1")->transform().position().y, 0.2f, 0.01f) << "the crate carries on";
  EXPECT_FALSE(has("Zone2.Inside")) << "a disabled trigger reports nothing more";
  EXPECT_FALSE(has("Zone3.Inside")) << "without its body the crate is static, and static colliders are not reported";
  // The crate enters when its underside reaches the zone's top at y = 2, so it freezes with its
  // origin near 2.2, well above the resting 0.2.
  EXPECT_GT(world.FindByName("Crate3")->transform().position().y, 1.0f) << "it stays where it was";
  EXPECT_TRUE(log.Has("Crate4: Listener.OnTriggerEntered failed: boom; the behaviour is disabled"));
  EXPECT_FALSE(world.FindByName("Crate4")->Get<Listener>()->enabled());
  EXPECT_TRUE(has("Zone4.Inside(Crate4)")) << "the other side carries on";
}

}  // namespace
