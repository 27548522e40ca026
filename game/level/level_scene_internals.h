#pragma once

// What the tests change of a LevelScene beyond what the game may: its copies
// of "weapons.info" and "items.info", replaced in place by changed trees. The
// game never includes this header.
//
//     vo::LevelSceneInternals(scene).weapons() = changed_weapons;

#include "game/level/level_scene.h"

namespace vo {

class LevelSceneInternals {
public:
    explicit LevelSceneInternals(LevelScene& scene) : scene_(scene) {}

    ptree& weapons() const { return scene_.weapons_; }
    ptree& items() const { return scene_.items_; }

private:
    LevelScene& scene_;
};

}  // namespace vo
