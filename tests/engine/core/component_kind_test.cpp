// Finding components by a base class: the answer kept per class must match a cast, for every class.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace {

class Part : public eng::Behaviour {};
class OtherPart : public eng::Behaviour {};
class Wheel final : public Part {
  ENG_CLASS(Wheel)
};
class Spoke : public Part {
  ENG_CLASS(Spoke)
};
// No table of its own: it answers with its parent's, so what it is must not be taken from that table.
class BentSpoke : public Spoke {};
// Not a component at all: found by a cast.
class Painted {
 public:
  virtual ~Painted() = default;
};
class PaintedWheel final : public Part, public Painted {
  ENG_CLASS(PaintedWheel)
};
class Plain final : public eng::Behaviour {
  ENG_CLASS(Plain)
};

TEST(ComponentKind, GetByBaseMatchesACastEveryTime) {
  eng::World world;
  eng::SceneObject* a = world.Create("A");
  a->Add<Plain>();
  Wheel* wheel = a->Add<Wheel>();
  eng::SceneObject* b = world.Create("B");
  b->Add<Plain>();
  Spoke* spoke = b->Add<Spoke>();
  eng::SceneObject* c = world.Create("C");
  // Only a's and b's kinds are known when c joins: the asks before must not decide for the subclass.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(a->Get<Part>(), wheel) << pass;
    EXPECT_EQ(b->Get<Part>(), spoke) << pass;
    EXPECT_EQ(a->Get<OtherPart>(), nullptr) << pass;
    EXPECT_EQ(b->Get<BentSpoke>(), nullptr) << pass;
    EXPECT_EQ(a->Get<Painted>(), nullptr) << pass;
    EXPECT_EQ(b->Get<eng::Behaviour>(), b->Get<Plain>()) << pass;
  }
  c->Add<Plain>();
  BentSpoke* bent = c->Add<BentSpoke>();
  PaintedWheel* painted = world.Create("D")->Add<PaintedWheel>();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(c->Get<Part>(), bent) << pass;
    EXPECT_EQ(c->Get<Spoke>(), bent) << pass;
    EXPECT_EQ(c->Get<BentSpoke>(), bent) << pass;
    EXPECT_EQ(b->Get<BentSpoke>(), nullptr) << pass << ": a plain spoke still is not one";
    EXPECT_EQ(c->Get<eng::Transform>(), &c->transform()) << pass;
    EXPECT_EQ(painted->object().Get<Painted>(), static_cast<Painted*>(painted)) << pass;
  }
  EXPECT_EQ(world.roots().size(), 4u);
  std::vector<Part*> parts;
  for (auto& root : world.roots())
    for (Part* p : root->GetAllInChildren<Part>()) parts.push_back(p);
  EXPECT_EQ(parts, (std::vector<Part*>{wheel, spoke, bent, painted}));
}

}  // namespace
