#pragma once

// Checks of the bodies, aims and particles of a level scene, run by the soak and
// the data tests after steps of the physics.

#include "engine/core/vector.h"

#include <string>

namespace vo {
class LevelScene;
}

namespace vo_test {

bool Finite(vo::vector3 const& v);

// What of the scene is not a finite number: "a fluid particle", "the aim
// of a slob" (its angle or its vector) or "a body of <type>" (a point or a
// particle's velocity); empty when everything is.
std::string NonFiniteIn(vo::LevelScene& scene);

}  // namespace vo_test
