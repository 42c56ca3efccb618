// The cross-promotion widget: the icon of one of the publisher's other apps, downloaded once and cached
// in the data folder; a tap opens the app's store page. With rotation on it keeps the next app's icon
// ready on its first child and slides the pair sideways every few seconds, on real time.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/reflection.h"
#include "engine/core/result.h"
#include "engine/core/routine.h"
#include "engine/platform/app.h"
#include "engine/platform/http.h"
#include "engine/render/assets.h"
#include "engine/render/texture_decoder.h"

namespace game {

// The package id an icon address names: the last path segment without its extension (the whole last
// segment when it has none). Only http and https addresses whose id is a package name count; anything
// else (paths that climb, escapes, empty, too long, non-ASCII) gives nothing.
std::optional<std::string> IconPackageId(std::string_view address);

// The store page of a package for this platform: the store app's address on Android, the store's web
// address elsewhere (a desktop or a browser has no handler for the app's scheme). Empty for a text that
// is not a package id, so no link is ever built from unchecked text.
std::string StoreLink(eng::PlatformKind platform, std::string_view package);

class PromoIcon : public eng::Behaviour {
  ENG_CLASS_NAMED(PromoIcon, "MiniADdIcon_script")
 public:
  static constexpr int kMaxPicks = 13;
  static constexpr int kMaxIconSide = 1024;     // pixels
  static constexpr float kCloseSeconds = 11;    // game time hidden after the close button
  static constexpr float kFirstPickSeconds = 2;
  static constexpr float kFirstSwitchSeconds = 4;
  static constexpr float kMaxRetrySeconds = 60;

  // --- Designer fields ---
  bool switchAdIcon = false;  // rotation on
  eng::MeshName quadmesh;     // for a widget drawn through a mesh
  float speed = 200;          // reference pixels per second of real time

  // --- Set by code ---
  std::string tempAdPackage;        // the app shown
  std::string switchTempAdPackage;  // the next app, kept ready on the first child
  bool isNicon = false;             // the next app's icon is ready
  bool checkTransition = false;     // the pair slides

  // --- Bound operations ---
  void OnMiniaddicon();
  void OnCrossbtn();
  void OnThisObject();

  const std::string& storeLink() const { return miniicon_url_; }  // what a tap opens; empty before an icon
  int picksInARow() const { return recursivecalls_; }             // of the app shown, for the next one

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnImmediateGui() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kOnThisObject = "OnthisObject";
  static void Reflect(eng::ClassBuilder<PromoIcon>& c);

 private:
  std::vector<std::string> Addresses() const;  // the promoted addresses that name a package
  static std::string Pick(const std::vector<std::string>& list);  // one at random, empty for none
  void Deactivate();
  float SwitchInterval() const;
  void NextPick();
  void SwitchDecision();
  void SlideStep();
  void Rearrange();
  void Show(const std::shared_ptr<const eng::Texture>& texture);
  eng::Routine Timer(float seconds, void (PromoIcon::*then)());
  eng::Routine FirstIconLoader();
  eng::Routine NextIconLoader();
  // One icon on its way: the cached file, else the download, decoded off the main thread. A cached file
  // that does not decode is deleted and fetched again; a download is cached only once it decodes.
  struct IconLoad {
    std::string package;
    std::string address;
    std::shared_ptr<const eng::HttpRequest> answer;
    std::shared_ptr<const eng::DecodeJob> decoding;
    bool fromCache = false;
    std::shared_ptr<const eng::Texture> icon;  // once over, on success
    std::string error;                         // once over, on failure
  };
  void StartIconLoad(IconLoad& load);
  bool AdvanceIconLoad(IconLoad& load);  // true once over
  std::shared_ptr<const eng::HttpRequest> Request(const std::string& address);
  void SetPosition(glm::vec3 p);

  std::vector<std::shared_ptr<const eng::HttpRequest>> requests_;  // stopped when the widget goes
  bool iconShown_ = false;   // a tap opens a page only once an icon is on screen
  int failedFetches_ = 0;    // in a row, for the next icon's back-off
  bool skipsLogged_ = false;
  std::string url_;
  std::string miniicon_url_;
  std::string switchurl_;
  std::shared_ptr<const eng::Sprite> tempaddsprite_;
  std::shared_ptr<const eng::Sprite> switchtempaddsprite_;
  bool checkurl_ = false;
  std::string tempurl_;
  bool checkshowadd_ = false;
  bool isTransicon_ = false;
  eng::Ref<eng::SceneObject> child_;
  float journeyLength_ = 0;
  double startTime_ = 0;
  glm::vec3 startMarker_{0};
  glm::vec3 endMarker_{0};
  int recursivecalls_ = 0;
};

}  // namespace game
