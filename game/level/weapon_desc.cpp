/*
 * Reads a weapon, an explosion type or a cluster description into plain structs through a
 * DescReader. Each function reads its keys with their defaults in a fixed order. Bounded values
 * pass through at_most or within, using the limits in weapon_desc.h. Values that are kept though
 * they reach nothing or act at once, such as a radius not above 0 or a negative peak delay, get a
 * note.
 */
#include "game/level/weapon_desc.h"

#include "game/level/explosion_type_defaults.h"

namespace vo {

// Required, with 1 passed as its default. missing is the reason given when the key is absent.
float ReadMaxVelocity(DescReader const& weapon, std::string const& missing) {
    return weapon.at_most("maxVelocity", weapon.required<float>("maxVelocity", 1.0f, missing), kMaxThrowSpeed);
}

WeaponThrowDesc ReadWeaponThrow(DescReader const& weapon) {
    WeaponThrowDesc d;
    // -1 stands for no fixed speed.
    d.fixed_velocity = weapon.at_most("fixedVelocity", weapon.value<float>("fixedVelocity", -1.0f), kMaxThrowSpeed);
    // Not above 0, NaN included, means the charge sets the speed, so maxVelocity is needed. With a
    // fixed speed, maxVelocity is never read and max_velocity stays 0.
    if (!(d.fixed_velocity > 0.0f))
        d.max_velocity = ReadMaxVelocity(weapon, "missing (needed without a fixedVelocity above 0)");
    d.clusters_only = weapon.value<bool>("clustersOnly", false);
    // A clusters-only weapon stops here: body stays empty, the triggers false and the explosion
    // type "normal".
    if (d.clusters_only) return d;
    d.body = weapon.required<std::string>("body", std::string());
    d.timed = weapon.required<bool>("timed", false);
    d.ground_triggered = weapon.required<bool>("groundTriggered", false);
    d.slob_triggered = weapon.required<bool>("slobTriggered", false);
    d.explosion_type = weapon.value<std::string>("explosionType", "normal");
    return d;
}

ExplosionDesc ReadExplosionType(DescReader const& type) {
    using D = ExplosionTypeDefaults;
    ExplosionDesc d;
    d.radius = type.value<float>("radius", D::radius);
    // Only noted; a radius not above 0 is still kept as read.
    if (!(d.radius > 0.0f))
        type.note("radius", ShownValue(d.radius) + " reaches nothing: the blast pushes, hurts and carves nothing");
    d.damage = type.value<float>("damage", D::damage);
    d.force = type.within("force", type.value<float>("force", D::force), -kMaxBlastForce, kMaxBlastForce);
    float const peak_delay = type.value<float>("peakDelay", D::peak_delay);
    // A negative delay is kept as read; only the note reports it.
    if (peak_delay < 0.0f) type.note("peakDelay", ShownValue(peak_delay) + " is below 0: the peak comes at once");
    d.peak_delay = static_cast<double>(peak_delay);
    d.sound_file = type.value<std::string>("soundFile", std::string());
    d.sound_volume = type.within("soundVolume", type.value<float>("soundVolume", D::sound_volume), 0.0f, 100.0f);
    return d;
}

ClusterRelease ReadClusterRelease(DescReader const& cluster) {
    ClusterRelease d;
    d.type = cluster.value<std::string>("type", std::string());
    // Only an upper bound is applied; a count of 0 or less releases nothing.
    d.num = cluster.at_most("num", cluster.value<int>("num", 0), kMaxClusters);
    d.directional_relative = cluster.within("directionalRelative", cluster.value<float>("directionalRelative", 0.0f),
                                            -kMaxDirectionalRelative, kMaxDirectionalRelative);
    // The five speeds share one range, ±kMaxThrowSpeed, and default to 0.
    auto speed = [&cluster](const char* key) {
        return cluster.within(key, cluster.value<float>(key, 0.0f), -kMaxThrowSpeed, kMaxThrowSpeed);
    };
    d.orthogonal_vel = speed("orthogonalVel");
    d.min_horizontal_vel = speed("minHorizontalVel");
    d.max_horizontal_vel = speed("maxHorizontalVel");
    d.min_vertical_vel = speed("minVerticalVel");
    d.max_vertical_vel = speed("maxVerticalVel");
    d.timer = static_cast<double>(cluster.value<float>("timer", 0.0f));
    d.ignore_explosions = cluster.value<bool>("ignoreExplosions", true);
    return d;
}

// Unlike ReadMaxVelocity, the key is optional: when it is absent the speed is 1 instead of a
// missing-key error.
float ReadClusterWeaponSpeed(DescReader const& weapon) {
    return weapon.at_most("maxVelocity", weapon.value<float>("maxVelocity", 1.0f), kMaxThrowSpeed);
}

}  // namespace vo
