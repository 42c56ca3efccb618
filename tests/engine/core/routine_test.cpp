// Routines and calls by name: scaled and real time, time scale 0, deactivation and removal.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace {

using testing_support::Frame;
using testing_support::Frames;

// Routines and delayed calls are started on a Waiter, frames are run, and its counters show how
// far each got. A routine runs at once up to its first wait and is then resumed from the frame
// loop; a delayed call looks its method up by name among those registered in Reflect. The tests
// move between scaled and real time, a stopped clock, inactive objects and removed ones. Times are
// chosen against a frame of 1/60 s, so waits can be counted in whole frames.
class Waiter : public eng::Behaviour {
  ENG_CLASS(Waiter)
  int steps = 0;       // how far the routine got
  int pings = 0;       // calls of Ping by name
  uint64_t pingFrame = 0;
  bool flag = false;

  // The wait is taken by value so that it lives in the coroutine's own frame. A reference to the
  // caller's temporary would dangle once the routine had suspended.
  eng::Routine WaitThen(eng::WaitAwaiter wait) {
    co_await std::move(wait);
    ++steps;
  }
  // Never returns, so it ends only when something stops it. The first step is counted before the
  // first wait.
  eng::Routine EveryFrame() {
    for (;;) {
      ++steps;
      co_await eng::WaitFrame();
    }
  }
  void Ping() {
    ++pings;
    pingFrame = clock().frame;
  }
  // Registered like Ping but needs an argument, which a delayed call has no way to supply.
  void Takes(int) {}
  static void Reflect(eng::ClassBuilder<Waiter>& c) {
    c.Method("Ping", &Waiter::Ping);
    c.Method("Takes", &Waiter::Takes);
  }
};

class Counter : public eng::Behaviour {
  ENG_CLASS(Counter)
  int steps = 0;
  void OnFixedStep() override { ++steps; }
};

class RoutineTest : public ::testing::Test {
 protected:
  Waiter* Make() { return world.Create("W")->Add<Waiter>(); }
  testing_support::LogCapture log;
  eng::World world;
};

struct WaitRow {
  const char* name;
  float scale;
  // Makes a new wait when the row runs, because WaitThen moves from the one it is given.
  std::function<eng::WaitAwaiter()> wait;
  int framesBefore;  // frames that pass without the routine finishing
};

TEST_F(RoutineTest, WaitsAgainstTheRightClock) {
  // One second is 60 frames, so 59 pass without a result and the 60th finishes the wait; at half
  // speed it takes 120. The real wait ignores the scale and needs 60 frames even at 0.
  const WaitRow rows[] = {
      {"frame", 1, [] { return eng::WaitFrame(); }, 0},
      {"frame at scale 0", 0, [] { return eng::WaitFrame(); }, 0},
      {"zero seconds waits a frame", 1, [] { return eng::WaitSeconds(0); }, 0},
      {"scaled second", 1, [] { return eng::WaitSeconds(1); }, 59},
      {"scaled second at half speed", 0.5f, [] { return eng::WaitSeconds(1); }, 119},
      {"real second at scale 0", 0, [] { return eng::WaitRealSeconds(1); }, 59},
  };
  for (const WaitRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A world for each row keeps the time and scale of one row out of the next.
    eng::World w;
    w.clock.SetScale(row.scale);
    auto* b = w.Create("W")->Add<Waiter>();
    Frame(w);
    b->StartRoutine(b->WaitThen(row.wait()));
    EXPECT_EQ(b->steps, 0) << "a routine never finishes in the frame that made its wait";
    Frames(w, row.framesBefore);
    EXPECT_EQ(b->steps, 0);
    Frame(w);
    EXPECT_EQ(b->steps, 1);
  }
}

TEST_F(RoutineTest, ScaledWaitsAndCallsStandStillAtScaleZero) {
  Waiter* b = Make();
  Frame(world);
  world.clock.SetScale(0);
  b->StartRoutine(b->WaitThen(eng::WaitSeconds(0.1f)));
  b->CallLater("Ping", 0.1f);
  // Ten seconds of real time, a hundred times the delay.
  Frames(world, 600);
  EXPECT_EQ(b->steps, 0);
  EXPECT_EQ(b->pings, 0);
  EXPECT_TRUE(b->IsCallPending("Ping"));
  world.clock.SetScale(1);
  // 0.1 s is 6 frames; the seventh leaves room for rounding.
  Frames(world, 7);
  EXPECT_EQ(b->steps, 1);
  EXPECT_EQ(b->pings, 1);
  // Without a name this asks about calls of any method.
  EXPECT_FALSE(b->IsCallPending());
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
  Waiter* b = Make();
  b->StartRoutine(b->WaitThen(eng::WaitUntil([b] { return b->flag; })));
  Frames(world, 5);
  EXPECT_EQ(b->steps, 0);
  b->flag = true;
  Frame(world);
  EXPECT_EQ(b->steps, 1);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectAndRefuseInactiveOnes) {
  Waiter* b = Make();
  b->StartRoutine(b->EveryFrame());
  EXPECT_EQ(b->steps, 1) << "a routine runs at once up to its first wait";
  Frames(world, 3);
  EXPECT_EQ(b->steps, 4);

  b->SetEnabled(false);
  Frame(world);
  EXPECT_EQ(b->steps, 5) << "disabling the behaviour alone does not stop its routines";
  b->SetEnabled(true);

  // The count stays at 5 through the inactive frames and also after reactivation, so the routine
  // was ended and not just held.
  b->object().SetActive(false);
  Frames(world, 3);
  b->object().SetActive(true);
  Frames(world, 3);
  EXPECT_EQ(b->steps, 5) << "deactivation ended the routine for good";

  b->object().SetActive(false);
  // Refusal gives the id 0, and the body does not run even to its first wait.
  EXPECT_EQ(b->StartRoutine(b->EveryFrame()), 0u);
  EXPECT_TRUE(log.Has("W: Waiter: a routine cannot start on an inactive object"));
  EXPECT_EQ(b->steps, 5);
}

TEST_F(RoutineTest, StopRoutineFromInsideItselfIsSafe) {
  Waiter* b = Make();
  struct Self {
    static eng::Routine Run(Waiter* w, eng::RoutineId* id) {
      for (;;) {
        // The routine stops itself while its own code is still running. It carries on to the wait
        // below and is not resumed from there, so the count stays at 3.
        if (++w->steps == 3) w->StopRoutine(*id);
        co_await eng::WaitFrame();
      }
    }
  };
  eng::RoutineId id = 0;
  // The id is passed by address because the first step runs before StartRoutine has returned. By
  // the third step, two frames later, it holds the real value. It must outlive the routine.
  id = b->StartRoutine(Self::Run(b, &id));
  Frames(world, 10);
  EXPECT_EQ(b->steps, 3);
}

TEST_F(RoutineTest, CallsSurviveDeactivationAndEndWithRemoval) {
  Waiter* b = Make();
  Frame(world);
  // 0.05 s is 3 frames, so four frames are enough for the call to fire.
  b->CallLater("Ping", 0.05f);
  b->object().SetActive(false);
  Frames(world, 4);
  EXPECT_EQ(b->pings, 1) << "a pending call fires on an inactive object";

  b->CallLater("Ping", 0.05f);
  // The object goes at the end of the next frame, while the call is still about two frames from
  // being due.
  world.Remove(b->object());
  Frame(world);
  Frames(world, 10);  // nothing may reach the freed behaviour
  SUCCEED();
}

TEST_F(RoutineTest, ZeroDelayRunsNextFrameAndRepeatsKeepTheirInterval) {
  Waiter* b = Make();
  Frame(world);
  uint64_t now = world.clock.frame;
  b->CallLater("Ping", 0);
  EXPECT_EQ(b->pings, 0);
  Frame(world);
  EXPECT_EQ(b->pings, 1);
  EXPECT_EQ(b->pingFrame, now + 1);

  // The first call comes after 0.5 s and the rest every 0.25 s. With the earlier ping that makes 2
  // after 30 frames, and the next 60 add four.
  b->CallRepeating("Ping", 0.5f, 0.25f);
  Frames(world, 30);  // 0.5 s
  EXPECT_EQ(b->pings, 2);
  Frames(world, 60);  // 1.0 s more: four intervals
  EXPECT_EQ(b->pings, 6);
  b->CancelCalls("Ping");
  Frames(world, 60);
  EXPECT_EQ(b->pings, 6);
}

TEST_F(RoutineTest, UnknownOrUnfitNamesAreLoggedNotQueued) {
  Waiter* b = Make();
  b->CallLater("Nope", 0);
  b->CallLater("Takes", 0);
  EXPECT_FALSE(b->IsCallPending());
  EXPECT_TRUE(log.Has("W: Waiter has no method \"Nope\" to call"));
  EXPECT_TRUE(log.Has("Waiter.Takes needs an argument"));
  EXPECT_FALSE(b->Call("Nope"));
  EXPECT_FALSE(b->Call("Takes", std::string("x")));
  EXPECT_TRUE(b->Call("Takes", 3));
}

TEST_F(RoutineTest, ClockCapsLongFramesAndLimitsFixedSteps) {
  auto* c = world.Create("C")->Add<Counter>();
  int physics = 0;
  world.physicsStep = [&physics](float) { ++physics; };
  // The frame's delta is cut to 1/3 s while real time keeps the full 5 s. Even at the 0.02 s step
  // used further down, 1/3 s would ask for 16 fixed steps, so the limit of 8 applies.
  Frame(world, 5.0);  // a long stall
  EXPECT_FLOAT_EQ(world.clock.unscaledDelta, 1.0f / 3.0f);
  EXPECT_DOUBLE_EQ(world.clock.realTime, 5.0);
  EXPECT_EQ(c->steps, 8) << "at most 8 fixed steps in a frame";
  EXPECT_EQ(physics, 8);

  // A step of zero could never use up a frame's time, so it is raised to 1e-7. A frame of 1/60 s
  // would then need over 160,000 steps, and the limit holds it to 8 more.
  world.clock.SetFixedStep(0);
  EXPECT_FLOAT_EQ(world.clock.fixedStep, 1e-7f);
  Frame(world);
  EXPECT_EQ(c->steps, 16);

  world.clock.SetFixedStep(0.02f);
  world.clock.SetScale(0);
  Frames(world, 10);
  EXPECT_EQ(c->steps, 16) << "no fixed steps at scale 0";
  EXPECT_EQ(world.clock.smoothDelta, 0.0f);
}

}  // namespace
