#pragma once

// The match's own settings, read from "game_config.info" of the configuration
// folder. Every field is named after its key (a dotted key is a member of a
// group: "camera.minBoxSize" is camera.minBoxSize) and holds the key's default
// from construction on, so nothing reads an unset value before the first load.

#include "engine/core/color.h"
#include "engine/core/config.h"
#include "engine/physics/particle_handler.h"
#include "game/level/named_files.h"

#include <functional>
#include <string>
#include <vector>

namespace vo {

// One drawn background (or foreground) layer, from a child "layer" of the
// section "parallaxLayers".
struct ParallaxLayer {
    float distance = 100.0f;  // >= 0 behind the level, < 0 in front of it
    std::string texture;
    float scrollSpeedX = 0.0f;
    float scrollSpeedY = 0.0f;
    float textureScaleX = 1.0f;
    float textureScaleY = 1.0f;
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;
    float geometryScaleX = 1.0f;
    float geometryScaleY = 1.0f;
    float geometryOffsetX = 0.0f;
    float geometryOffsetY = 0.0f;
    float opacity = 1.0f;
    Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);  // "colorR", "colorG", "colorB"; alpha = opacity
    float rotation = 0.0f;
    bool textureRepeat = true;
};

// The particle description of lava with its own extra key.
struct LavaParticleDesc : ParticleHandler::ParticleDesc {
    float explosionDensityInv = 1.5f;
};

// The particle description of stone debris with its own extra key.
struct StoneParticleDesc : ParticleHandler::ParticleDesc {
    float numParticlesPerSquare = 1.0f;
};

// Most mines the match lays: each is a body placed on the level at the
// start of a round.
constexpr int kMaxMines = 64;

// Most swings of one explosion's camera shake: a count read from the
// configuration beyond this would only pile up tweens.
constexpr int kMaxShakeSwings = 1000;

// The swings an explosion shakes the camera with for
// "camera.explosionShakeIterations": its whole part, at most
// kMaxShakeSwings; none below 1 (and for NaN). The level scene shakes with
// this count, and the damping the record keeps is bounded for it.
int ShakeSwings(float iterations);

class MatchConfig {
public:
    // The file's name in the configuration folder.
    static const char* const FILE_NAME;  // "game_config.info"

    // Every field at its default, no layers.
    MatchConfig();

    // Sets every field from its key of tree, or to its default when the key
    // is missing or its text does not convert completely (whole numbers take
    // no fractional part). The layer list is rebuilt. Values that would stall
    // the match, make its physics or camera infinite or leave the range of
    // its whole numbers are brought into range. Prints every line of
    // read_quietly as a warning ("WARNING: <line>").
    void read(const ptree& tree);

    // read without a word: what it found, one line each in the load rules'
    // form "game_config.info: <key>: <what>", in this order: a key whose
    // text does not convert ("'abc' is not a number, 45 used"), a value
    // brought into range ("100 is out of range, 64 used"), and a value the
    // match plays with but that is likely a slip (what the match then does).
    // The match prints these lines and the data checker reports them.
    std::vector<std::string> read_quietly(const ptree& tree);

    // The fourteen particle keys under prefix ("lavaDesc" gives
    // "lavaDesc.friction", ...), each its value or its default when it is
    // missing or its text does not convert; nothing is reported or brought
    // into range ("massInv" is read in single precision and widened).
    static ParticleHandler::ParticleDesc read_particle_desc(const ptree& tree, const std::string& prefix);

    // The field of view the scene camera is given for "camera.fieldOfViewY":
    // forced into 1 .. 179 degrees (a NaN gives 1).
    static float applied_field_of_view(float degrees);

    // Looks at the tree of a file just read, before anything takes it over,
    // and refuses the file by throwing Error.
    using Check = std::function<void(const ptree&)>;

    // Reads the INFO file at path, lets check (when given) look at it, then
    // reads the record from it; on success the parsed tree is swapped into
    // tree. A file that cannot be opened or parsed raises the INFO parser's
    // error (its text names the file and the line), a refused one the
    // check's Error; the record and tree then keep what they held.
    void load(const std::string& path, ptree& tree, const Check& check = Check());

    // load for a file read again during play: a file that has become
    // unreadable or is refused is reported as a warning and the record and
    // tree keep the values of the last good load. True when the file was
    // read.
    bool reload(const std::string& path, ptree& tree, const Check& check = Check());

    std::string roundTimerFont;
    float teamNameTextHeight = 30.0f;
    float accelerationForce = 20.0f;
    float airAccelerationForce = 2.0f;
    float airAccelerationDamping = 0.0f;
    float jumpVelocity = 500.0f;
    float jumpNormalThreshold = 0.1f;
    float gravity = 10.0f;
    float touchDelay = 0.2f;
    float stickyDelay = 0.2f;
    float stickyScale = 1.0f;
    int numPowerupsPerTeam = 4;
    int numWorldRotates = 2;
    double roundTime = 45.0;  // <= 0: no turn limit
    float roundTimeTextHeight = 40.0f;
    float stickyDotThreshold = -0.9f;
    float restRadius = 0.2f;
    double restTime = 0.5;
    int numMines = 4;
    double newTurnTransitionTime = 1.0;  // at least one step
    float newTurnBodyDamping = 1.0f;
    double minTimeBetweenScreams = 0.75;
    double maxTimeBetweenScreams = 1.5;

    struct Camera {
        float minBoxSize = 20.0f;         // > 0
        double refreshInterval = 0.5;     // > 0
        double historyDuration = 1.0;
        float maxCustomOffset = 100.0f;   // > 0
        float nearClippingPlane = 0.1f;
        float farClippingPlane = 1500.0f;
        float fieldOfViewY = 90.0f;
        float speed = 1.0f;
        float offsetFactor = 0.0f;
        float zoomSpeed = 0.1f;
        int interpStepSize = 2;           // read as a number, truncated; >= 1
        float interpMaxSteps = 5.0f;      // read as a whole number; 1 .. 100
        float explosionShakeAmplitude = 2.0f;
        float explosionShakeIterations = 5.0f;
        double explosionShakeTime = 0.4;
        float explosionShakeDamping = 0.75f;
    } camera;

    float aimRotationSpeed = 90.0f;
    double maxShootTime = 1.0;  // > 0

    struct Background {
        bool rotates = true;
    } background;

    struct Area {
        float rimWidth = 3.0f;
        float uvScale = 0.1f;
        std::string blendTexture1 = media::kDefaultBlendTexture;
        std::string blendTexture2 = media::kDefaultBlendTexture;
        std::string diffuseTexture1 = media::kDefaultAreaTexture;
        std::string diffuseTexture2 = media::kDefaultAreaTexture;
        std::string lavaTexture = media::kDefaultAreaTexture;
        std::string lavaBorderTexture = media::kDefaultAreaTexture;
        std::string lavaFlowTexture = media::kDefaultAreaTexture;
        float lavaTextureScale = 1.0f;
        float lavaFlowPhaseDuration = 4.0f;
        float lightRadiusMinFac = 1.0f;
        float lightRadiusMaxFac = 3.0f;
    } area;

    struct RandArea {
        int seed = 1;
        float radius = 40.0f;
        float numCircles = 30.0f;
        float minCircleRadius = 5.0f;
        float maxCircleRadius = 15.0f;
    } randArea;

    struct RandLava {
        int seed = 54645;
        float innerRimRadius = 20.0f;
        float outerRimRadius = 40.0f;
        float numFields = 20.0f;
        float fieldRadius = 5.0f;
        float numSubCirclesPerField = 8.0f;
        float subCircleRadius = 2.0f;
    } randLava;

    LavaParticleDesc lavaDesc;
    double lavaEmissionDuration = 2.0;      // >= 0
    float lavaEmissionVelocity = 3.0f;
    double lavaEmissionBaseInterval = 0.1;  // >= 0
    float lavaEmissionUVSpeed = 3.0f;
    StoneParticleDesc stoneParticleDesc;

    std::vector<ParallaxLayer> parallaxLayers;  // in file order
};

// The particle description every particle key defaults to.
ParticleHandler::ParticleDesc DefaultParticleDesc();

}  // namespace vo
