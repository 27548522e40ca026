/*
 * Scans a level scene for non-finite numbers and returns a name for the first offending object, or
 * an empty string when everything is finite. A fluid entity is checked on its particle positions
 * and velocities and then passed over. Any other entity has its aim's angle and vector checked,
 * then its soft body's point coordinates and particle velocities.
 */
#include "support/game/scene_checks.h"

#include "engine/physics/soft_body.h"
#include "game/behaviors/aim.h"
#include "game/behaviors/fluid_behavior.h"
#include "game/level/fluid.h"
#include "game/level/level_scene.h"
#include "game/match/match_entities.h"

#include <cmath>

namespace vo_test {

// NaN and both infinities fail.
bool Finite(vo::vector3 const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string NonFiniteIn(vo::LevelScene& scene) {
    for (unsigned i = 0; i < scene.num_entities(); ++i) {
        vo::Entity* entity = scene.entity(i);
        if (auto* fluid = dynamic_cast<vo::FluidEntity*>(entity)) {
            vo::Fluid const& particles = fluid->fluid_behavior()->fluid();
            for (unsigned p = 0; p < particles.num_particles(); ++p)
                if (!Finite(particles.position(p)) || !Finite(particles.velocity(p))) return "a fluid particle";
            continue;
        }
        if (vo::behaviors::Aim const* aim = vo::AimOf(entity))
            if (!std::isfinite(aim->angle()) || !Finite(aim->aim_vector())) return "the aim of a slob";
        vo::SoftBody* body = vo::BodyOf(entity);
        if (!body) continue;
        bool finite = true;
        // Once a value fails, the && skips further checks, but both loops still run to the end.
        for (int p = 0; p < body->num_points(); ++p) finite = finite && Finite(body->point_get_coords(p));
        for (int p = 0; p < body->num_particles(); ++p) finite = finite && Finite(body->particle_get_velocity(p));
        // Body problems carry the entity's type name, so a caller can tell which kind of object
        // went bad.
        if (!finite) return "a body of " + std::string(entity->object_type_name());
    }
    return std::string();
}

}  // namespace vo_test
