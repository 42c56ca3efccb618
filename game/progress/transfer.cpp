// The progress keys in and out of a transfer code.
#include "game/progress/transfer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "game/progress/keys.h"
#include "game/progress/mode.h"

namespace game {

namespace {

// Moves progress between the store and a transfer code, and offers both directions as command-line
// options. Exporting gathers the keys of both modes into a ProgressSet and encodes it; importing
// decodes first and then writes the same keys back. The option handlers only record what was
// asked, and the runInstead hook does the work once an app with a store exists.
ModeProgress ReadMode(const eng::Store& store, Mode mode) {
  const ModeKeys& k = KeysOf(mode);
  return {.levelOpen = store.GetInt(k.levelOpen, 1), .currentLevel = store.GetInt(k.currentLevel, 1),
          .weapon = store.GetInt(k.weapon, 0), .stars = store.GetString(k.stars, "")};
}

void WriteMode(eng::Store& store, Mode mode, const ModeProgress& p) {
  const ModeKeys& k = KeysOf(mode);
  // A code may carry levels up to 99, but a mode's grid ends sooner: an open level of 60 is stored
  // as 20 for the gun.
  store.SetInt(k.levelOpen, std::min(p.levelOpen, k.lastLevel));
  store.SetInt(k.currentLevel, p.currentLevel);
  store.SetInt(k.weapon, p.weapon);
  // Deleting the key makes an empty record read back as "", just like one never written.
  if (p.stars.empty())
    store.Delete(k.stars);
  else
    store.SetString(k.stars, p.stars);
}

}  // namespace

ProgressSet ReadProgress(const eng::Store& store) {
  // A stored number that is neither mode is exported as gun, because the decoder accepts only 0
  // and 1.
  return {.mode = static_cast<int>(StoredMode(store).value_or(Mode::Gun)),
          .weaponFloor = store.GetInt(keys::kPlayerselect1, 0),
          .cashin = store.GetInt(keys::kCashin, 0),
          .gun = ReadMode(store, Mode::Gun),
          .bow = ReadMode(store, Mode::Bow)};
}

std::string TransferCodeOf(const eng::Store& store) { return EncodeTransferCode(ReadProgress(store)); }

eng::Result<void> ImportTransferCode(eng::Store& store, std::string_view code) {
  std::string why;
  std::optional<ProgressSet> p = DecodeTransferCode(code, &why);
  // Returning before the first write is what leaves the store untouched by a refused code.
  if (!p) return eng::Error{why};
  StoreMode(store, p->mode);
  store.SetInt(keys::kPlayerselect1, p->weaponFloor);
  store.SetInt(keys::kCashin, p->cashin);
  WriteMode(store, Mode::Gun, p->gun);
  WriteMode(store, Mode::Bow, p->bow);
  // The flush result goes to the caller, so a failed save is not reported as a restored progress.
  return store.Flush();
}

void InstallTransferOptions(eng::Setup& setup) {
  struct Job {
    bool exportCode = false;
    std::optional<std::string> importCode;
  };
  // The closures outlive this function and share one Job, so it is held by shared_ptr.
  auto job = std::make_shared<Job>();
  setup.options.push_back({"--export-progress", false, "print the progress as a transfer code and exit",
                           [job](const std::string&) -> eng::Result<void> {
                             job->exportCode = true;
                             return {};
                           }});
  setup.options.push_back({"--import-progress", true, "CODE: restore the progress a transfer code holds and exit",
                           [job](const std::string& code) -> eng::Result<void> {
                             job->importCode = code;
                             return {};
                           }});
  // The hook installed earlier is moved into the closure before the assignment replaces it; it
  // runs first, and a status from it ends the run.
  setup.runInstead = [job, before = std::move(setup.runInstead)](eng::App& app) -> std::optional<int> {
    if (before)
      if (std::optional<int> status = before(app)) return status;
    // Import comes before export, so with both options the printed code shows the restored
    // progress. A failed import returns 1 and prints no code.
    if (job->importCode) {
      if (auto r = ImportTransferCode(app.store(), *job->importCode); !r) {
        std::fprintf(stderr, "game: --import-progress: %s\n", r.error().c_str());
        return 1;
      }
      std::fputs("progress restored\n", stdout);
    }
    if (job->exportCode) std::fprintf(stdout, "%s\n", TransferCodeOf(app.store()).c_str());
    if (job->importCode || job->exportCode) return 0;
    // With neither option given, no status is returned and the normal run goes on.
    return std::nullopt;
  };
}

}  // namespace game
