// The Audio service on the null output: opening, the clip library, voices, the voice limit and pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "tests/common/support.h"
#include "tests/engine/audio/sound_files.h"

namespace {

using testing_support::SilentClip;

// Runs the audio service on its null output, so tests check voices and clips without a sound
// device. Each test gets a fresh service with two silent clips and a limit of four voices. For
// that service time passes when a test calls Run, which steps the clock and hands it to Update, so
// voices end at simulated moments. Tests keep the ids Play returns and ask about them with
// IsPlaying or Voice, while plays() shows what was requested. The folder tests write files to a
// temporary directory, then compare the loaded clips and the captured log lines.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = eng::Audio::Open({.null = true, .maxVoices = 4});
    audio->AddClip("half", SilentClip("half", 0.5));
    audio->AddClip("tick", SilentClip("tick", 0.1));
  }
  // Advances like the frame loop: the service sees the clock right after it moved.
  void Run(double seconds, float step = 0.05f) {
    // The small tolerance keeps a rounded sum that lands just under the target from adding a step:
    // Run(0.3) makes 6 steps of 0.05.
    for (double t = 0; t < seconds - 1e-9; t += step) {
      clock.unscaledDelta = step;
      clock.unscaledTime += step;
      audio->Update(clock);
    }
  }

  // Declared before the service, so it is destroyed after it and captures from SetUp until the
  // service is gone.
  testing_support::LogCapture log;
  eng::Clock clock;
  std::unique_ptr<eng::Audio> audio;
};

TEST_F(AudioTest, OpenNeverFailsAndFallsBackToRecording) {
  EXPECT_TRUE(audio->recordsOnly());
  EXPECT_TRUE(log.Has("audio: asked for no device, sounds are recorded only"));

  // Whatever the machine has, a default open gives a working service (on a machine without a sound
  // device it is the null output, and says so).
  testing_support::LogCapture deviceLog;
  auto any = eng::Audio::Open();
  ASSERT_NE(any, nullptr);
  if (any->recordsOnly()) {
    EXPECT_TRUE(deviceLog.Has("no sound device")) << "the fallback is logged";
  }
  any->AddClip("tick", SilentClip("tick", 0.1));
  eng::VoiceId id = any->Play("tick");
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(any->IsPlaying(id));
  // Stop takes effect at once, with no Update in between.
  any->Stop(id);
  EXPECT_FALSE(any->IsPlaying(id));
}

TEST_F(AudioTest, PlaysAreRecordedWithTheirSettings) {
  // Moves the clock off zero first, so the recorded time can be told from a default value.
  Run(1);
  eng::VoiceId id = audio->Play("half", {.volume = 0.8f, .pitch = 0.97f, .loop = true, .object = "Crowd"});
  audio->Play("tick", {.oneShot = true});
  ASSERT_NE(id, 0u);
  // Records keep the order of the calls: index 0 is "half", index 1 is "tick".
  ASSERT_EQ(audio->plays().size(), 2u);
  const eng::PlayRecord& p = audio->plays()[0];
  EXPECT_EQ(p.clip, "half");
  EXPECT_FLOAT_EQ(p.volume, 0.8f);
  EXPECT_FLOAT_EQ(p.pitch, 0.97f);
  EXPECT_TRUE(p.loop);
  EXPECT_FALSE(p.oneShot);
  EXPECT_NEAR(p.time, 1.0, 1e-6) << "the clock's unscaled time";
  EXPECT_EQ(p.object, "Crowd");
  EXPECT_TRUE(audio->plays()[1].oneShot);

  audio->ClearPlays();
  EXPECT_TRUE(audio->plays().empty());
}

TEST_F(AudioTest, VolumeAndPitchAreKeptInRange) {
  struct Case {
    float volume, pitch, wantVolume, wantPitch;
  };
  // Volume is held to 0..1 and pitch to kMinPitch..kMaxPitch. NaN volume must become 0, which a
  // plain clamp by comparisons could let through. The last case is in range and stays as given.
  for (Case c : {Case{1.5f, 0, 1, eng::Audio::kMinPitch}, Case{-1, 10, 0, eng::Audio::kMaxPitch},
                 Case{NAN, -3, 0, eng::Audio::kMinPitch}, Case{0.25f, 1.5f, 0.25f, 1.5f}}) {
    SCOPED_TRACE(c.volume);
    // The clock does not run here, so the four cases together hold all four voices the fixture
    // allows.
    audio->Play("tick", {.volume = c.volume, .pitch = c.pitch});
    EXPECT_FLOAT_EQ(audio->plays().back().volume, c.wantVolume);
    EXPECT_FLOAT_EQ(audio->plays().back().pitch, c.wantPitch);
  }
}

TEST_F(AudioTest, VoicesEndAfterTheirLengthScaledByPitchUnlessLooping) {
  eng::VoiceId normal = audio->Play("half");
  eng::VoiceId fast = audio->Play("half", {.pitch = 2});
  eng::VoiceId looped = audio->Play("half", {.loop = true});
  Run(0.3);
  EXPECT_TRUE(audio->IsPlaying(normal));
  EXPECT_FALSE(audio->IsPlaying(fast)) << "twice the rate: done after 0.25 s";
  // 0.6 s have now passed, more than the 0.5 s the clip lasts at normal pitch.
  Run(0.3);
  EXPECT_FALSE(audio->IsPlaying(normal));
  // The loop has now run 2.6 s, over five times its length.
  Run(2);
  EXPECT_TRUE(audio->IsPlaying(looped));
  EXPECT_EQ(audio->voiceCount(), 1) << "finished voices are freed";

  audio->SetLoop(looped, false);
  // At 2.6 s the loop is about 0.1 s into a pass, so about 0.4 s remain; 0.55 s covers even a
  // whole pass.
  Run(0.55);
  EXPECT_FALSE(audio->IsPlaying(looped)) << "a loop switched off ends within one more length";
}

TEST_F(AudioTest, ChangesApplyToThePlayingVoice) {
  eng::VoiceId id = audio->Play("half");
  audio->SetVolume(id, 0.3f);
  audio->SetPitch(id, 1.25f);
  // Voice gives the current state of a playing voice, including later changes, and is empty once
  // the voice has stopped.
  auto v = audio->Voice(id);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->clip, "half");
  EXPECT_FLOAT_EQ(v->volume, 0.3f);
  EXPECT_FLOAT_EQ(v->pitch, 1.25f);
  EXPECT_FLOAT_EQ(audio->plays().back().volume, 1) << "the record keeps the starting values";

  audio->Stop(id);
  EXPECT_FALSE(audio->Voice(id));
  audio->Stop(id);  // twice, and unknown ids, are harmless
  audio->SetVolume(12345, 1);
  // 0 is what Play returns when nothing plays, so it must not count as a voice.
  EXPECT_FALSE(audio->IsPlaying(0));
}

TEST_F(AudioTest, PausedVoicesHoldWhileIgnorePauseOnesGoOn) {
  eng::VoiceId held = audio->Play("half");
  eng::VoiceId menu = audio->Play("half", {.ignorePause = true});
  eng::VoiceId own = audio->Play("half");
  // A voice's own pause and the pause of the whole service are separate; this voice has both.
  audio->SetVoicePaused(own, true);
  audio->SetPaused(true);
  eng::VoiceId startedPaused = audio->Play("half");
  // Twice the clip's length, so a voice whose time still counted would be over.
  Run(1);
  EXPECT_TRUE(audio->IsPlaying(held));
  EXPECT_TRUE(audio->IsPlaying(startedPaused)) << "a voice started during the pause waits too";
  EXPECT_FALSE(audio->IsPlaying(menu));

  audio->SetPaused(false);
  // The held voice did not advance during the pause and still has its full 0.5 s to play.
  Run(0.6);
  EXPECT_FALSE(audio->IsPlaying(held));
  EXPECT_TRUE(audio->IsPlaying(own)) << "its own pause outlasts the game's";
  audio->SetVoicePaused(own, false);
  Run(0.6);
  EXPECT_FALSE(audio->IsPlaying(own));
}

TEST_F(AudioTest, TheVoiceLimitDropsTheOldestNonLoopingVoice) {
  eng::VoiceId loop = audio->Play("half", {.loop = true});
  eng::VoiceId first = audio->Play("half");
  eng::VoiceId second = audio->Play("half");
  eng::VoiceId third = audio->Play("half");
  // The loop, first, second and third fill the four places, so this call must push one out. The
  // loop is older than first but is passed over.
  eng::VoiceId fourth = audio->Play("half");
  EXPECT_EQ(audio->voiceCount(), 4);
  EXPECT_TRUE(audio->IsPlaying(loop));
  EXPECT_FALSE(audio->IsPlaying(first)) << "gave way";
  EXPECT_TRUE(audio->IsPlaying(second));
  EXPECT_TRUE(audio->IsPlaying(third) && audio->IsPlaying(fourth));

  for (eng::VoiceId id : {second, third, fourth}) audio->Stop(id);
  // The original loop still plays, so three more fill the limit with loops only.
  for (int i = 0; i < 3; ++i) audio->Play("half", {.loop = true});
  EXPECT_EQ(audio->Play("tick"), 0u) << "loops never give way";
  EXPECT_TRUE(log.Has("4 looping voices play at once; 'tick' does not play"));
}

TEST_F(AudioTest, MissingClipsLogOncePerNameAndPlayNothing) {
  EXPECT_EQ(audio->Play("cheer"), 0u);
  EXPECT_EQ(audio->Play("cheer"), 0u);
  // A null clip is refused like an unknown name: id 0 and no record.
  EXPECT_EQ(audio->Play(std::shared_ptr<const eng::SoundClip>()), 0u);
  EXPECT_TRUE(audio->plays().empty());
  // Counts the lines, since finding one would not show that the second miss stayed silent.
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("no sound named 'cheer'") != std::string::npos; }),
            1);
  audio->AddClip("cheer", SilentClip("cheer", 1));
  EXPECT_NE(audio->Play("cheer"), 0u) << "a clip added later plays";
}

TEST_F(AudioTest, LibraryFindsAndReplacesByName) {
  EXPECT_EQ(audio->FindClip("half")->length(), 0.5);
  EXPECT_EQ(audio->FindClip("nothing"), nullptr);
  // Adding under a name already in use replaces the clip.
  audio->AddClip("half", SilentClip("half", 2));
  EXPECT_EQ(audio->FindClip("half")->length(), 2);
  audio->Play(audio->FindClip("tick"));
  EXPECT_EQ(audio->plays().back().clip, "tick") << "a clip played directly is recorded by its own name";
}

TEST_F(AudioTest, LoadClipsFromAFolderByStem) {
  testing_support::TempDir dir;
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(std::filesystem::path(dir.path()) / name, std::ios::binary) << bytes;
  };
  std::string wav = testing_support::MakeWav({.data = testing_support::Pcm16({1, 2, 3})});
  write("shot.wav", wav);
  // The extension matches in any case here, while the stem keeps its capitals as the clip's name.
  write("Music.OGG", testing_support::SilentOgg(2, 8000, 512));
  write("broken.wav", "RIFF nonsense");
  write("notes.txt", "not a sound");
  write("twin.ogg", testing_support::SilentOgg(1, 8000, 128));
  write("twin.wav", wav);
  // A folder with a sound's extension must be neither loaded nor counted.
  std::filesystem::create_directory(std::filesystem::path(dir.path()) / "deeper.wav");

  auto loaded = audio->LoadClipsFrom(dir.path());
  ASSERT_TRUE(loaded) << loaded.error();
  // shot, Music and one twin; the broken file, the text file, the second twin and the folder do
  // not count.
  EXPECT_EQ(loaded.value(), 3);
  ASSERT_TRUE(audio->FindClip("shot"));
  EXPECT_EQ(audio->FindClip("shot")->frames(), 3u);
  ASSERT_TRUE(audio->FindClip("Music"));
  EXPECT_EQ(audio->FindClip("Music")->channels, 2);
  ASSERT_TRUE(audio->FindClip("twin"));
  EXPECT_EQ(audio->FindClip("twin")->rate, 8000) << "the .ogg comes first in name order";
  // The WAV twin has 3 frames, so 128 shows which file was kept.
  EXPECT_EQ(audio->FindClip("twin")->frames(), 128u);
  EXPECT_FALSE(audio->FindClip("broken"));
  EXPECT_TRUE(log.Has("broken.wav is skipped: broken: not a WAV file"));
  EXPECT_TRUE(log.Has("twin.wav: another file already gave the sound 'twin'"));

  auto missing = audio->LoadClipsFrom(dir.path() + "/absent");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("absent"), std::string::npos);
}

TEST_F(AudioTest, ManyFilesLoadAsOneByOneWithWarningsInNameOrder) {
  testing_support::TempDir dir;
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(std::filesystem::path(dir.path()) / name, std::ios::binary) << bytes;
  };
  // More files than decoding threads, good and broken ones mixed.
  for (int i = 0; i < 24; ++i) {
    // Two digits make name order equal to number order, which the warning check below relies on.
    std::string stem = fmt::format("clip{:02}", i);
    // Clips 2, 7, 12, 17 and 22 are broken; the others vary in channels and length, so a clip
    // stored under the wrong name would show.
    if (i % 5 == 2)
      write(stem + ".ogg", "OggS broken");
    else
      write(stem + ".ogg", testing_support::SilentOgg(1 + i % 2, 8000, 128 * (1 + i % 3)));
  }
  // Collides with the good clip03.ogg, which comes first by name.
  write("clip03.wav", testing_support::MakeWav({.data = testing_support::Pcm16({1, 2})}));

  // Marks where this load's log lines begin.
  const size_t before = log.lines.size();
  auto loaded = audio->LoadClipsFrom(dir.path());
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded.value(), 24 - 5);
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(i);
    auto clip = audio->FindClip(fmt::format("clip{:02}", i));
    if (i % 5 == 2) {
      EXPECT_FALSE(clip);
      continue;
    }
    ASSERT_TRUE(clip);
    // For example, clip 4 has 128 * 2 = 256 frames and one channel.
    EXPECT_EQ(clip->frames(), static_cast<size_t>(128 * (1 + i % 3))) << "each clip holds its own file";
    EXPECT_EQ(clip->channels, 1 + i % 2);
  }
  std::vector<std::string> warnings;
  for (size_t i = before; i < log.lines.size(); ++i)
    if (log.lines[i].find("audio:") != std::string::npos) warnings.push_back(log.lines[i]);
  // Five broken files and one duplicate; the duplicate's warning must appear in its place by name,
  // between clips 02 and 07.
  ASSERT_EQ(warnings.size(), 6u);
  const char* order[] = {"clip02.ogg", "clip03.wav: another file", "clip07.ogg", "clip12.ogg", "clip17.ogg",
                         "clip22.ogg"};
  for (size_t i = 0; i < warnings.size(); ++i) EXPECT_NE(warnings[i].find(order[i]), std::string::npos) << warnings[i];
}

}  // namespace
