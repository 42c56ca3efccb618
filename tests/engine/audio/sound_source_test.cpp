// SoundSource on the null output: what plays when, one-shots over the clip, the fields and the lifecycle.
#include <gtest/gtest.h>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "tests/common/support.h"
#include "tests/engine/audio/sound_files.h"

namespace {

using testing_support::SilentClip;

// Each test drives sound sources in a world tied to a null audio service, then reads back what
// that service recorded. A play that succeeds adds a record, reached through plays(), and starts a
// voice that lasts until its clip runs out, unless it loops or is stopped. Frames moves the clock
// and the service together, so a check can sit on either side of a clip's end. The world borrows
// the service by raw pointer, so the service has to stay alive while sources can still stop
// voices.
class SoundSourceTest : public ::testing::Test {
 protected:
  SoundSourceTest() : audio(eng::Audio::Open({.null = true})) {
    // The lengths are in seconds and differ so that voices can be told apart by when they end: at
    // 60 frames a second, "cheer" lasts 30 frames, "music" 60 and "shot" 12.
    audio->AddClip("cheer", SilentClip("cheer", 0.5));
    audio->AddClip("music", SilentClip("music", 1));
    audio->AddClip("shot", SilentClip("shot", 0.2));
    world.audio = audio.get();
  }
  // The application's frame order, with the service updated right after the clock.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      world.BeginFrame(1.0 / 60.0);
      // The update reads the clock that BeginFrame has just advanced, so voices age by the current
      // frame's time.
      audio->Update(world.clock);
      world.FixedStage();
      world.FrameStage();
      world.FrameEndStage();
      world.RemovalStage();
      world.GuiStage();
    }
  }
  // The component joins a live object before its clip is named, and nothing plays until the test
  // calls Play. The object's name shows up in play records and log lines, so tests with several
  // sources give each its own.
  eng::SoundSource* Source(const std::string& clip, const std::string& name = "Crowd") {
    auto* s = world.Create(name)->Add<eng::SoundSource>();
    s->clip.name = clip;
    return s;
  }
  const std::vector<eng::PlayRecord>& plays() const { return audio->plays(); }

  testing_support::LogCapture log;
  std::unique_ptr<eng::Audio> audio;  // outlives the world, whose sources stop their voices as they go
  eng::World world;
};

TEST_F(SoundSourceTest, PlayRecordsTheClipWithTheSourceFields) {
  // Three frames move the clock off its starting point, so the check of the recorded time compares
  // against a time that has really advanced.
  Frames(3);
  auto* s = Source("cheer");
  s->volume = 0.6f;
  s->pitch = 0.97f;
  s->Play();
  // Stops the test here if nothing was recorded, since the lines below index the first record.
  ASSERT_EQ(plays().size(), 1u);
  EXPECT_EQ(plays()[0].clip, "cheer");
  EXPECT_FLOAT_EQ(plays()[0].volume, 0.6f);
  EXPECT_FLOAT_EQ(plays()[0].pitch, 0.97f);
  EXPECT_FALSE(plays()[0].loop);
  EXPECT_FALSE(plays()[0].oneShot);
  EXPECT_EQ(plays()[0].object, "Crowd");
  EXPECT_DOUBLE_EQ(plays()[0].time, world.clock.unscaledTime);
  EXPECT_TRUE(s->isPlaying());

  s->Play();
  EXPECT_EQ(plays().size(), 2u) << "playing again restarts";
  EXPECT_EQ(audio->voiceCount(), 1) << "and replaces the previous voice";
}

TEST_F(SoundSourceTest, AClipPlaysItsLengthWhileALoopGoesOn) {
  auto* once = Source("cheer", "Once");
  auto* looped = Source("cheer", "Loop");
  looped->loop = true;
  once->Play();
  looped->Play();
  Frames(25);  // 0.42 s of the 0.5 s clip
  EXPECT_TRUE(once->isPlaying());
  // 35 frames in all are about 0.58 s, past the clip's 0.5 s.
  Frames(10);
  EXPECT_FALSE(once->isPlaying());
  // By now 155 frames, about 2.6 s, have gone by, so the loop has passed its clip's end five
  // times.
  Frames(120);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_TRUE(plays()[1].loop);
}

TEST_F(SoundSourceTest, PlayOnceOverlapsTheClipAndStopEndsBoth) {
  auto* s = Source("music");
  s->loop = true;
  s->volume = 0.8f;
  s->Play();
  s->PlayOnce("shot", 0.5f);
  // This form gives no volume scale. The looped clip and the two one-shots make three voices.
  s->PlayOnce(eng::SoundName{"cheer"});
  EXPECT_TRUE(s->isPlaying()) << "the clip goes on under the one-shots";
  EXPECT_EQ(audio->voiceCount(), 3);
  ASSERT_EQ(plays().size(), 3u);
  EXPECT_EQ(plays()[1].clip, "shot");
  EXPECT_TRUE(plays()[1].oneShot);
  EXPECT_FALSE(plays()[1].loop) << "one-shots never loop";
  EXPECT_FLOAT_EQ(plays()[1].volume, 0.4f) << "scaled by the source's volume";

  // 15 frames are 0.25 s: longer than the 0.2 s shot, shorter than the 0.5 s cheer. The cheer and
  // the looped music remain, which leaves Stop a one-shot to end as well as the clip.
  Frames(15);
  EXPECT_EQ(audio->voiceCount(), 2) << "the 0.2 s shot ended by itself";
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(SoundSourceTest, FieldChangesReachThePlayingVoices) {
  auto* s = Source("music");
  s->Play();
  // The scale of 0.5 stays with this voice, so a later source volume of 0.4 gives it 0.4 * 0.5 =
  // 0.2.
  eng::VoiceId once = s->PlayOnce("cheer", 0.5f);
  // voice() gives the clip's voice even though the one-shot started after it.
  eng::VoiceId main = s->voice();
  s->SetVolume(0.4f);
  s->SetPitch(1.5f);
  EXPECT_FLOAT_EQ(audio->Voice(main)->volume, 0.4f) << "setters apply at once";
  EXPECT_FLOAT_EQ(audio->Voice(main)->pitch, 1.5f);
  EXPECT_FLOAT_EQ(audio->Voice(once)->volume, 0.2f) << "the one-shot keeps its scale";
  EXPECT_FLOAT_EQ(audio->Voice(once)->pitch, 1.5f);

  s->volume = 0.9f;
  s->pitch = 0.5f;
  // One frame is enough to carry the fields over, and is far shorter than the 1 s clip, so the
  // voice still exists when it is looked up.
  Frames(1);
  EXPECT_FLOAT_EQ(audio->Voice(main)->volume, 0.9f) << "fields written directly apply at the next update";
  EXPECT_FLOAT_EQ(audio->Voice(main)->pitch, 0.5f);
}

TEST_F(SoundSourceTest, MutePlaysAtVolumeZero) {
  auto* s = Source("music");
  s->volume = 0.7f;
  s->mute = true;
  s->Play();
  ASSERT_EQ(plays().size(), 1u) << "a muted source still plays, silently";
  EXPECT_FLOAT_EQ(plays()[0].volume, 0);
  EXPECT_TRUE(s->isPlaying());
  // Muting leaves the volume field alone, so unmuting brings the playing voice straight back to
  // 0.7.
  s->SetMute(false);
  EXPECT_FLOAT_EQ(audio->Voice(s->voice())->volume, 0.7f);
}

TEST_F(SoundSourceTest, PlayOnEnableFollowsActivity) {
  auto detached = world.NewDetached("Fanfare");
  // Switched off before it joins the world, so that adding the roots does not enable the source.
  detached->SetActive(false);
  auto* s = detached->Add<eng::SoundSource>();
  s->clip.name = "music";
  s->playOnEnable = true;
  eng::ObjectList roots;
  // Only ownership moves into the list. The object itself stays where it is, so s can still be
  // used below.
  roots.push_back(std::move(detached));
  world.AddRoots(std::move(roots));
  EXPECT_TRUE(plays().empty()) << "an inactive object does not play";

  s->object().SetActive(true);
  EXPECT_EQ(plays().size(), 1u) << "plays as it is created, before any frame";
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying()) << "disabling stops it";
  EXPECT_EQ(audio->voiceCount(), 0);
  s->SetEnabled(true);
  EXPECT_EQ(plays().size(), 2u) << "and enabling plays it again";
}

TEST_F(SoundSourceTest, RemovalStopsEveryVoiceOfTheSource) {
  auto* s = Source("music");
  s->loop = true;
  s->Play();
  s->PlayOnce("cheer");
  // Removal is carried out in the frame's removal stage, hence the single frame before the check.
  // The music loops and the cheer lasts 30 frames, so neither could have ended by itself.
  world.Remove(s->object());
  Frames(1);
  EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(SoundSourceTest, PauseHoldsTheSourceUntilResume) {
  auto* s = Source("cheer");
  s->Play();
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  // One second, twice the clip's length.
  Frames(60);
  EXPECT_TRUE(s->isPaused()) << "a paused clip does not run out";
  s->Resume();
  EXPECT_TRUE(s->isPlaying());
  // The clip was paused at its very start, so all of its 0.5 s is still to come; 35 frames are
  // about 0.58 s.
  Frames(35);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
}

TEST_F(SoundSourceTest, TheGamePauseHoldsSourcesButNotThoseThatIgnoreIt) {
  auto* game = Source("cheer", "Game");
  auto* menu = Source("cheer", "Menu");
  menu->ignorePause = true;
  game->Play();
  menu->Play();
  audio->SetPaused(true);
  // 40 frames are about 0.67 s, enough for the menu's clip to finish while the game's clip does
  // not advance.
  Frames(40);
  EXPECT_TRUE(game->isPlaying()) << "held by the game's pause, still counted as playing";
  EXPECT_FALSE(menu->isPlaying());
  audio->SetPaused(false);
  Frames(40);
  EXPECT_FALSE(game->isPlaying());
}

TEST_F(SoundSourceTest, NothingPlaysWithoutAClipOrWhileInactiveAndEachIsLoggedOnce) {
  auto* a = Source("applause", "A");
  auto* b = Source("applause", "B");
  auto* empty = Source("", "Empty");
  auto* off = Source("cheer", "Off");
  off->SetEnabled(false);
  // Two rounds of three calls make six attempts at the missing name, from two sources and through
  // both methods. One log line for all six shows that the report is kept per clip name, not per
  // source or call.
  for (int i = 0; i < 2; ++i) {
    a->Play();
    b->Play();
    a->PlayOnce("applause");
    empty->Play();
    off->Play();
  }
  EXPECT_TRUE(plays().empty());
  EXPECT_FALSE(a->isPlaying());
  auto count = [this](const std::string& part) {
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  EXPECT_EQ(count("no sound named 'applause'"), 1);
  EXPECT_EQ(count("Empty: SoundSource has no clip"), 1);
  EXPECT_EQ(count("Off: SoundSource.Play on an inactive or disabled source"), 1);
}

TEST_F(SoundSourceTest, WithoutAnAudioServiceASourceIsSilent) {
  auto* s = Source("cheer");
  // The service still exists and only the world's pointer to it is cleared, so plays() can show
  // afterwards that nothing reached it.
  world.audio = nullptr;
  s->Play();
  s->PlayOnce("shot");
  s->SetVolume(0.5f);
  EXPECT_FALSE(s->isPlaying());
  s->Stop();
  world.audio = audio.get();
  EXPECT_TRUE(plays().empty());
}

TEST_F(SoundSourceTest, MethodsByNameAndClonesKeepTheFields) {
  auto* s = Source("music");
  s->volume = 0.25f;
  s->pitch = 1.1f;
  s->loop = true;
  EXPECT_TRUE(s->Call("Play"));
  EXPECT_TRUE(s->isPlaying());
  // Call returns true when the method was found and could take the argument given.
  EXPECT_TRUE(s->Call("PlayOnce", std::string("shot")));
  EXPECT_EQ(plays().back().clip, "shot");
  EXPECT_TRUE(s->Call("Stop"));
  EXPECT_FALSE(s->isPlaying());

  auto* copy = world.Clone(s->object())->Get<eng::SoundSource>();
  ASSERT_NE(copy, nullptr);
  // The original was stopped before it was cloned, so only the copy can have made the newest
  // record and voice.
  copy->Play();
  EXPECT_EQ(plays().back().clip, "music");
  EXPECT_FLOAT_EQ(plays().back().volume, 0.25f);
  EXPECT_FLOAT_EQ(plays().back().pitch, 1.1f);
  EXPECT_TRUE(plays().back().loop);
  EXPECT_FALSE(s->isPlaying()) << "the copy has voices of its own";
}

}  // namespace
