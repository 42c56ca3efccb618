// Vibration on a shot and on a hit, each as the player's setting allows (on when never set). Where no
// controller can vibrate the request is only recorded.
#pragma once

namespace eng {
class App;
}

namespace game::haptics {

constexpr const char* kShotKey = "hapticshot";
constexpr const char* kHitKey = "haptichit";
constexpr float kShotStrength = 0.35f, kShotSeconds = 0.08f;
constexpr float kHitStrength = 0.8f, kHitSeconds = 0.2f;

void Shot(eng::App& app);
void Hit(eng::App& app);

}  // namespace game::haptics
