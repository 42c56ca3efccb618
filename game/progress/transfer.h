// The transfer code against the store: the progress keys read into a code, and a code's progress written
// back. The command line's --export-progress and --import-progress use the same two steps.
#pragma once
#include <string>

#include "engine/core/result.h"
#include "engine/platform/command_line.h"
#include "engine/platform/store.h"
#include "game/progress/transfer_code.h"

namespace game {

ProgressSet ReadProgress(const eng::Store& store);
std::string TransferCodeOf(const eng::Store& store);

// Checks the whole code first: a refused one leaves the store as it was. Flushes on success.
eng::Result<void> ImportTransferCode(eng::Store& store, std::string_view code);

// --export-progress (prints the code) and --import-progress CODE; each ends the run before any scene.
void InstallTransferOptions(eng::Setup& setup);

}  // namespace game
