#include "game/match/match_config.h"

#include "engine/core/error.h"
#include "engine/core/info_file.h"
#include "game/behaviors/power_ups.h"
#include "game/level/data_findings.h"
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <locale>
#include <stdexcept>

namespace vo {

const char* const MatchConfig::FILE_NAME = "game_config.info";

namespace {

void WarnKept(const std::string& path, const char* why) {
    std::cout << "WARNING: couldn't reload " << path << ": " << why << "; keeping the previous values" << std::endl;
}

// A number as the lines show it (in double precision, so a float and a
// double of one value read alike).
template <class T>
std::string Shown(T value) {
    return ShownValue(static_cast<double>(value));
}
std::string Shown(bool value) { return ShownValue(value); }
// A text always reads; its default is never shown.
std::string Shown(const std::string& value) { return "'" + value + "'"; }

// The value of key (a path below node), or def when node has no such key.
// A text that does not convert completely gives def as well, and a line
// under the name shown.
template <class T>
T Read(Findings& findings, const ptree& node, const std::string& key, T def, const std::string& shown) {
    const auto child = node.get_child_optional(key);
    if (!child) return def;
    if (const boost::optional<T> value = child->template get_value_optional<T>()) return *value;
    findings.warn(shown, NotA<T>(child->data()), Shown(def));
    return def;
}

template <class T>
T Read(Findings& findings, const ptree& tree, const std::string& key, T def) {
    return Read(findings, tree, key, def, key);
}

template <class T>
void Repair(Findings& findings, const std::string& key, T& value, T used) {
    findings.warn(key, Shown(value) + " is out of range", Shown(used));
    value = used;
}

// Raises value to at least low (a NaN becomes low too).
template <class T>
void AtLeast(Findings& findings, const std::string& key, T& value, T low) {
    if (!(value >= low)) Repair(findings, key, value, low);
}

template <class T>
void AtMost(Findings& findings, const std::string& key, T& value, T high) {
    if (value > high) Repair(findings, key, value, high);
}

// Keeps value within low .. high.
template <class T>
void Within(Findings& findings, const std::string& key, T& value, T low, T high) {
    AtMost(findings, key, value, high);
    AtLeast(findings, key, value, low);
}

// Keeps value within -limit .. limit.
template <class T>
void WithinMagnitude(Findings& findings, const std::string& key, T& value, T limit) {
    Within(findings, key, value, -limit, limit);
}

// The smallest value of the settings that must stay above 0: sizes, times and
// densities that are divided by.
constexpr float kSmallestPositive = 0.01f;
constexpr double kSmallestPositiveTime = 0.01;
// The shortest turn transition: one fixed step, so the phases that wait for
// it always end.
constexpr double kOneStep = 1.0 / 60.0;
// The longest a phase, a charge, a particle or a lava emission may last: a
// minute, far beyond the shipped seconds; a time beyond it holds every turn
// that waits for it (a huge one for ever).
constexpr double kLongestTime = 60.0;
// Forces and speeds of the slobs' movement (gravity 10, walking 20, in the
// air 2, jump 12 shipped), either sign. Measured with a human first turn (an
// aim, a walk, a jump and a throw) on 12 levels, one value at a time: the
// slobs turn NaN, or the physics flings them at 1e5 units a second and more,
// from gravity 1e4, walking 5e4, in the air 2e5 and jump 1.2e4. Together they
// fail sooner: gravity 5000 with walking 2e4 turns a slob NaN, and so do
// gravity 3000, walking 1e4, air 1e5 and jump 5000 on 2 levels of 25. All
// four at these bounds at once, with the particles' forces at theirs, play
// on 25 levels, either sign.
constexpr float kMaxGravity = 2000.0f;
constexpr float kMaxWalkForce = 1.0e4f;
constexpr float kMaxAirForce = 5.0e4f;
constexpr float kMaxJumpVelocity = 5000.0f;
// The particles' pair radii (0.5 and 0.75 shipped): beyond a few units the
// pair search of a 20000-particle burst meets every particle.
constexpr float kMaxParticleRadius = 10.0f;
// The particles' pair forces (repulsion 100, its magnifier 10, attraction 5
// shipped), their push out of bodies (0.1) and their inverse mass (1). The
// speeds they give grow with force x massInv. Measured on a blast through
// lava beside two slobs, stepped 10 s: each alone keeps every particle finite
// up to 1e30 (3e38 is NaN within 31 steps), but from 1e17 (massInv) to 1e20
// (the pair forces) the speeds pass 1.8e19, whose square leaves the float
// range. Together the product counts: forces 1e12 with massInv 1e6 fling
// debris at 6e18. With all at these bounds at once the debris flies at 7e15,
// a thousandth of that, which leaves room for the denser crowds of a lava
// pool.
constexpr float kMaxParticleForce = 1.0e9f;
constexpr float kMaxSoftbodyRepulsion = 1.0e6f;
constexpr double kMaxMassInv = 1.0e6;
// Damage of a particle per second (0.5 shipped): a body's sum stays finite.
constexpr float kMaxDamagePerSecond = 1.0e6f;
// The lava's speed out of carved lava rock (3 shipped).
constexpr float kMaxLavaEmissionVelocity = 1000.0f;
// Text heights in HUD pixels (30 and 40 shipped): the glyphs are made at this
// size, and a label taller than a third of a large window cannot be meant.
constexpr float kMaxTextHeight = 300.0f;
// Degrees per second (90 shipped), either sign. Nothing wraps the aim's
// angle: a computer player's held key adds to it frame after frame, turn
// after turn, until a frame's turn is less than half a float step of the
// angle and the angle stops. Measured with the turn control's sum held
// without end: up to 3.04e32 the angle stops below 8.5e37 and the aim stays
// finite however long the key is held; from 3.05e32 the angle reaches
// 1.08e38 first (after 19 million frames), where its conversion to radians
// overflows and the aim vector, and the throw with it, become NaN; 3e38
// gets there in 22 frames.
constexpr float kMaxAimRotationSpeed = 3.0e32f;

// Whether a frame's turn at this speed leaves an aim of a full turn where
// it is (less than half a float step of 360 degrees, below 9.2e-4 degrees a
// second; 0 among them). Such an aim never reaches a computer player's
// target, and with no round limit its turn never ends.
bool AimStandsStill(float speed) {
    constexpr float kFullTurn = 360.0f;
    return static_cast<float>(kFullTurn + std::fabs(speed) * kOneStep) == kFullTurn;
}
// World rotations a team starts with (2 shipped; negative: unlimited): the
// pick-ups add to the count, which must stay far from the int limit.
constexpr int kMaxWorldRotates = 1000;
// Camera sizes and offsets in world units (20 and 100 shipped, the level is
// 200 across): near the float limit the view box and its zoom become
// infinite, then NaN.
constexpr float kMaxCameraSize = 10000.0f;
// The pan's gain (speed 1, offsetFactor 0 shipped): with the offset bounded
// above, one pan step stays finite.
constexpr float kMaxPanGain = 100.0f;
// The shake's first swing in world units (2 shipped).
constexpr float kMaxShakeAmplitude = 1000.0f;

// A shake of n swings multiplies its swing by -camera.explosionShakeDamping
// (0.75 shipped) n - 2 times, so above 1 the swings grow. Measured with the
// shipped 2 units and 5 swings: a damping of 2 swings the view 3.7 units, 10
// swings it 150 units, 100 16,000 (the level, 200 across, leaves the view)
// and 1e20 turns the camera NaN; with 1000 swings of 1000 units, 1.1 does.
// The damping is kept where no swing grows past the largest first swing;
// within 1 it never grows. The largest damping for the shake as read:
float MaxShakeDamping(const MatchConfig::Camera& camera) {
    const float swings = static_cast<float>(ShakeSwings(camera.explosionShakeIterations));
    const float amplitude = std::fabs(camera.explosionShakeAmplitude);
    if (!(swings >= 3.0f) || !(amplitude > 0.0f)) return std::numeric_limits<float>::max();
    const double limit = std::pow(static_cast<double>(kMaxShakeAmplitude / amplitude), 1.0 / (swings - 2.0f));
    return std::max(1.0f, static_cast<float>(limit));
}

// The turn transition multiplies every body's speed by newTurnBodyDamping
// each frame, so a magnitude above 1 compounds over the transition's frames.
// Measured over the shipped second (60 frames) on 4 levels: 1.02 changes
// nothing, 1.05 doubles the slobs' speeds, 1.1 throws resting slobs at 460
// units a second (12 times as fast as 1), 1.2 at 1800, and 2 turns them NaN;
// -1.1 and -3 likewise fling them at 200 and up to 80,000. With the movement
// at its bounds, 1.05 (20 times in all) flings a slob at 6e8 on one level of
// 9. The transition may speed the bodies up this much in all (1.027 over a
// second), which plays on 13 levels with every bound at once, either sign;
// beyond 2 the fast settle, which damps by half the value, speeds them up too.
constexpr double kMaxTransitionGain = 5.0;
constexpr float kMaxBodyDamping = 2.0f;

// The largest magnitude of newTurnBodyDamping for a transition of the given
// seconds.
float MaxBodyDamping(double transition) {
    const double frames = std::max(1.0, transition / kOneStep);
    return std::min(kMaxBodyDamping, static_cast<float>(std::pow(kMaxTransitionGain, 1.0 / frames)));
}

ParticleHandler::ParticleDesc ReadParticleDesc(Findings& findings, const ptree& tree, const std::string& prefix) {
    const ParticleHandler::ParticleDesc d = DefaultParticleDesc();
    const auto read = [&](const char* suffix, auto def) { return Read(findings, tree, prefix + suffix, def); };
    ParticleHandler::ParticleDesc desc;
    desc.friction = read(".friction", d.friction);
    desc.hardness = read(".hardness", d.hardness);
    desc.particlesInteract = read(".particlesInteract", d.particlesInteract);
    desc.particleRadius = read(".particleRadius", d.particleRadius);
    desc.repulsionForce = read(".repulsionForce", d.repulsionForce);
    desc.repulsionMagnifier = read(".repulsionMagnifier", d.repulsionMagnifier);
    desc.attractionRadius = read(".attractionRadius", d.attractionRadius);
    desc.attractionForce = read(".attractionForce", d.attractionForce);
    desc.velocityInteraction = read(".velocityInteraction", d.velocityInteraction);
    desc.softbodyRepulsionForce = read(".softbodyRepulsionForce", d.softbodyRepulsionForce);
    desc.damagePerSecond = read(".damagePerSecond", d.damagePerSecond);
    desc.minLiveTime = read(".minLiveTime", d.minLiveTime);
    desc.maxLiveTime = read(".maxLiveTime", d.maxLiveTime);
    // Read in single precision, kept in double.
    desc.massInv = read(".massInv", static_cast<float>(d.massInv));
    return desc;
}

void RepairParticleDesc(Findings& findings, const std::string& prefix, ParticleHandler::ParticleDesc& desc) {
    Within(findings, prefix + ".particleRadius", desc.particleRadius, kSmallestPositive, kMaxParticleRadius);
    AtMost(findings, prefix + ".attractionRadius", desc.attractionRadius, kMaxParticleRadius);
    WithinMagnitude(findings, prefix + ".repulsionForce", desc.repulsionForce, kMaxParticleForce);
    WithinMagnitude(findings, prefix + ".repulsionMagnifier", desc.repulsionMagnifier, kMaxParticleForce);
    WithinMagnitude(findings, prefix + ".attractionForce", desc.attractionForce, kMaxParticleForce);
    WithinMagnitude(findings, prefix + ".softbodyRepulsionForce", desc.softbodyRepulsionForce, kMaxSoftbodyRepulsion);
    WithinMagnitude(findings, prefix + ".damagePerSecond", desc.damagePerSecond, kMaxDamagePerSecond);
    Within(findings, prefix + ".minLiveTime", desc.minLiveTime, 0.0, kLongestTime);
    Within(findings, prefix + ".maxLiveTime", desc.maxLiveTime, 0.0, kLongestTime);
    WithinMagnitude(findings, prefix + ".massInv", desc.massInv, kMaxMassInv);
}

// "camera.interpStepSize" is written as a number and kept as a whole number,
// truncated toward zero; it must be at least 1.
int ReadStepSize(Findings& findings, const ptree& tree, const char* key, int def) {
    float read = Read(findings, tree, key, static_cast<float>(def));
    if (!(read >= 1.0f)) {
        Repair(findings, key, read, 1.0f);
        return 1;
    }
    if (read >= static_cast<float>(INT_MAX)) {
        Repair(findings, key, read, static_cast<float>(INT_MAX));
        return INT_MAX;
    }
    return static_cast<int>(read);
}

ParallaxLayer ReadLayer(Findings& findings, const ptree& node, int index) {
    const std::string prefix = "parallaxLayers.layer[" + std::to_string(index) + "].";
    const auto read = [&](const char* key, auto def) { return Read(findings, node, key, def, prefix + key); };
    const ParallaxLayer d;
    ParallaxLayer layer;
    layer.distance = read("distance", d.distance);
    layer.texture = read("texture", d.texture);
    layer.scrollSpeedX = read("scrollSpeedX", d.scrollSpeedX);
    layer.scrollSpeedY = read("scrollSpeedY", d.scrollSpeedY);
    layer.textureScaleX = read("textureScaleX", d.textureScaleX);
    layer.textureScaleY = read("textureScaleY", d.textureScaleY);
    layer.textureOffsetX = read("textureOffsetX", d.textureOffsetX);
    layer.textureOffsetY = read("textureOffsetY", d.textureOffsetY);
    layer.geometryScaleX = read("geometryScaleX", d.geometryScaleX);
    layer.geometryScaleY = read("geometryScaleY", d.geometryScaleY);
    layer.geometryOffsetX = read("geometryOffsetX", d.geometryOffsetX);
    layer.geometryOffsetY = read("geometryOffsetY", d.geometryOffsetY);
    layer.opacity = read("opacity", d.opacity);
    const float r = read("colorR", d.color.r);
    const float g = read("colorG", d.color.g);
    const float b = read("colorB", d.color.b);
    layer.color = Color(r, g, b, layer.opacity);
    layer.rotation = read("rotation", d.rotation);
    layer.textureRepeat = read("textureRepeat", d.textureRepeat);
    return layer;
}

// The reads, one group of keys each, in file order. A key that does not
// read leaves a line and its default.

void ReadSlobsAndTurns(Findings& findings, const ptree& tree, MatchConfig& c) {
    const MatchConfig d;
    const auto read = [&](const char* key, auto def) { return Read(findings, tree, key, def); };
    c.roundTimerFont = read("roundTimerFont", d.roundTimerFont);
    c.teamNameTextHeight = read("teamNameTextHeight", d.teamNameTextHeight);
    c.accelerationForce = read("accelerationForce", d.accelerationForce);
    c.airAccelerationForce = read("airAccelerationForce", d.airAccelerationForce);
    c.airAccelerationDamping = read("airAccelerationDamping", d.airAccelerationDamping);
    c.jumpVelocity = read("jumpVelocity", d.jumpVelocity);
    c.jumpNormalThreshold = read("jumpNormalThreshold", d.jumpNormalThreshold);
    c.gravity = read("gravity", d.gravity);
    c.touchDelay = read("touchDelay", d.touchDelay);
    c.stickyDelay = read("stickyDelay", d.stickyDelay);
    c.stickyScale = read("stickyScale", d.stickyScale);
    c.numPowerupsPerTeam = read("numPowerupsPerTeam", d.numPowerupsPerTeam);
    c.numWorldRotates = read("numWorldRotates", d.numWorldRotates);
    c.roundTime = read("roundTime", d.roundTime);
    c.roundTimeTextHeight = read("roundTimeTextHeight", d.roundTimeTextHeight);
    c.stickyDotThreshold = read("stickyDotThreshold", d.stickyDotThreshold);
    c.restRadius = read("restRadius", d.restRadius);
    c.restTime = read("restTime", d.restTime);
    c.numMines = read("numMines", d.numMines);
    c.newTurnTransitionTime = read("newTurnTransitionTime", d.newTurnTransitionTime);
    c.newTurnBodyDamping = read("newTurnBodyDamping", d.newTurnBodyDamping);
    c.minTimeBetweenScreams = read("minTimeBetweenScreams", d.minTimeBetweenScreams);
    c.maxTimeBetweenScreams = read("maxTimeBetweenScreams", d.maxTimeBetweenScreams);
}

void ReadCamera(Findings& findings, const ptree& tree, MatchConfig::Camera& c) {
    const MatchConfig::Camera d;
    const auto read = [&](const char* key, auto def) { return Read(findings, tree, std::string("camera.") + key, def); };
    c.minBoxSize = read("minBoxSize", d.minBoxSize);
    c.refreshInterval = read("refreshInterval", d.refreshInterval);
    c.historyDuration = read("historyDuration", d.historyDuration);
    c.maxCustomOffset = read("maxCustomOffset", d.maxCustomOffset);
    c.nearClippingPlane = read("nearClippingPlane", d.nearClippingPlane);
    c.farClippingPlane = read("farClippingPlane", d.farClippingPlane);
    c.fieldOfViewY = read("fieldOfViewY", d.fieldOfViewY);
    c.speed = read("speed", d.speed);
    c.offsetFactor = read("offsetFactor", d.offsetFactor);
    c.zoomSpeed = read("zoomSpeed", d.zoomSpeed);
    c.interpStepSize = ReadStepSize(findings, tree, "camera.interpStepSize", d.interpStepSize);
    // Written as a whole number, kept as a float.
    c.interpMaxSteps = static_cast<float>(read("interpMaxSteps", static_cast<int>(d.interpMaxSteps)));
    c.explosionShakeAmplitude = read("explosionShakeAmplitude", d.explosionShakeAmplitude);
    c.explosionShakeIterations = read("explosionShakeIterations", d.explosionShakeIterations);
    c.explosionShakeTime = read("explosionShakeTime", d.explosionShakeTime);
    c.explosionShakeDamping = read("explosionShakeDamping", d.explosionShakeDamping);
}

// The aim, the throw, the background and the look of the level.
void ReadAimAndLook(Findings& findings, const ptree& tree, MatchConfig& c) {
    const MatchConfig d;
    const auto read = [&](const char* key, auto def) { return Read(findings, tree, key, def); };
    c.aimRotationSpeed = read("aimRotationSpeed", d.aimRotationSpeed);
    c.maxShootTime = read("maxShootTime", d.maxShootTime);
    c.background.rotates = read("background.rotates", d.background.rotates);

    c.area.rimWidth = read("area.rimWidth", d.area.rimWidth);
    c.area.uvScale = read("area.uvScale", d.area.uvScale);
    c.area.blendTexture1 = read("area.blendTexture1", d.area.blendTexture1);
    c.area.blendTexture2 = read("area.blendTexture2", d.area.blendTexture2);
    c.area.diffuseTexture1 = read("area.diffuseTexture1", d.area.diffuseTexture1);
    c.area.diffuseTexture2 = read("area.diffuseTexture2", d.area.diffuseTexture2);
    c.area.lavaTexture = read("area.lavaTexture", d.area.lavaTexture);
    c.area.lavaBorderTexture = read("area.lavaBorderTexture", d.area.lavaBorderTexture);
    c.area.lavaFlowTexture = read("area.lavaFlowTexture", d.area.lavaFlowTexture);
    c.area.lavaTextureScale = read("area.lavaTextureScale", d.area.lavaTextureScale);
    c.area.lavaFlowPhaseDuration = read("area.lavaFlowPhaseDuration", d.area.lavaFlowPhaseDuration);
    c.area.lightRadiusMinFac = read("area.lightRadiusMinFac", d.area.lightRadiusMinFac);
    c.area.lightRadiusMaxFac = read("area.lightRadiusMaxFac", d.area.lightRadiusMaxFac);
}

// The random generation of the caves and the lava.
void ReadGeneration(Findings& findings, const ptree& tree, MatchConfig& c) {
    const MatchConfig d;
    const auto read = [&](const char* key, auto def) { return Read(findings, tree, key, def); };
    c.randArea.seed = read("randArea.seed", d.randArea.seed);
    c.randArea.radius = read("randArea.radius", d.randArea.radius);
    c.randArea.numCircles = read("randArea.numCircles", d.randArea.numCircles);
    c.randArea.minCircleRadius = read("randArea.minCircleRadius", d.randArea.minCircleRadius);
    c.randArea.maxCircleRadius = read("randArea.maxCircleRadius", d.randArea.maxCircleRadius);

    c.randLava.seed = read("randLava.seed", d.randLava.seed);
    c.randLava.innerRimRadius = read("randLava.innerRimRadius", d.randLava.innerRimRadius);
    c.randLava.outerRimRadius = read("randLava.outerRimRadius", d.randLava.outerRimRadius);
    c.randLava.numFields = read("randLava.numFields", d.randLava.numFields);
    c.randLava.fieldRadius = read("randLava.fieldRadius", d.randLava.fieldRadius);
    c.randLava.numSubCirclesPerField = read("randLava.numSubCirclesPerField", d.randLava.numSubCirclesPerField);
    c.randLava.subCircleRadius = read("randLava.subCircleRadius", d.randLava.subCircleRadius);
}

// The lava and the stone debris of a carve.
void ReadDebris(Findings& findings, const ptree& tree, MatchConfig& c) {
    const MatchConfig d;
    const auto read = [&](const char* key, auto def) { return Read(findings, tree, key, def); };
    static_cast<ParticleHandler::ParticleDesc&>(c.lavaDesc) = ReadParticleDesc(findings, tree, "lavaDesc");
    c.lavaDesc.explosionDensityInv = read("lavaDesc.explosionDensityInv", d.lavaDesc.explosionDensityInv);
    c.lavaEmissionDuration = read("lavaEmissionDuration", d.lavaEmissionDuration);
    c.lavaEmissionVelocity = read("lavaEmissionVelocity", d.lavaEmissionVelocity);
    c.lavaEmissionBaseInterval = read("lavaEmissionBaseInterval", d.lavaEmissionBaseInterval);
    c.lavaEmissionUVSpeed = read("lavaEmissionUVSpeed", d.lavaEmissionUVSpeed);
    static_cast<ParticleHandler::ParticleDesc&>(c.stoneParticleDesc) =
        ReadParticleDesc(findings, tree, "stoneParticleDesc");
    c.stoneParticleDesc.numParticlesPerSquare =
        read("stoneParticleDesc.numParticlesPerSquare", d.stoneParticleDesc.numParticlesPerSquare);
}

// Each child "layer" of the section "parallaxLayers", in file order; the
// list is rebuilt.
void ReadLayers(Findings& findings, const ptree& tree, std::vector<ParallaxLayer>& layers) {
    layers.clear();
    const auto section = tree.find("parallaxLayers");
    if (section == tree.not_found()) return;
    for (const auto& child : section->second) {
        if (child.first == "layer") layers.push_back(ReadLayer(findings, child.second, static_cast<int>(layers.size())));
    }
}

// The repairs of values the match cannot run with, one group each. Each
// bound's reason is at its constant above or at the repair.

void RepairSlobsAndTurns(Findings& findings, MatchConfig& c) {
    WithinMagnitude(findings, "teamNameTextHeight", c.teamNameTextHeight, kMaxTextHeight);
    WithinMagnitude(findings, "accelerationForce", c.accelerationForce, kMaxWalkForce);
    WithinMagnitude(findings, "airAccelerationForce", c.airAccelerationForce, kMaxAirForce);
    // A negative damping divides by zero at the speed where it cancels the 1.
    AtLeast(findings, "airAccelerationDamping", c.airAccelerationDamping, 0.0f);
    WithinMagnitude(findings, "jumpVelocity", c.jumpVelocity, kMaxJumpVelocity);
    WithinMagnitude(findings, "gravity", c.gravity, kMaxGravity);
    AtMost(findings, "numPowerupsPerTeam", c.numPowerupsPerTeam, kMaxPowerUpsPerTeam);
    AtMost(findings, "numWorldRotates", c.numWorldRotates, kMaxWorldRotates);
    WithinMagnitude(findings, "roundTimeTextHeight", c.roundTimeTextHeight, kMaxTextHeight);
    // Mines beyond the bound find no place on the level and only slow the
    // start of every round.
    Within(findings, "numMines", c.numMines, 0, kMaxMines);
    // A turn transition of no length never ends.
    Within(findings, "newTurnTransitionTime", c.newTurnTransitionTime, kOneStep, kLongestTime);
    WithinMagnitude(findings, "newTurnBodyDamping", c.newTurnBodyDamping, MaxBodyDamping(c.newTurnTransitionTime));
}

void RepairCamera(Findings& findings, MatchConfig::Camera& c) {
    // Sizes and intervals of 0 are divided by.
    Within(findings, "camera.minBoxSize", c.minBoxSize, kSmallestPositive, kMaxCameraSize);
    Within(findings, "camera.refreshInterval", c.refreshInterval, kSmallestPositiveTime, kLongestTime);
    Within(findings, "camera.maxCustomOffset", c.maxCustomOffset, kSmallestPositive, kMaxCameraSize);
    if (const float fov = MatchConfig::applied_field_of_view(c.fieldOfViewY); !(fov == c.fieldOfViewY))
        Repair(findings, "camera.fieldOfViewY", c.fieldOfViewY, fov);
    WithinMagnitude(findings, "camera.speed", c.speed, kMaxPanGain);
    WithinMagnitude(findings, "camera.offsetFactor", c.offsetFactor, kMaxPanGain);
    Within(findings, "camera.interpMaxSteps", c.interpMaxSteps, 1.0f, 100.0f);
    WithinMagnitude(findings, "camera.explosionShakeAmplitude", c.explosionShakeAmplitude, kMaxShakeAmplitude);
    WithinMagnitude(findings, "camera.explosionShakeDamping", c.explosionShakeDamping, MaxShakeDamping(c));
}

void RepairAimAndDebris(Findings& findings, MatchConfig& c) {
    if (AimStandsStill(c.aimRotationSpeed) && !(c.roundTime > 0.0))
        Repair(findings, "aimRotationSpeed", c.aimRotationSpeed, MatchConfig().aimRotationSpeed);
    WithinMagnitude(findings, "aimRotationSpeed", c.aimRotationSpeed, kMaxAimRotationSpeed);
    // A charge longer than the limit would hold a computer player's turn.
    Within(findings, "maxShootTime", c.maxShootTime, kSmallestPositiveTime, kLongestTime);
    RepairParticleDesc(findings, "lavaDesc", c.lavaDesc);
    // A density of 0 is divided by.
    AtLeast(findings, "lavaDesc.explosionDensityInv", c.lavaDesc.explosionDensityInv, kSmallestPositive);
    // A negative lifetime keeps effect entities (and with them the
    // end-of-turn wait) alive for ever.
    Within(findings, "lavaEmissionDuration", c.lavaEmissionDuration, 0.0, kLongestTime);
    WithinMagnitude(findings, "lavaEmissionVelocity", c.lavaEmissionVelocity, kMaxLavaEmissionVelocity);
    AtLeast(findings, "lavaEmissionBaseInterval", c.lavaEmissionBaseInterval, 0.0);
    RepairParticleDesc(findings, "stoneParticleDesc", c.stoneParticleDesc);
}

// Values the match plays with that are likely slips: what it does.
void NoteLikelySlips(Findings& findings, const MatchConfig& c) {
    // A damping or an aim brought into range was told already.
    const float damping = c.newTurnBodyDamping;
    if (std::fabs(damping) < MaxBodyDamping(c.newTurnTransitionTime)) {
        if (damping < 0.0f)
            findings.note("newTurnBodyDamping",
                          Shown(damping) + " is below 0, the turn transition turns every body around each frame");
        else if (damping > 1.0f)
            findings.note("newTurnBodyDamping", Shown(damping) + " is above 1, the turn transition speeds the bodies up");
    }
    if (std::fabs(c.camera.explosionShakeDamping) > 1.0f &&
        std::fabs(c.camera.explosionShakeDamping) < MaxShakeDamping(c.camera))
        findings.note("camera.explosionShakeDamping",
                      Shown(c.camera.explosionShakeDamping) + " is beyond -1 .. 1, each shake swings the camera further");
    if (AimStandsStill(c.aimRotationSpeed))
        findings.note("aimRotationSpeed",
                      Shown(c.aimRotationSpeed) + " does not turn the aim, the computer players never throw");
    else if (c.aimRotationSpeed < 0.0f && -c.aimRotationSpeed < kMaxAimRotationSpeed)
        findings.note("aimRotationSpeed", Shown(c.aimRotationSpeed) + " is below 0, the aim turns against its key");
    if (!(c.camera.explosionShakeIterations >= 1.0f))
        findings.note("camera.explosionShakeIterations",
                      Shown(c.camera.explosionShakeIterations) + " is below 1, explosions do not shake the camera");
    if (!(c.randArea.numCircles > 0.0f))
        findings.note("randArea.numCircles", Shown(c.randArea.numCircles) + " is not above 0, no caves are cut");
    if (!(c.randArea.minCircleRadius > 0.0f))
        findings.note("randArea.minCircleRadius", Shown(c.randArea.minCircleRadius) +
                                                      " is not above 0, caves drawn at a radius of 0 or less are not cut");
    if (!(c.randArea.maxCircleRadius > 0.0f))
        findings.note("randArea.maxCircleRadius", Shown(c.randArea.maxCircleRadius) +
                                                      " is not above 0, caves drawn at a radius of 0 or less are not cut");
    if (!(c.roundTimeTextHeight > 0.0f))
        findings.note("roundTimeTextHeight", Shown(c.roundTimeTextHeight) + " is not above 0, the round timer is not shown");
    if (!(c.teamNameTextHeight > 0.0f))
        findings.note("teamNameTextHeight", Shown(c.teamNameTextHeight) + " is not above 0, the team names are not shown");
    if (c.minTimeBetweenScreams < 0.0)
        findings.note("minTimeBetweenScreams",
                      Shown(c.minTimeBetweenScreams) + " is below 0, a slob may scream again at its next hit");
    if (c.maxTimeBetweenScreams < c.minTimeBetweenScreams)
        findings.note("maxTimeBetweenScreams", Shown(c.maxTimeBetweenScreams) + " is below minTimeBetweenScreams " +
                                                   Shown(c.minTimeBetweenScreams) +
                                                   ", the pause between screams is drawn between the two");
}

}  // namespace

int ShakeSwings(float iterations) {
    if (!(iterations >= 1.0f)) return 0;  // no shake (also for NaN)
    if (iterations > static_cast<float>(kMaxShakeSwings)) return kMaxShakeSwings;
    return static_cast<int>(iterations);
}

ParticleHandler::ParticleDesc DefaultParticleDesc() {
    ParticleHandler::ParticleDesc d;
    d.friction = 10.0f;
    d.hardness = 0.2f;
    d.particlesInteract = true;
    d.particleRadius = 0.5f;
    d.repulsionForce = 100.0f;
    d.repulsionMagnifier = 10.0f;
    d.attractionRadius = 0.75f;
    d.attractionForce = 5.0f;
    d.velocityInteraction = 10.0f;
    d.softbodyRepulsionForce = 0.1f;
    d.damagePerSecond = 1.0f;
    d.minLiveTime = 4.0;
    d.maxLiveTime = 6.0;
    d.massInv = 1.0;
    return d;
}

MatchConfig::MatchConfig() {
    static_cast<ParticleHandler::ParticleDesc&>(lavaDesc) = DefaultParticleDesc();
    static_cast<ParticleHandler::ParticleDesc&>(stoneParticleDesc) = DefaultParticleDesc();
}

void MatchConfig::read(const ptree& tree) {
    for (const std::string& line : read_quietly(tree)) std::cout << "WARNING: " << line << std::endl;
}

float MatchConfig::applied_field_of_view(float degrees) {
    if (degrees > 179.0f) return 179.0f;
    if (!(degrees >= 1.0f)) return 1.0f;  // NaN too
    return degrees;
}

std::vector<std::string> MatchConfig::read_quietly(const ptree& tree) {
    Findings findings(FILE_NAME);
    ReadSlobsAndTurns(findings, tree, *this);
    ReadCamera(findings, tree, camera);
    ReadAimAndLook(findings, tree, *this);
    ReadGeneration(findings, tree, *this);
    ReadDebris(findings, tree, *this);
    ReadLayers(findings, tree, parallaxLayers);

    RepairSlobsAndTurns(findings, *this);
    RepairCamera(findings, camera);
    RepairAimAndDebris(findings, *this);

    NoteLikelySlips(findings, *this);
    return findings.take().warnings;
}

ParticleHandler::ParticleDesc MatchConfig::read_particle_desc(const ptree& tree, const std::string& prefix) {
    Findings ignored(FILE_NAME);
    return ReadParticleDesc(ignored, tree, prefix);
}

void MatchConfig::load(const std::string& path, ptree& tree, const Check& check) {
    ptree fresh;
    ReadInfoFile(path, fresh);
    if (check) check(fresh);
    read(fresh);
    tree.swap(fresh);
}

bool MatchConfig::reload(const std::string& path, ptree& tree, const Check& check) {
    try {
        load(path, tree, check);
        return true;
    } catch (const std::runtime_error& e) {
        // A file edited while the game runs must not end it.
        WarnKept(path, e.what());
        return false;
    } catch (const Error& e) {
        // Not a regular file, beyond the INFO reader's limits, or refused.
        WarnKept(path, e.message());
        return false;
    }
}

}  // namespace vo
