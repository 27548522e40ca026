// One step of the match, the one way its phase changes, and the work of every
// phase, in the order of the phase table in match.h.

#include "game/match/match.h"

#include "engine/core/profiler.h"
#include "engine/core/tweener.h"
#include "engine/scene/entity.h"
#include "engine/physics/physics_handler.h"
#include "engine/physics/soft_body.h"
#include "engine/scene/health.h"
#include "engine/scene/transform_behavior.h"
#include "engine/sfml/engine.h"
#include "engine/widgets/button_widget.h"
#include "engine/widgets/text_widget.h"
#include "game/app/int_to_string.h"
#include "game/behaviors/aim.h"
#include "game/behaviors/rest.h"
#include "game/camera/action_camera_controller.h"
#include "game/camera/vector_blend.h"
#include "game/level/item_desc.h"
#include "game/level/level_geometry_handle.h"
#include "game/match/match_config.h"
#include "game/match/match_entities.h"
#include "game/match/turn_angle.h"
#include "game/menus/match_results_screen.h"
#include "game/menus/notification_widget.h"
#include "game/menus/weapon_select_widget.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vo {

namespace {

constexpr float kPi = 3.1415927f;
// The scene steps of the fast settle, on top of the normal one.
constexpr int kFastSettleSteps = 4;
constexpr double kFixedStep = 1.0 / 60.0;

using ZoomTween = Tweener<SmoothTween<float>, TweenMethodCallback<float, ActionCameraController>>;
// The camera's look-at point or its custom offset.
using CameraPointTween =
    Tweener<SmoothTween<vector3>, TweenMethodCallbackConstRef<vector3, ActionCameraController>>;

// An entity without a rest behavior is at rest.
bool IsAtRest(Entity* entity) {
    const behaviors::Rest* rest = entity->get_behavior<behaviors::Rest>();
    return !rest || rest->is_resting();
}

}  // namespace

// Runs one frame of the match and returns false once the phase is leave, which tells the caller to
// stop stepping it. The order is: phase timer, tweens, notifications, mouse aim, phase work,
// camera sphere, parallax and scene physics. The lost-body and health bookkeeping at the end runs
// even when dt is zero.
bool Match::update(double dt) {
    VO_PROFILE_ZONE("match_update");

    // Leaving does not wait for the end of a pause.
    if (phase_ == MatchPhase::leave) return false;

    // While paused, dt becomes zero and nothing advances. The exception is one frame after
    // single_step_ is set: that frame keeps its real dt, and the flag is cleared so the next frame
    // is frozen again.
    if (paused_) {
        if (!single_step_) dt = 0.0;
        single_step_ = false;
    }

    if (dt > 0.0) {
        clock_ += dt;
        // A roundTime of zero or less means turns are not timed, and run_new_turn and run_play
        // then leave the round timer alone.
        const bool round_is_timed = config_->roundTime > 0.0;
        // The phase timer advances before the phase work. A wait that expires in this frame
        // switches to its pending phase, and that phase's work runs in the same frame.
        advance_phase_timer(dt);
        {
            VO_PROFILE_ZONE("advance_tweens");
            turn_tweens_.update(dt);
        }
        if (notifications_) notifications_->update(dt);
        if (TeamState* team = current_team_state()) {
            VO_PROFILE_ZONE("update_mouse_cursor");
            // Only teams with cpu_controlled of zero aim by mouse. They do so every frame while a
            // team is current, whatever the phase.
            if (team->cpu_controlled == 0) aim_at_mouse();
        }
        {
            VO_PROFILE_ZONE("process_input");
            do_phase_work(dt, round_is_timed);
            // If the phase work switched to leave, returning here skips this frame's scene update
            // and post-update.
            if (phase_ == MatchPhase::leave) return false;
        }
    }

    hold_timer_selection();
    // The level's bounding sphere is copied to the camera every frame when the level has one. With
    // none, the camera keeps the last sphere it was given.
    if (const Sphere* sphere = level_->bounding_sphere()) camera_->level_sphere = *sphere;

    if (dt > 0.0) {
        {
            VO_PROFILE_ZONE("parallax_update");
            scroll_parallax_layers(dt);
        }
        {
            VO_PROFILE_ZONE("update_scene");
            // The scene advances by dt scaled by time_scale_. With a time_scale_ of 0.5 at 60
            // frames per second, physics moves about 1/120 s per frame.
            scene_.update(static_cast<float>(time_scale_ * dt));
        }
    }

    {
        VO_PROFILE_ZONE("post_update");
        remove_lost_bodies();
        process_health_changes();
    }
    return true;
}

void Match::change_phase(MatchPhase next, double wait_seconds, MatchPhase meanwhile) {
    const bool waits = wait_seconds > 0.0;
    phase_timer_ = waits ? wait_seconds : 0.0;
    pending_phase_ = waits ? next : MatchPhase::idle;
    const MatchPhase old = phase_;
    phase_ = waits ? meanwhile : next;
    if (old != phase_ && phase_observer_) phase_observer_(old, phase_);
}

void Match::advance_phase_timer(double dt) {
    // A timer of zero or less means no wait is pending.
    if (!(phase_timer_ > 0.0)) return;
    phase_timer_ -= dt;
    // The pending phase is entered in the frame the timer reaches or passes zero; any overshoot
    // below zero is dropped.
    if (phase_timer_ <= 0.0) change_phase(pending_phase_);
}

void Match::do_phase_work(double dt, bool round_is_timed) {
    // Each phase's work runs once per frame while the phase lasts. idle, wait and leave do nothing
    // here, and shot_fired shares the turn_over work.
    switch (phase_) {
        case MatchPhase::idle:
        case MatchPhase::wait:
        case MatchPhase::leave: return;
        case MatchPhase::preview: return run_preview(dt);
        case MatchPhase::match_start: return run_match_start();
        case MatchPhase::turn_preparation: return run_turn_preparation();
        case MatchPhase::item_draw: return run_item_draw();
        case MatchPhase::item_notices: return run_item_notices();
        case MatchPhase::new_turn: return run_new_turn(round_is_timed);
        case MatchPhase::settle_bodies: return run_settle_bodies();
        case MatchPhase::settle_step: return run_settle_step();
        case MatchPhase::fast_settle: return run_fast_settle();
        case MatchPhase::turn_begins: return run_turn_begins();
        case MatchPhase::play: return run_play(dt, round_is_timed);
        case MatchPhase::shot_fired:
        case MatchPhase::turn_over: return run_turn_over(dt);
        case MatchPhase::wait_for_rest: return run_wait_for_rest(dt);
        case MatchPhase::count_teams: return run_count_teams();
        case MatchPhase::next_start_team: return run_next_start_team();
        case MatchPhase::results: return run_results();
    }
}

// The preview spins the world at 20 degrees per second, about 0.33 degrees per frame at 60 frames
// per second. set_world_rotation also re-aims gravity and the camera.
void Match::run_preview(double dt) { set_world_rotation(world_rotation_ + static_cast<float>(dt * 20.0)); }

void Match::run_match_start() {
    root_widget_->adjust_to_content(true);
    root_widget_->align_children(true);
    stats_.init(settings_);
    // current_team_ starts one below start_team_, and run_new_turn calls next_turn before it reads
    // the current team.
    current_team_ = start_team_ - 1;
    if (notifications_) notifications_->clear();
    prepare_computer_player();
    change_phase(MatchPhase::turn_preparation, 1.0);
}

void Match::run_turn_preparation() {
    pan_offset_ = vector3();
    // Clearing the turn tweens drops any camera tween left from the last turn, so the zoom tween
    // added next is the only one running.
    turn_tweens_.clear();
    camera_->absorb_custom_offset();
    camera_->set_following(false);
    turn_tweens_.add(new ZoomTween(config_->newTurnTransitionTime, camera_->zoom(), camera_->zoom_for_min_box(),
                                   camera_.get(), &ActionCameraController::set_zoom));
    change_phase(MatchPhase::item_draw);
}

void Match::run_item_draw() {
    collect_body_spheres();
    // ReadItemDraws reads how many items to drop this turn from the items data. The second
    // argument is true only on the first turn, because turn_count_ is still zero until
    // run_new_turn first increments it.
    const int draws = ReadItemDraws(DescReader(scene_.items, std::string(), nullptr), turn_count_ == 0);
    new_items_.clear();
    for (int i = 0; i < draws; ++i) {
        const std::string path = draw_random_item();
        // An empty path means nothing was drawn, and that draw is skipped, so fewer than draws
        // items can be added.
        if (!path.empty()) new_items_.push_back(NewItem{path, add_item(path)});
    }
    change_phase(MatchPhase::item_notices);
}

void Match::run_item_notices() {
    // An item taken or destroyed before its notice is not shown.
    while (!new_items_.empty() && !is_live_entity(new_items_.front().item)) new_items_.pop_front();
    if (new_items_.empty()) {
        change_phase(MatchPhase::new_turn);
        return;
    }
    // Each pass shows one item: it notifies, tweens the camera's look-at point from its position
    // to the item, and re-enters item_notices after 1.5 transition times. With a 1.0 s transition,
    // each notice holds for 1.5 s and the tween takes the first 1.0 s.
    const NewItem item = new_items_.front();
    // The name is read from the items tree at the item's key followed by .name; property_tree's
    // get<std::string> throws if that path is missing.
    notify("new item: " + scene_.items.get<std::string>(item.key + ".name"));
    vector3 target;
    GetPosition(item.item, target);
    const double transition = config_->newTurnTransitionTime;
    turn_tweens_.add(
        new CameraPointTween(transition, camera_->position(), target, camera_.get(), &ActionCameraController::set_look_at));
    new_items_.pop_front();
    change_phase(MatchPhase::item_notices, 1.5 * transition);
}

void Match::run_new_turn(bool round_is_timed) {
    // The 0.999 keeps the timer at or above roundTime for nearly the first second: a roundTime of
    // 30 starts the timer at 30.999.
    if (round_is_timed) set_round_timer(config_->roundTime + 0.999);
    // Gravity is applied here on every new turn from world_up_ and time_scale_, which also
    // switches it on after start_match_steps set it to zero.
    apply_gravity();
    dying_slobs_.clear();
    reset_life_bar_ghosts();
    // turn_count_ becomes 1 on the first turn, after run_item_draw has read it as 0.
    turn_count_ += 1;
    next_turn();
    TeamState* team = current_team_state();
    if (team) notify(team->desc->name + ", your turn!");
    camera_->set_focus_entity(acting_slob());
    // Opens the stats round of the acting team and member. MatchStats throws if damage or a kill
    // is recorded before any round is open.
    if (team) stats_.next_round(current_team_, team->acting_member);
    charging_ = false;
    reset_hud_for_turn(team);
    // Starts the settling chain. settle_bodies damps soft bodies each frame for one
    // newTurnTransitionTime, then settle_step enters fast_settle for a tenth of that time, then
    // turn_begins follows. With a 1.0 s transition, that is 1.0 s of damping, then 0.1 s of fast
    // settling.
    change_phase(MatchPhase::settle_step, config_->newTurnTransitionTime, MatchPhase::settle_bodies);
}

void Match::run_settle_bodies() { scene_.physics_handler()->damp_softbodies(config_->newTurnBodyDamping); }

void Match::run_settle_step() {
    change_phase(MatchPhase::turn_begins, config_->newTurnTransitionTime / 10.0, MatchPhase::fast_settle);
}

void Match::run_fast_settle() {
    for (int i = 0; i < kFastSettleSteps; ++i) {
        // Each frame of fast_settle damps at half the configured damping and adds four fixed scene
        // steps. At 60 frames per second, the 0.1 s of a 1.0 s transition adds about 24 steps.
        scene_.physics_handler()->damp_softbodies(config_->newTurnBodyDamping * 0.5f);
        scene_.update(static_cast<float>(kFixedStep));
    }
}

void Match::run_turn_begins() {
    TeamState* team = current_team_state();
    // A computer turn is begun only for a cpu_controlled value equal to 1.
    if (team && team->cpu_controlled == 1) begin_computer_turn();
    // The world-rotate button is enabled only for a team with rotations left; run_turn_over
    // disables it again.
    if (team && team->world_rotations_left != 0 && world_rotate_button_) {
        world_rotate_button_->enable_state(WS_ENABLED);
        update_world_rotate_button();
    }
    change_phase(MatchPhase::play);
}

void Match::run_play(double dt, bool round_is_timed) {
    Entity* slob = acting_slob();
    const behaviors::Health* health = slob ? HealthOf(slob) : nullptr;
    // The turn ends as soon as there is no acting slob or its health is below 1. A slob with no
    // health behavior counts as alive.
    if (!slob || (health && health->value < 1.0f)) {
        change_phase(MatchPhase::turn_over);
        return;
    }
    // Human teams take the fuse from the pressed timer button and move by polled input. Every
    // other team is handled by drive_computer_player.
    if (current_team_state()->cpu_controlled == 0) {
        select_timer(static_cast<double>(pressed_timer_button()));
        controls_.poll_devices();
        control_active_slob(dt, controls_);
    } else {
        drive_computer_player(dt);
    }
    if (!camera_->following()) camera_->set_following(true);
    // The round clock stands still while a shot charges. From 30.999 s it drops below zero, ending
    // the turn, after about 31 s of play without charging.
    if (!charging_ && round_is_timed) {
        set_round_timer(round_timer_ - dt);
        if (round_timer_ < 0.0) change_phase(MatchPhase::turn_over);
    }
    on_slob_died();
}

// Runs in a single frame. It tidies the HUD and camera, eases the custom offset back to zero over
// 1.5 s, makes the acting slob's body sticky, and moves on to wait_for_rest with the rest clocks
// started from the current clock.
void Match::run_turn_over(double dt) {
    if (world_rotate_button_) world_rotate_button_->disable_state(WS_ENABLED);
    camera_->set_zoom_limit(1.0f);
    if (!camera_->following()) camera_->set_following(true);
    camera_->set_refresh_countdown(2.0 * dt);
    charging_ = false;
    change_phase(MatchPhase::turn_over);
    turn_tweens_.add(new CameraPointTween(1.5, camera_->custom_offset(), vector3(), camera_.get(),
                                          &ActionCameraController::set_custom_offset));
    if (rotation_hint_) rotation_hint_->disable_state(WS_VISIBLE);
    camera_->set_focus_entity(nullptr);
    if (SoftBody* body = BodyOf(acting_slob())) body->enable_sticky_particles(true);
    change_phase(MatchPhase::wait_for_rest);
    rest_clock_ = 0.0;
    rest_wait_start_ = clock_;
    // timer_end_time_ is the match time at which the fuse chosen by timer_seconds runs out;
    // count_fuse_down compares clock_ against it.
    timer_end_time_ = clock_ + timer_seconds();
}

// Waits for a quiet scene before counting teams. Nothing moves on while slobs are dying, and the
// scene must stay at rest for more than 0.5 s, unless it is still moving LONGEST_REST_WAIT seconds
// after the turn ended.
void Match::run_wait_for_rest(double dt) {
    count_fuse_down();
    on_slob_died();
    if (!dying_slobs_.empty()) return;

    if (all_at_rest()) {
        // rest_clock_ is tested before it grows, so the switch comes on the first frame after more
        // than 0.5 s of rest. Any motion resets it to zero.
        if (rest_clock_ > 0.5) change_phase(MatchPhase::count_teams);
        rest_clock_ += dt;
    } else if (clock_ - rest_wait_start_ > LONGEST_REST_WAIT) {
        // Bodies jostling in a heap can keep each other moving for ever; the
        // match does not wait on them longer than this.
        std::cout << "scene not at rest after " << LONGEST_REST_WAIT << " seconds; the turn ends" << std::endl;
        change_phase(MatchPhase::count_teams);
    } else {
        rest_clock_ = 0.0;
        // While bodies move, a 0.2 s wait is started, after which wait_for_rest is entered again.
        change_phase(MatchPhase::wait_for_rest, 0.2);
    }
}

// Living teams are those with a slob entity still present. With two or more, a new turn is
// prepared. With one, that team gets 10 points and a win notice. With none, the winner is recorded
// as -1. The last two cases wait 2.5 s before next_start_team.
void Match::run_count_teams() {
    clear_life_bar_ghosts();
    refresh_life_bars();

    int last_living = -1;
    const int living = count_living_teams(last_living);
    if (living > 1) {
        change_phase(MatchPhase::turn_preparation);
        return;
    }
    if (living == 1) {
        TeamState& winner = teams_[static_cast<std::size_t>(last_living)];
        winner.desc->points += 10;
        next_turn();
        notify(winner.desc->name + " WON!");
        stats_.set_winner(last_living);
    } else {
        stats_.set_winner(-1);
    }
    change_phase(MatchPhase::next_start_team, 2.5);
}

void Match::run_next_start_team() {
    const int n = static_cast<int>(settings_.num_teams());
    // Rotates the team that starts the next match: with 3 teams, a start team of 2 becomes 0. With
    // no teams, it is 0 and no modulo by zero occurs.
    start_team_ = n > 0 ? (start_team_ + 1) % n : 0;
    change_phase(MatchPhase::results);
}

void Match::run_results() {
    results_screen_->set_results(stats_);
    PushScreen(SmartPtr<IScreen>(results_screen_));
    // Entering idle ends all phase work once the results screen is pushed, so it is pushed only
    // once.
    change_phase(MatchPhase::idle);
}

// While the fuse has time left, the pressed timer button drops by one whenever its value minus one
// would still end after timer_end_time_, so the selection follows the whole seconds left, rounded
// up. With 2.5 s left, a button of 4 gives clock_ + 3 > end, so 3 is selected. At the end, the
// timer becomes 0.
void Match::count_fuse_down() {
    if (timer_end_time_ > clock_) {
        hold_timer_selection();
        const int v = pressed_timer_button();
        if (v > 0 && (v - 1) + clock_ > timer_end_time_) select_timer(static_cast<double>(v - 1));
    } else {
        select_timer(0.0);
    }
}

// Counts teams with at least one slob whose entity is still set, stopping at the first such
// member. last_living gets the index of the last living team and is left unchanged when none
// lives.
int Match::count_living_teams(int& last_living) const {
    int living = 0;
    for (std::size_t t = 0; t < teams_.size(); ++t) {
        for (int index : teams_[t].members) {
            if (slobs_[static_cast<std::size_t>(index)].entity) {
                ++living;
                last_living = static_cast<int>(t);
                break;
            }
        }
    }
    return living;
}

void Match::set_world_rotation(float degrees) {
    world_rotation_ = degrees;
    apply_world_rotation();
}

void Match::apply_world_rotation() {
    // At 0 degrees, up is (0,1) and right is (1,0). At 90 degrees, up is (1,0) and right is
    // (0,-1), so the two stay perpendicular.
    const float r = world_rotation_ * kPi / 180.0f;
    world_up_ = vector3(std::sin(r), std::cos(r), 0.0f);
    world_right_ = vector3(std::cos(r), -std::sin(r), 0.0f);
    camera_->set_rotation(world_rotation_);
    // Gravity follows the new up direction, so rotating the world also turns gravity.
    apply_gravity();
}

void Match::apply_gravity() {
    // Gravity points along -world_up_ with magnitude gravity times time_scale_, which is (0, -g,
    // 0) at 0 degrees.
    const float g = static_cast<float>(config_->gravity * time_scale_);
    scene_.physics_handler()->set_gravity(vector3(-world_up_.x * g, -world_up_.y * g, 0.0f));
}

// Applies IsAtRest to the scene's entities with BOOLEAN_EVALUATION_ALL.
bool Match::all_at_rest() { return scene_.evaluate_entities(&IsAtRest, BOOLEAN_EVALUATION_ALL); }

// Projects the slob into screen space and turns the direction from the mouse to it into an aim
// angle measured from the world rotation. Mouse y is flipped with the screen height before the
// difference is taken.
void Match::aim_at_mouse() {
    Entity* slob = acting_slob();
    behaviors::Aim* aim = AimOf(slob);
    if (!slob || !aim) return;

    Engine& engine = Engine::instance();
    // The camera transform is applied first, so project uses this frame's camera.
    apply_camera_transform();
    vector3 position;
    GetPosition(slob, position);
    float sx = 0.0f;
    float sy = 0.0f;
    float sz = 0.0f;
    engine.project(&sx, &sy, &sz, position.x, position.y, position.z);
    const float mx = engine.mouse_x();
    const float my = engine.mouse_y();
    const float h = static_cast<float>(engine.screen_height());
    vector2 d(sx - mx, sy - (h - my));
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A zero-length vector, with the mouse exactly on the slob, is left as it is instead of being
    // divided by zero.
    if (length > 0.0f) d = vector2(d.x / length, d.y / length);
    aim->set_angle(world_rotation_ - TurnAngleDegrees(d.x, d.y));
}

// Moves each layer's source frame by its scroll speed times dt on all four edges, so the frame
// keeps its size. With scroll_x of 0.1 and dt of 0.5, left and right each grow by 0.05.
void Match::scroll_parallax_layers(double dt) {
    for (std::vector<ParallaxLayerImage>* layers : {&back_layers_, &front_layers_}) {
        for (ParallaxLayerImage& layer : *layers) {
            Frame& src = layer.image.src_frame;
            const float dx = static_cast<float>(layer.scroll_x * dt);
            const float dy = static_cast<float>(layer.scroll_y * dt);
            src.set_left(src.left() + dx);
            src.set_right(src.right() + dx);
            src.set_top(src.top() + dy);
            src.set_bottom(src.bottom() + dy);
        }
    }
}

}  // namespace vo
