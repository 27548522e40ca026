// The level scene's cluster launch: a volley of small grenades released by an
// exploding cluster bomb or thrown at once by a clusters-only weapon.

#include "engine/core/random.h"
#include "engine/physics/physics_handler.h"
#include "engine/physics/soft_body.h"
#include "game/behaviors/game_events.h"
#include "game/behaviors/soft_body.h"
#include "game/behaviors/soft_body_entities.h"
#include "game/level/weapon_desc.h"
#include "game/level/level_scene.h"

#include <boost/property_tree/exceptions.hpp>

#include <cmath>
#include <iostream>
#include <vector>

namespace vo {

namespace {

// A value uniform in [lo, hi): one draw.
float Uniform(float lo, float hi) {
    int r = Rand();
    if (r == kRandMax) r = kRandMax - 1;
    const float range = hi - lo;
    return lo + static_cast<float>(static_cast<double>(range) * r / 32767.0);
}

float Length(const vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

void LevelScene::launch_clusters(const ClusterDesc& cluster) {
    const ClusterRelease c = ReadClusterRelease(DescReader(cluster.description, std::string(), nullptr));
    // An empty path would name the whole tree.
    if (c.type.empty()) throw boost::property_tree::ptree_bad_path("No such node", ptree::path_type(c.type));
    const float max_velocity = ReadClusterWeaponSpeed(DescReader(weapons.get_child(c.type), c.type + ".", nullptr));
    if (c.num <= 0) return;

    PhysicsHandler* physics = physics_handler();
    std::vector<SoftBodyEntity*> launched;
    for (int i = 0; i < c.num; ++i) {
        vector3 d(0.0f, 0.0f, 0.0f);
        if (c.directional_relative != 0.0f || c.orthogonal_vel != 0.0f) {
            const vector3 w(cluster.velocity.x, cluster.velocity.y, 0.0f);
            if (w.x * w.x + w.y * w.y > 0.0f) {
                const float length = Length(w);
                const vector3 across(-w.y / length, w.x / length, 0.0f);
                const float f = Uniform(-c.orthogonal_vel, c.orthogonal_vel);
                d = vector3(c.directional_relative * w.x + f * across.x, c.directional_relative * w.y + f * across.y,
                            0.0f);
            }
        }
        if (c.min_horizontal_vel != 0.0f || c.max_horizontal_vel != 0.0f || c.min_vertical_vel != 0.0f ||
            c.max_vertical_vel != 0.0f) {
            const float h = Uniform(c.min_horizontal_vel, c.max_horizontal_vel);
            const float v = Uniform(c.min_vertical_vel, c.max_vertical_vel);
            vector3 g = physics ? physics->get_gravity() : vector3(0.0f, 0.0f, 0.0f);
            g.z = 0.0f;
            const float length = Length(g);
            if (length > 0.0f) g = vector3(g.x / length, g.y / length, 0.0f);
            const vector3 up(-g.x, -g.y, 0.0f);
            const vector3 side(-g.y, g.x, 0.0f);
            d = vector3(d.x + v * up.x + h * side.x, d.y + v * up.y + h * side.y, d.z);
        }

        // A cluster weapon that cannot be thrown at any speed leaves its
        // clusters at rest rather than at an undefined one.
        const float power = max_velocity > 0.0f ? Length(d) / max_velocity : 0.0f;
        std::cout << "LAUNCHING CLUSTER WITH DIR " << d << " AND POWER " << power << std::endl;
        auto* grenade = dynamic_cast<SoftBodyEntity*>(throw_grenade(c.type, cluster.position, d, power, c.timer, nullptr));
        // A clusters-only cluster weapon makes no grenade: its own clusters
        // went out in its place, and there is nothing to set up.
        if (!grenade) continue;
        grenade->soft_body_behavior()->ignore_explosions = c.ignore_explosions;

        SoftBody* body = grenade->soft_body().get();
        if (physics && physics->ignore_list(body)) {
            for (SoftBodyEntity* sibling : launched) {
                physics->ignore_collisions(sibling->soft_body().get(), body, COLLISION_IGNORE_ALWAYS);
            }
            if (cluster.ignored_body && physics->ignore_list(cluster.ignored_body)) {
                std::cout << "SETTING IGNORE COLLISION BETWEEN " << cluster.ignored_body << " and " << body
                          << std::endl;
                physics->ignore_collisions(cluster.ignored_body, body, COLLISION_IGNORE_UNTIL_APART);
            }
        }
        launched.push_back(grenade);
        grenade->update(0.0f);
    }
}

}  // namespace vo
