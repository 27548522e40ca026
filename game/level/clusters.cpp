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

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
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

// What one cluster's velocity is made of: the releasing velocity w and its
// share, a speed f across it, and the random speeds v against gravity and h
// along it.
struct ClusterVelocityParts {
    bool directed = false;
    float share = 0.0f;
    vector3 w;
    vector3 across;
    float f = 0.0f;
    bool random = false;
    float v = 0.0f;
    float h = 0.0f;
    vector3 up;
    vector3 side;
};

// The cluster's velocity in the plane, summed in T in the order the launch
// has always summed it.
template <class T>
void SumVelocity(const ClusterVelocityParts& p, T& x, T& y) {
    x = 0;
    y = 0;
    if (p.directed) {
        x = T(p.share) * T(p.w.x) + T(p.f) * T(p.across.x);
        y = T(p.share) * T(p.w.y) + T(p.f) * T(p.across.y);
    }
    if (p.random) {
        x = x + T(p.v) * T(p.up.x) + T(p.h) * T(p.side.x);
        y = y + T(p.v) * T(p.up.y) + T(p.h) * T(p.side.y);
    }
}

// The cluster's direction d, at a speed its later uses can take (its
// square, its power and the physics step). Summed in float it is the launch
// as it always was; a share of a fast release may overflow there, or leave
// faster than those uses take. The sum in double cannot overflow, and such a
// cluster leaves in its direction at the fastest speed they take.
vector3 ClusterDirection(const ClusterVelocityParts& p, float max_velocity) {
    float x = 0.0f;
    float y = 0.0f;
    SumVelocity(p, x, y);
    const vector3 d(x, y, 0.0f);
    // At most kMaxClusterSpeed, and slow enough that the power (the speed
    // over max_velocity) stays within half the float range; a weapon
    // without a speed of its own gives power 0 anyway.
    const double fastest = max_velocity > 0.0f
                               ? std::min(static_cast<double>(kMaxClusterSpeed),
                                          0.5 * std::numeric_limits<float>::max() * static_cast<double>(max_velocity))
                               : static_cast<double>(kMaxClusterSpeed);
    if (Length(d) <= fastest) return d;
    double ex = 0.0;
    double ey = 0.0;
    SumVelocity(p, ex, ey);
    const double speed = std::sqrt(ex * ex + ey * ey);
    if (!(speed > fastest)) return d;  // a NaN release stays what it is
    const double scale = fastest / speed;
    return vector3(static_cast<float>(ex * scale), static_cast<float>(ey * scale), 0.0f);
}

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
        ClusterVelocityParts parts;
        if (c.directional_relative != 0.0f || c.orthogonal_vel != 0.0f) {
            const vector3 w(cluster.velocity.x, cluster.velocity.y, 0.0f);
            if (w.x * w.x + w.y * w.y > 0.0f) {
                const float length = Length(w);
                parts.directed = true;
                parts.share = c.directional_relative;
                parts.w = w;
                parts.across = vector3(-w.y / length, w.x / length, 0.0f);
                parts.f = Uniform(-c.orthogonal_vel, c.orthogonal_vel);
            }
        }
        if (c.min_horizontal_vel != 0.0f || c.max_horizontal_vel != 0.0f || c.min_vertical_vel != 0.0f ||
            c.max_vertical_vel != 0.0f) {
            parts.random = true;
            parts.h = Uniform(c.min_horizontal_vel, c.max_horizontal_vel);
            parts.v = Uniform(c.min_vertical_vel, c.max_vertical_vel);
            vector3 g = physics ? physics->get_gravity() : vector3(0.0f, 0.0f, 0.0f);
            g.z = 0.0f;
            const float length = Length(g);
            if (length > 0.0f) g = vector3(g.x / length, g.y / length, 0.0f);
            parts.up = vector3(-g.x, -g.y, 0.0f);
            parts.side = vector3(-g.y, g.x, 0.0f);
        }
        const vector3 d = ClusterDirection(parts, max_velocity);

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
