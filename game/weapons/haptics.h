// Vibration on a shot and on a hit, each as the player's setting allows (on when never set). Where no
// controller can vibrate the request is only recorded.
#pragma once

namespace eng {
class World;
}

namespace game::haptics {

constexpr float kShotStrength = 0.35f, kShotSeconds = 0.08f;
constexpr float kHitStrength = 0.8f, kHitSeconds = 0.2f;

// Nothing without an application (a bare world).
void Shot(const eng::World& world);
void Hit(const eng::World& world);

}  // namespace game::haptics
