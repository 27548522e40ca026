#pragma once

// What the game reads of "weapons.info" when a weapon is thrown, when its
// grenade explodes and when its clusters are released. The throw, the
// explosion, the cluster launch and the computer player read through these
// readers, and the load rules run the very same reads with findings, so
// that what the rules accept is what the game plays.

#include "game/level/data_findings.h"

#include <string>

namespace vo {

// The fastest launch the game makes: a weapon's speed at full charge, its
// fixed speed and a released cluster's speeds are used up to this (five
// level diameters a second: the level's disc has a radius of 100). Bodies
// much faster than this cross the level in one step, and their contacts
// overflow the physics.
constexpr float kMaxThrowSpeed = 1000.0f;
// The strongest push of an explosion: seventy times the shipped strongest.
// Pushes a few orders above it fling bodies through each other at speeds the
// physics cannot integrate.
constexpr float kMaxBlastForce = 100000.0f;
// Largest number of clusters one grenade releases.
constexpr int kMaxClusters = 64;
// The fastest a released cluster leaves, whatever its share and however
// fast what releases it moves (a body pushed by a blast, clusters of
// clusters): the launch keeps its direction and cuts a faster speed to this.
// Measured with each weapon's body sent off at a speed in 16 directions
// from above a slob, 3 places on each of 6 levels, the bodies lost beyond
// the level taken out as the match does: everything stays finite up to 3e6
// units a second; from 1e7 on, a mine that crosses a slob within one step
// leaves the slob not finite (1 throw in 851, the same one at 1e7, 1e8, 1e9,
// 1e10 and 1e19). From 1.8e19 on the speed's square leaves the float range,
// and the cluster's power and velocity are not finite at once.
constexpr float kMaxClusterSpeed = 1e6f;
// Largest share of the releasing velocity a cluster keeps, either way; the
// launch cuts whatever would leave faster than kMaxClusterSpeed.
constexpr float kMaxDirectionalRelative = 1e16f;

// The keys of a weapon description that a throw reads, in the order it
// reads them. The speed keys always; a clustersOnly weapon reads nothing
// more (its cluster description is launched), any other its body, its
// triggers and its explosion type.
struct WeaponThrowDesc {
    float fixed_velocity = -1.0f;  // > 0: the launch speed, whatever the charge
    float max_velocity = 0.0f;     // the speed at full charge, read only without a fixed speed
    bool clusters_only = false;
    std::string body;
    bool timed = false;
    bool ground_triggered = false;
    bool slob_triggered = false;
    std::string explosion_type = "normal";

    // The launch speed at a charge fraction.
    float speed(float power) const { return fixed_velocity > 0.0f ? fixed_velocity : max_velocity * power; }
};

// The weapon description under reader (the prefix names the weapon, as
// "grenade."). For the game a required key that is missing or does not
// read throws the tree library's error.
WeaponThrowDesc ReadWeaponThrow(DescReader const& weapon);

// "maxVelocity", read without a default, at most kMaxThrowSpeed. missing
// says, for the rules, why it is needed.
float ReadMaxVelocity(DescReader const& weapon, std::string const& missing = "missing");

// An explosion type, a child of "explosionTypes" (every key optional; a
// type that is not there is an empty tree and gives every default, see
// explosion_type_defaults.h).
struct ExplosionDesc {
    float radius = 0.0f;
    float damage = 0.0f;
    float force = 0.0f;  // within -kMaxBlastForce .. kMaxBlastForce
    double peak_delay = 0.0;
    std::string sound_file;    // empty: no sound
    float sound_volume = 0.0f;  // 0 .. 100
};
ExplosionDesc ReadExplosionType(DescReader const& type);

// A cluster description, the "cluster" child of a weapon.
struct ClusterRelease {
    std::string type;  // the weapon of the clusters
    int num = 0;       // at most kMaxClusters; 0 or less releases none
    // The share of the releasing velocity, within -kMaxDirectionalRelative ..
    // kMaxDirectionalRelative.
    float directional_relative = 0.0f;
    // Speeds, each within -kMaxThrowSpeed .. kMaxThrowSpeed.
    float orthogonal_vel = 0.0f;
    float min_horizontal_vel = 0.0f;
    float max_horizontal_vel = 0.0f;
    float min_vertical_vel = 0.0f;
    float max_vertical_vel = 0.0f;
    double timer = 0.0;
    bool ignore_explosions = true;
};
ClusterRelease ReadClusterRelease(DescReader const& cluster);

// The speed at full charge of a cluster weapon as its launch reads it:
// "maxVelocity" with the default 1, at most kMaxThrowSpeed.
float ReadClusterWeaponSpeed(DescReader const& weapon);

}  // namespace vo
