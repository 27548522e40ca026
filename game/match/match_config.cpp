#include "game/match/match_config.h"

#include "engine/core/error.h"
#include "engine/core/info_file.h"
#include "game/behaviors/power_ups.h"
#include "game/level/data_findings.h"
#include <boost/property_tree/ptree.hpp>

#include <climits>
#include <iostream>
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
// Forces and speeds of the slobs' movement (gravity 10, walking 20, jump 12
// shipped). Bodies stay finite up to 1e5 and turn NaN from 1e6 (gravity,
// walking) or reach speeds of 3e9 from 3e4 (jump).
constexpr float kMaxMovement = 1000.0f;
// The particles' pair radii (0.5 and 0.75 shipped): beyond a few units the
// pair search of a 20000-particle burst meets every particle.
constexpr float kMaxParticleRadius = 10.0f;
// The particles' pair forces (100, 10 and 5 shipped): finite up to 1e9, NaN
// near the float limit.
constexpr float kMaxParticleForce = 1.0e5f;
// The push of particles out of bodies (0.1 shipped): finite up to 1e6.
constexpr float kMaxSoftbodyRepulsion = 1000.0f;
// A particle's inverse mass (1 shipped): finite up to 1e6.
constexpr double kMaxMassInv = 1000.0;
// Damage of a particle per second (0.5 shipped): a body's sum stays finite.
constexpr float kMaxDamagePerSecond = 1.0e6f;
// The lava's speed out of carved lava rock (3 shipped).
constexpr float kMaxLavaEmissionVelocity = 1000.0f;
// Text heights in HUD pixels (30 and 40 shipped): the glyphs are made at this
// size, and a label taller than a third of a large window cannot be meant.
constexpr float kMaxTextHeight = 300.0f;
// Degrees per second (90 shipped). Below 1 the computer never turns to its
// aim (with no round limit its turn never ends); above 3600 a held key spins
// the aim angle toward the float limit, where it becomes NaN.
constexpr float kMinAimRotationSpeed = 1.0f;
constexpr float kMaxAimRotationSpeed = 3600.0f;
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

// The value every swing of the shake is multiplied by, negated (0.75
// shipped): beyond 1 the swings grow to infinity over a long shake.
constexpr float kMaxShakeDamping = 1.0f;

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

}  // namespace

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
    const MatchConfig d;  // the defaults
    Findings findings(FILE_NAME);
    const auto read = [&](const char* key, auto def) { return Read(findings, tree, key, def); };

    roundTimerFont = read("roundTimerFont", d.roundTimerFont);
    teamNameTextHeight = read("teamNameTextHeight", d.teamNameTextHeight);
    accelerationForce = read("accelerationForce", d.accelerationForce);
    airAccelerationForce = read("airAccelerationForce", d.airAccelerationForce);
    airAccelerationDamping = read("airAccelerationDamping", d.airAccelerationDamping);
    jumpVelocity = read("jumpVelocity", d.jumpVelocity);
    jumpNormalThreshold = read("jumpNormalThreshold", d.jumpNormalThreshold);
    gravity = read("gravity", d.gravity);
    touchDelay = read("touchDelay", d.touchDelay);
    stickyDelay = read("stickyDelay", d.stickyDelay);
    stickyScale = read("stickyScale", d.stickyScale);
    numPowerupsPerTeam = read("numPowerupsPerTeam", d.numPowerupsPerTeam);
    numWorldRotates = read("numWorldRotates", d.numWorldRotates);
    roundTime = read("roundTime", d.roundTime);
    roundTimeTextHeight = read("roundTimeTextHeight", d.roundTimeTextHeight);
    stickyDotThreshold = read("stickyDotThreshold", d.stickyDotThreshold);
    restRadius = read("restRadius", d.restRadius);
    restTime = read("restTime", d.restTime);
    numMines = read("numMines", d.numMines);
    newTurnTransitionTime = read("newTurnTransitionTime", d.newTurnTransitionTime);
    newTurnBodyDamping = read("newTurnBodyDamping", d.newTurnBodyDamping);
    minTimeBetweenScreams = read("minTimeBetweenScreams", d.minTimeBetweenScreams);
    maxTimeBetweenScreams = read("maxTimeBetweenScreams", d.maxTimeBetweenScreams);

    camera.minBoxSize = read("camera.minBoxSize", d.camera.minBoxSize);
    camera.refreshInterval = read("camera.refreshInterval", d.camera.refreshInterval);
    camera.historyDuration = read("camera.historyDuration", d.camera.historyDuration);
    camera.maxCustomOffset = read("camera.maxCustomOffset", d.camera.maxCustomOffset);
    camera.nearClippingPlane = read("camera.nearClippingPlane", d.camera.nearClippingPlane);
    camera.farClippingPlane = read("camera.farClippingPlane", d.camera.farClippingPlane);
    camera.fieldOfViewY = read("camera.fieldOfViewY", d.camera.fieldOfViewY);
    camera.speed = read("camera.speed", d.camera.speed);
    camera.offsetFactor = read("camera.offsetFactor", d.camera.offsetFactor);
    camera.zoomSpeed = read("camera.zoomSpeed", d.camera.zoomSpeed);
    camera.interpStepSize = ReadStepSize(findings, tree, "camera.interpStepSize", d.camera.interpStepSize);
    // Written as a whole number, kept as a float.
    camera.interpMaxSteps = static_cast<float>(read("camera.interpMaxSteps", static_cast<int>(d.camera.interpMaxSteps)));
    camera.explosionShakeAmplitude = read("camera.explosionShakeAmplitude", d.camera.explosionShakeAmplitude);
    camera.explosionShakeIterations = read("camera.explosionShakeIterations", d.camera.explosionShakeIterations);
    camera.explosionShakeTime = read("camera.explosionShakeTime", d.camera.explosionShakeTime);
    camera.explosionShakeDamping = read("camera.explosionShakeDamping", d.camera.explosionShakeDamping);

    aimRotationSpeed = read("aimRotationSpeed", d.aimRotationSpeed);
    maxShootTime = read("maxShootTime", d.maxShootTime);
    background.rotates = read("background.rotates", d.background.rotates);

    area.rimWidth = read("area.rimWidth", d.area.rimWidth);
    area.uvScale = read("area.uvScale", d.area.uvScale);
    area.blendTexture1 = read("area.blendTexture1", d.area.blendTexture1);
    area.blendTexture2 = read("area.blendTexture2", d.area.blendTexture2);
    area.diffuseTexture1 = read("area.diffuseTexture1", d.area.diffuseTexture1);
    area.diffuseTexture2 = read("area.diffuseTexture2", d.area.diffuseTexture2);
    area.lavaTexture = read("area.lavaTexture", d.area.lavaTexture);
    area.lavaBorderTexture = read("area.lavaBorderTexture", d.area.lavaBorderTexture);
    area.lavaFlowTexture = read("area.lavaFlowTexture", d.area.lavaFlowTexture);
    area.lavaTextureScale = read("area.lavaTextureScale", d.area.lavaTextureScale);
    area.lavaFlowPhaseDuration = read("area.lavaFlowPhaseDuration", d.area.lavaFlowPhaseDuration);
    area.lightRadiusMinFac = read("area.lightRadiusMinFac", d.area.lightRadiusMinFac);
    area.lightRadiusMaxFac = read("area.lightRadiusMaxFac", d.area.lightRadiusMaxFac);

    randArea.seed = read("randArea.seed", d.randArea.seed);
    randArea.radius = read("randArea.radius", d.randArea.radius);
    randArea.numCircles = read("randArea.numCircles", d.randArea.numCircles);
    randArea.minCircleRadius = read("randArea.minCircleRadius", d.randArea.minCircleRadius);
    randArea.maxCircleRadius = read("randArea.maxCircleRadius", d.randArea.maxCircleRadius);

    randLava.seed = read("randLava.seed", d.randLava.seed);
    randLava.innerRimRadius = read("randLava.innerRimRadius", d.randLava.innerRimRadius);
    randLava.outerRimRadius = read("randLava.outerRimRadius", d.randLava.outerRimRadius);
    randLava.numFields = read("randLava.numFields", d.randLava.numFields);
    randLava.fieldRadius = read("randLava.fieldRadius", d.randLava.fieldRadius);
    randLava.numSubCirclesPerField = read("randLava.numSubCirclesPerField", d.randLava.numSubCirclesPerField);
    randLava.subCircleRadius = read("randLava.subCircleRadius", d.randLava.subCircleRadius);

    static_cast<ParticleHandler::ParticleDesc&>(lavaDesc) = ReadParticleDesc(findings, tree, "lavaDesc");
    lavaDesc.explosionDensityInv = read("lavaDesc.explosionDensityInv", d.lavaDesc.explosionDensityInv);
    lavaEmissionDuration = read("lavaEmissionDuration", d.lavaEmissionDuration);
    lavaEmissionVelocity = read("lavaEmissionVelocity", d.lavaEmissionVelocity);
    lavaEmissionBaseInterval = read("lavaEmissionBaseInterval", d.lavaEmissionBaseInterval);
    lavaEmissionUVSpeed = read("lavaEmissionUVSpeed", d.lavaEmissionUVSpeed);
    static_cast<ParticleHandler::ParticleDesc&>(stoneParticleDesc) = ReadParticleDesc(findings, tree, "stoneParticleDesc");
    stoneParticleDesc.numParticlesPerSquare =
        read("stoneParticleDesc.numParticlesPerSquare", d.stoneParticleDesc.numParticlesPerSquare);

    parallaxLayers.clear();
    const auto section = tree.find("parallaxLayers");
    if (section != tree.not_found()) {
        for (const auto& child : section->second) {
            if (child.first == "layer")
                parallaxLayers.push_back(ReadLayer(findings, child.second, static_cast<int>(parallaxLayers.size())));
        }
    }

    // Values the match cannot run with. A turn transition of no length never
    // ends; a negative lifetime keeps effect entities (and with them the
    // end-of-turn wait) alive for ever; sizes, intervals and densities of 0
    // are divided by; mines beyond the bound find no place on the level and
    // only slow the start of every round. The upper bounds keep the physics
    // and the camera finite and every wait finite (each bound's reason is
    // at its constant above).
    WithinMagnitude(findings, "teamNameTextHeight", teamNameTextHeight, kMaxTextHeight);
    WithinMagnitude(findings, "accelerationForce", accelerationForce, kMaxMovement);
    WithinMagnitude(findings, "airAccelerationForce", airAccelerationForce, kMaxMovement);
    // A negative damping divides by zero at the speed where it cancels the 1.
    AtLeast(findings, "airAccelerationDamping", airAccelerationDamping, 0.0f);
    WithinMagnitude(findings, "jumpVelocity", jumpVelocity, kMaxMovement);
    WithinMagnitude(findings, "gravity", gravity, kMaxMovement);
    AtMost(findings, "numPowerupsPerTeam", numPowerupsPerTeam, kMaxPowerUpsPerTeam);
    AtMost(findings, "numWorldRotates", numWorldRotates, kMaxWorldRotates);
    WithinMagnitude(findings, "roundTimeTextHeight", roundTimeTextHeight, kMaxTextHeight);
    Within(findings, "numMines", numMines, 0, kMaxMines);
    Within(findings, "newTurnTransitionTime", newTurnTransitionTime, kOneStep, kLongestTime);
    // The transition multiplies every body's speed by the damping each frame:
    // above 1 the speeds grow (NaN within a second from 3), below 0 they flip.
    Within(findings, "newTurnBodyDamping", newTurnBodyDamping, 0.0f, 1.0f);
    Within(findings, "camera.minBoxSize", camera.minBoxSize, kSmallestPositive, kMaxCameraSize);
    Within(findings, "camera.refreshInterval", camera.refreshInterval, kSmallestPositiveTime, kLongestTime);
    Within(findings, "camera.maxCustomOffset", camera.maxCustomOffset, kSmallestPositive, kMaxCameraSize);
    if (const float fov = applied_field_of_view(camera.fieldOfViewY); !(fov == camera.fieldOfViewY))
        Repair(findings, "camera.fieldOfViewY", camera.fieldOfViewY, fov);
    WithinMagnitude(findings, "camera.speed", camera.speed, kMaxPanGain);
    WithinMagnitude(findings, "camera.offsetFactor", camera.offsetFactor, kMaxPanGain);
    Within(findings, "camera.interpMaxSteps", camera.interpMaxSteps, 1.0f, 100.0f);
    WithinMagnitude(findings, "camera.explosionShakeAmplitude", camera.explosionShakeAmplitude, kMaxShakeAmplitude);
    WithinMagnitude(findings, "camera.explosionShakeDamping", camera.explosionShakeDamping, kMaxShakeDamping);
    Within(findings, "aimRotationSpeed", aimRotationSpeed, kMinAimRotationSpeed, kMaxAimRotationSpeed);
    // A charge longer than the limit would hold a computer player's turn.
    Within(findings, "maxShootTime", maxShootTime, kSmallestPositiveTime, kLongestTime);
    RepairParticleDesc(findings, "lavaDesc", lavaDesc);
    AtLeast(findings, "lavaDesc.explosionDensityInv", lavaDesc.explosionDensityInv, kSmallestPositive);
    Within(findings, "lavaEmissionDuration", lavaEmissionDuration, 0.0, kLongestTime);
    WithinMagnitude(findings, "lavaEmissionVelocity", lavaEmissionVelocity, kMaxLavaEmissionVelocity);
    AtLeast(findings, "lavaEmissionBaseInterval", lavaEmissionBaseInterval, 0.0);
    RepairParticleDesc(findings, "stoneParticleDesc", stoneParticleDesc);

    // Values the match plays with that are likely slips: what it does.
    if (!(camera.explosionShakeIterations >= 1.0f))
        findings.note("camera.explosionShakeIterations",
                     Shown(camera.explosionShakeIterations) + " is below 1, explosions do not shake the camera");
    if (!(randArea.numCircles > 0.0f))
        findings.note("randArea.numCircles", Shown(randArea.numCircles) + " is not above 0, no caves are cut");
    if (!(randArea.minCircleRadius > 0.0f))
        findings.note("randArea.minCircleRadius",
                     Shown(randArea.minCircleRadius) + " is not above 0, caves drawn at a radius of 0 or less are not cut");
    if (!(randArea.maxCircleRadius > 0.0f))
        findings.note("randArea.maxCircleRadius",
                     Shown(randArea.maxCircleRadius) + " is not above 0, caves drawn at a radius of 0 or less are not cut");
    if (!(roundTimeTextHeight > 0.0f))
        findings.note("roundTimeTextHeight", Shown(roundTimeTextHeight) + " is not above 0, the round timer is not shown");
    if (!(teamNameTextHeight > 0.0f))
        findings.note("teamNameTextHeight", Shown(teamNameTextHeight) + " is not above 0, the team names are not shown");
    if (minTimeBetweenScreams < 0.0)
        findings.note("minTimeBetweenScreams",
                     Shown(minTimeBetweenScreams) + " is below 0, a slob may scream again at its next hit");
    if (maxTimeBetweenScreams < minTimeBetweenScreams)
        findings.note("maxTimeBetweenScreams", Shown(maxTimeBetweenScreams) + " is below minTimeBetweenScreams " +
                                                  Shown(minTimeBetweenScreams) +
                                                  ", the pause between screams is drawn between the two");
    return findings.take().warnings;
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
