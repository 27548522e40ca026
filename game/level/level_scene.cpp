/*
 * Implements the match's scene. Construction copies the weapon and item descriptions and runs the
 * load rules over them; check_match_data runs them again with the match's needs and prints only
 * warnings that construction did not. Throws turn a weapon's description into a grenade entity or
 * a cluster launch. Explosions emit timed events that handle_event turns into lava discs and
 * cluster launches. Drawing first sums the fluid visuals into the "lava" target, then draws the
 * scene graph.
 */
#include "game/level/level_scene.h"

#include "engine/audio/sound_handler.h"
#include "engine/core/error.h"
#include "engine/core/resources.h"
#include "engine/physics/physics_handler.h"
#include "engine/physics/soft_body.h"
#include "engine/physics/soft_body_circle.h"
#include "engine/physics/soft_body_desc.h"
#include "engine/scene/transform_behavior.h"
#include "engine/sfml/engine.h"
#include "game/behaviors/explodable.h"
#include "game/behaviors/explosion.h"
#include "game/behaviors/game_events.h"
#include "game/behaviors/rest.h"
#include "game/behaviors/soft_body_entities.h"
#include "game/camera/action_camera_controller.h"
#include "game/level/data_rules.h"
#include "game/level/named_files.h"
#include "game/level/weapon_desc.h"
#include "game/match/match_config.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vo {

namespace {

// A copy of the configuration file's tree.
ptree CopyOfConfig(const char* file) { return GetConfig(file); }

// The child at path, or an empty tree.
const ptree& ChildAtPathOrEmpty(const ptree& tree, const std::string& path) {
    // Static, so the returned reference stays valid after the call.
    static const ptree empty;
    const boost::optional<const ptree&> child = tree.get_child_optional(path);
    return child ? *child : empty;
}

}  // namespace

// Members initialize in declaration order, so the public references weapons and items are bound to
// the filled copies before the body reads through them.
LevelScene::LevelScene() : weapons_(CopyOfConfig("weapons.info")), items_(CopyOfConfig("items.info")) {
    const DataFiles files = InstalledDataFiles();
    // "mine" and "grenade" are asked for by the match that needs them.
    DataFindings findings = WeaponsFindings(weapons, false, false, files);
    findings.append(ItemsFindings(items, weapons, files));
    WarnAndRefuse(findings);
    // WarnAndRefuse throws on any defect before this line, so warnings are kept only for data that
    // was accepted.
    load_warnings_ = std::move(findings.warnings);
}

void LevelScene::check_match_data(bool mines_laid, bool cpu_plays) const {
    // The files of the weapons and items were decoded at construction and
    // are found in the resource managers now; one that went missing since is
    // refused here. The files the code names for a match and the pictures of
    // the head-up display are first decoded here, and kept for their first
    // use.
    const DataFiles files = InstalledDataFiles();
    // These are the same rules as at construction, now with the match's flags, plus the match's
    // named files and the head-up display's styles.
    DataFindings findings = WeaponsFindings(weapons, mines_laid, cpu_plays, files);
    findings.append(ItemsFindings(items, weapons, files));
    findings.append(MatchFileFindings(files));
    findings.append(IngameStylesFindings(GetConfig("ingame_widget_styles.info"), files));
    std::vector<std::string>& warnings = findings.warnings;
    // A warning identical in every character to one printed at construction is dropped, and all
    // its copies go with it. A warning that differs in any way, or that only the match files or
    // styles raise, stays.
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                  [this](const std::string& line) {
                                      return std::find(load_warnings_.begin(), load_warnings_.end(), line) !=
                                             load_warnings_.end();
                                  }),
                   warnings.end());
    // Prints the remaining warnings first, then throws only if there are defects.
    WarnAndRefuse(findings);
}

LevelScene::~LevelScene() {
    // The entities go first: their behaviors still reach this scene (and
    // its camera controller) while they are finalized.
    clear(true);
}

void LevelScene::set_camera_controller(SmartPtr<ICameraController2D> controller) {
    // create_explosion reads this field to decide whether it can shake the camera, while the base
    // camera gets the same controller.
    camera_controller_ = controller;
    camera().set_camera_controller(controller);
}

// Until this is set, settings() falls back to a default MatchConfig.
void LevelScene::set_game_config(SmartPtr<MatchConfig> config) { game_config_ = config; }

void LevelScene::serialize(BinaryBuffer&) const {}

void LevelScene::deserialize(BinaryBuffer&) {}

bool LevelScene::handle_event(const GameEvent* event) {
    // Events consumed by the base scene never reach the lava and cluster handling below.
    if (Scene2d::handle_event(event)) return true;
    if (event->type == EventTypeId<ExplosionPeakEvent>()) {
        if (lava_explosions & 1) {
            const ExplosionPeakEvent& peak = *event->cast<ExplosionPeakEvent>();
            // The disc's radius is 0.9 of the blast's, computed in double; a peak radius of 10
            // gives 9.
            create_lava_explosion(peak.position, static_cast<float>(static_cast<double>(peak.radius) * 0.9));
        }
    } else if (event->type == EventTypeId<ClusterEvent>()) {
        launch_clusters(event->cast<ClusterEvent>()->desc);
    }
    // Events handled here are still reported as not consumed.
    return false;
}

void LevelScene::draw() {
    Engine& engine = Engine::instance();
    const double t = scene_time();
    // Both components swing between 0.75 and 1.25; at t = 0 the modulator is (1, 1.25).
    engine.set_effect_parameter(lava_effect_, "modulator",
                                Variant(vector2(static_cast<float>(1.0 + 0.25 * std::sin(0.1 * t)),
                                                static_cast<float>(1.0 + 0.25 * std::cos(0.2 * t)))));
    // The pass is skipped when there are no type 1 visuals.
    if (!type1_visuals().empty()) draw_fluid_pass();
    // Applied again for the screen, because the fluid pass applied it while drawing into its own
    // target.
    camera().apply_transform();
    Scene2d::draw();
}

void LevelScene::draw_fluid_pass() {
    Engine& engine = Engine::instance();
    engine.set_render_target("lava");
    // Transparent black, so that the additive sum of the fluid layers starts from zero.
    engine.set_clear_color(Color(0.0f, 0.0f, 0.0f, 0.0f));
    engine.clear();
    engine.set_state(STATE_BLENDING, true);
    // The viewport matches the "lava" target's size, screen_size_.
    engine.push_viewport(0, 0, static_cast<int>(screen_size_.x), static_cast<int>(screen_size_.y), false);
    camera().apply_transform();
    engine.force_effect(preprocess_effect_);
    // Additive blending makes overlapping fluid visuals sum in the target.
    engine.set_blend_mode(BLEND_ADDITIVE);
    for (const SmartPtr<Node>& node : type1_visuals()) renderer().render(node);
    engine.unforce_effect();
    engine.display();
    engine.pop_viewport();
    // Rendering goes back to the screen after the viewport pushed above is popped.
    engine.set_render_target(nullptr);
    // The fluid shaders get the engine's current screen size, which is set on both the lava and
    // the stone effect.
    const Variant size(vector2(static_cast<float>(engine.screen_width()), static_cast<float>(engine.screen_height())));
    engine.set_effect_parameter(lava_effect_, "screenSize", size);
    engine.set_effect_parameter(stone_effect_, "screenSize", size);
    // The scene graph (the fluid layers among it) blends by alpha again: the
    // fluid shaders cut the fluid's outline out of its quads by alpha.
    engine.set_blend_mode(BLEND_ALPHA);
}

Entity* LevelScene::throw_grenade(const std::string& weapon_name, const vector3& position, const vector3& direction,
                                  float power, double timer, SoftBody* thrower) {
    const ptree& weapon = weapons.get_child(weapon_name);
    // This is the reader the load rules run, so a throw plays the values they accepted.
    const WeaponThrowDesc w = ReadWeaponThrow(DescReader(weapon, weapon_name + ".", nullptr));

    vector3 dir = direction;
    NormalizeVector3(dir, dir);
    const float speed = w.speed(power);
    const vector3 velocity(dir.x * speed, dir.y * speed, dir.z * speed);

    // Weapons without a "cluster" child get an empty tree.
    const ptree& cluster = ChildAtPathOrEmpty(weapon, "cluster");
    // Clusters launch from the throw point with the throw's velocity, the thrower's body is
    // ignored, and no grenade entity is made.
    if (w.clusters_only) {
        ClusterDesc desc;
        desc.description = cluster;
        desc.position = position;
        desc.velocity = velocity;
        desc.ignored_body = thrower;
        launch_clusters(desc);
        return nullptr;
    }

    // The body is named by the weapon but looked up at the root of the weapons tree; a missing one
    // throws.
    const ptree& body_desc = weapons.get_child(w.body);
    SoftBodyDesc desc;
    InitSoftBodyDesc(desc, body_desc, "");
    SmartPtr<SoftBody> body(new SoftBody());
    CreateSoftBody_Circle(*body, desc);
    body->set_velocity(velocity, false);

    // A timer of 0 makes the grenade go off by contact.
    if (!w.timed) timer = 0.0;

    // The unique_ptr frees the grenade if a setter throws before add_entity takes it.
    std::unique_ptr<GrenadeEntity> grenade(new GrenadeEntity(timer, w.ground_triggered, w.slob_triggered));
    grenade->set_soft_body(body);
    grenade->set_texture(GetTexture(desc.texture));
    grenade->explodable_behavior()->set_explosion_desc(
        ChildAtPathOrEmpty(weapons, "explosionTypes." + w.explosion_type));
    // The cluster description is kept so that the grenade's explosion can release the clusters
    // later.
    grenade->explodable_behavior()->set_cluster_desc(cluster);

    SetPosition(grenade.get(), position);
    // The pointer is taken before release, because the scene owns the grenade from add_entity on.
    GrenadeEntity* result = grenade.get();
    add_entity(grenade.release(), true);

    // The grenade starts inside its thrower; they keep apart only once
    // their spheres no longer overlap. A thrower that is not in the physics
    // collides with nothing anyway.
    PhysicsHandler* physics = physics_handler();
    if (thrower && physics && physics->ignore_list(thrower)) {
        physics->ignore_collisions(thrower, body.get(), COLLISION_IGNORE_UNTIL_APART);
    }
    return result;
}

Entity* LevelScene::create_explosion(const vector3& position, const ptree& type, const ClusterDesc& cluster) {
    // No key prefix is used here, because the type tree is passed in directly rather than found by
    // path.
    const ExplosionDesc e = ReadExplosionType(DescReader(type, std::string(), nullptr));

    ExplosionEntity* explosion = new ExplosionEntity();
    explosion->add_behavior<behaviors::Transform>("transform");
    explosion->add_behavior<behaviors::Explosion>("explosion")->set_parameters(e.radius, e.damage);
    explosion->add_behavior<behaviors::Rest>("rest")->keep_awake = true;
    add_entity(explosion, true);
    SetPosition(explosion, position);

    // The "explosion" event fires now, while the peak (and any clusters) come after the type's
    // peak delay.
    emit_event(new ExplosionEvent(position, e.radius, e.damage, e.force), 0.0);
    emit_event(new ExplosionPeakEvent(position, e.radius, e.damage, e.force), e.peak_delay);
    // A cluster record without a positive "num" releases nothing.
    if (cluster.description.get<int>("num", 0) > 0) emit_event(new ClusterEvent(cluster), e.peak_delay);

    // An explosion type without a sound file plays no sound.
    if (!e.sound_file.empty()) SoundHandler::play_sound(e.sound_file.c_str(), e.sound_volume);

    // Only an ActionCameraController is shaken; any other controller, or none, gets no shake.
    if (auto* controller = dynamic_cast<ActionCameraController*>(camera_controller_.get())) {
        const MatchConfig& config = settings();
        const vector3 eye = controller->position();
        // The vector points from the blast to the camera's eye; with the eye at (0,0,10) and the
        // blast at the origin it normalises to (0,0,1) and is then scaled by the amplitude.
        vector3 away(eye.x - position.x, eye.y - position.y, eye.z - position.z);
        NormalizeVector3(away, away);
        away *= config.camera.explosionShakeAmplitude;
        controller->shake(away, ShakeSwings(config.camera.explosionShakeIterations), config.camera.explosionShakeTime,
                          config.camera.explosionShakeDamping);
    }
    return explosion;
}

const MatchConfig& LevelScene::settings() const {
    // The defaults are static, so the reference returned stays valid after the call.
    static const MatchConfig defaults;
    return game_config_ ? *game_config_ : defaults;
}

}  // namespace vo
