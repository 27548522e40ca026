/*
 * Plays a turn for the computer as a state machine driven by update. A search routine lists the
 * possible shots, and the best one is chosen by weighting who its blast would hit. The slob then
 * aims, charges and fires; or it walks, settles and searches again; or it ends the turn.
 * begin_turn resets the per-turn state and must come first. Routines step from the top of a stack,
 * and timed steps go through wait_, which switches state_ to next_state_ when it runs out.
 */
#include "game/ai/ai_player.h"

#include "engine/core/error.h"
#include "engine/physics/soft_body.h"
#include "engine/scene/entity.h"
#include "game/ai/ai_random.h"
#include "game/behaviors/aim.h"
#include "game/behaviors/rest.h"
#include "game/behaviors/soft_body.h"
#include "game/level/level_scene.h"
#include "game/level/weapon_desc.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

namespace vo {

namespace {

// Shot choice: an enemy in the blast counts 1, a team mate -1.9; the
// thrower counts -0.01, or -2.9 once a first choice would have hit it.
constexpr float kEnemyWeight = 1.0f;
constexpr float kOwnWeight = -1.9f;
constexpr float kFirstSelfWeight = -0.01f;
constexpr float kLaterSelfWeight = -2.9f;
// The aim is set a little beyond the searched speed.
constexpr float kSpeedMargin = 1.015f;
// A search with no shot leads to a walk while attempts_ is below this; after that the turn ends.
constexpr int kMaxWalks = 3;
constexpr double kPause = 1.0;       // before aiming, before firing, before giving up
constexpr double kSettleWait = 0.5;  // after a walk, before the next search

float Dot(const vector3& a, const vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Compares in order, by entity and team only, so the same entities in another order count as a
// change.
bool SameEntities(const std::vector<EntityDesc>& a, const std::vector<EntityDesc>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].entity != b[i].entity || a[i].team != b[i].team) return false;
    return true;
}

}  // namespace

constexpr float AIPlayer::ERROR_SPREAD[3];

AIPlayer::AIPlayer() = default;

AIPlayer::~AIPlayer() = default;

void AIPlayer::begin_turn(const EntityDesc& self, const WorldDesc& world) {
    controls_.reset();
    self_desc_ = self;
    world_ = world;
    body_behavior_ = self.entity ? self.entity->get_behavior<behaviors::SoftBody>() : nullptr;
    aim_behavior_ = self.entity ? self.entity->get_behavior<behaviors::Aim>() : nullptr;
    rest_behavior_ = self.entity ? self.entity->get_behavior<behaviors::Rest>() : nullptr;
    charge_left_ = 0.0;
    attempts_ = 0;
    jump_chance_ = 0.0f;
    next_state_ = waiting;
    // A negative wait means no timer is running, because update only counts down a positive one.
    wait_ = -1.0;
    routines_.clear();
    finished_routines_.clear();
    self_weight_ = kFirstSelfWeight;
    state_ = start_search;
}

float AIPlayer::aim_error_factor(float x) {
    // Clamped so that it indexes ERROR_SPREAD. For u from 0 to 1 the factor runs from 1 - e/2 to 1
    // + e/2; a spread of 0.2 with x = 1 gives 0.9 to 1.1.
    const int level = std::min(std::max(difficulty, 0), 2);
    const float e = ERROR_SPREAD[level] * x;
    const double u = DrawRand() / 32767.0;
    return static_cast<float>(1.0 + u * e - e / 2.0);
}

void AIPlayer::refresh_world() {
    if (!world_source_) return;
    WorldDesc fresh = world_source_();
    // An unchanged list keeps the old world whole. Otherwise running searches drop the vanished
    // entities before the world is replaced.
    if (SameEntities(fresh.entities, world_.entities)) return;
    for (SmartPtr<AIRoutine>& routine : routines_)
        if (auto* search = dynamic_cast<ARFindPossibleShots*>(routine.get())) search->retain_entities(fresh);
    world_ = std::move(fresh);
}

void AIPlayer::update(double dt) {
    refresh_world();
    if (world_source_ && world_.index_of(self_desc_.entity) < 0) {
        // The slob has gone: nothing is steered any more.
        controls_.end_step();
        state_ = waiting;
        wait_ = -1.0;
        return;
    }

    AIRoutine* finished = nullptr;
    if (!routines_.empty()) {
        SmartPtr<AIRoutine> routine = routines_.back();
        // Only the top routine steps, once per update. A finished one is kept for debug_draw and
        // handed to evaluate in this same update.
        if (routine->run()) {
            routines_.pop_back();
            finished_routines_.push_back(routine);
            finished = routine.get();
        }
    }

    // When the countdown crosses zero the state becomes next_state_, and since wait_ is then no
    // longer positive, the timer stops.
    if (wait_ > 0.0) {
        wait_ -= dt;
        if (wait_ <= 0.0) state_ = next_state_;
    }

    controls_.end_step();

    switch (state_) {
        case end_turn:
            controls_.press(PlayerAction::end_turn);
            state_ = waiting;
            break;
        case start_search:
            finished_routines_.clear();
            routines_.push_back(SmartPtr<AIRoutine>(new ARFindPossibleShots(self_desc_, world_)));
            state_ = evaluate;
            break;
        case evaluate:
            // Acts only in the update in which a routine finished; otherwise the state holds while
            // the search runs.
            if (finished) evaluate_search(finished);
            break;
        case start_walk:
            start_walking();
            break;
        case walk:
            // After the first walk attempt the chance is 0.002, so RandomInt draws from 0 to 500
            // and a 0 jumps.
            if (jump_chance_ > 0.0f &&
                RandomInt(0, static_cast<int>(1.0 / static_cast<double>(jump_chance_))) == 0)
                controls_.set(PlayerAction::jump, 1.0f);
            controls_.set(PlayerAction::move, walk_direction_);
            break;
        case settle:
            // Once the body rests, waits follow_wait_ and then goes to follow_state_.
            if (rest_behavior_ && rest_behavior_->is_resting()) {
                next_state_ = follow_state_;
                wait_ = follow_wait_;
                state_ = waiting;
            }
            break;
        case aim:
            turn_aim(dt);
            break;
        case fire:
            // Fire is held while charge time remains, then set to 0 on every later update.
            if (charge_left_ > 0.0) {
                charge_left_ -= dt;
                controls_.set(PlayerAction::fire, 1.0f);
            } else {
                controls_.set(PlayerAction::fire, 0.0f);
            }
            break;
        default:
            break;
    }
}

void AIPlayer::evaluate_search(AIRoutine* routine) {
    auto* search = dynamic_cast<ARFindPossibleShots*>(routine);
    if (!search) throw Error("Expected routine ARFindPossibleShots!");

    // The state stays evaluate during the end-turn pause, which is harmless because evaluate acts
    // only on a finished routine.
    if (search->shots.empty()) {
        if (attempts_ < kMaxWalks) {
            attempts_ += 1;
            state_ = start_walk;
        } else {
            next_state_ = end_turn;
            wait_ = kPause;
            attempts_ += 1;
        }
        return;
    }

    const Shot best = search->choose_best_shot(kEnemyWeight, kOwnWeight, self_weight_);
    // A best shot that hits the thrower on the first search leads to one walk and then a search
    // that weighs the thrower at -2.9. Later self-hitting shots are taken.
    if (best.self_hit != 0 && attempts_ < 1) {
        attempts_ += 1;
        self_weight_ = kLaterSelfWeight;
        state_ = start_walk;
        return;
    }
    take_shot(best);
}

void AIPlayer::take_shot(const Shot& best) {
    if (!world_.scene) throw Error("The computer player's world has no scene.");
    const float max_velocity = ReadMaxVelocity(DescReader(world_.scene->weapons.get_child("grenade"), "grenade.", nullptr));
    const double max_shoot_time = world_.config ? world_.config->maxShootTime : MatchConfig().maxShootTime;

    // Set against the shot's velocity and 1.5 percent longer, with an error factor drawn
    // separately for each axis.
    aim_reference_ = vector3(best.velocity.x * -kSpeedMargin, best.velocity.y * -kSpeedMargin, 0.0f);
    aim_reference_.x *= aim_error_factor(1.0f);
    aim_reference_.y *= aim_error_factor(1.0f);
    const float time_per_speed = static_cast<float>(max_shoot_time / max_velocity);
    const float length = std::sqrt(Dot(aim_reference_, aim_reference_));
    // A 2 second maximum for a top speed of 20 gives 0.1 s per unit, so a length of 10 charges for
    // about 1 s before the error factor.
    const float charge = aim_error_factor(1.0f) * length * time_per_speed;
    charge_left_ = charge;

    state_ = waiting;
    next_state_ = aim;
    wait_ = kPause;
    attempts_ += 1;
}

void AIPlayer::start_walking() {
    // attempts_ has already been raised, so the first walk rolls with 0.002 and the third with
    // 0.004.
    jump_chance_ = static_cast<float>(attempts_ + 1) / 1000.0f;
    vector3 n;
    if (body_behavior_ && body_behavior_->soft_body()) n = body_behavior_->soft_body()->touch_normal();
    const vector3 g = world_.gravity();
    // Sign of the cross product of the touch normal with gravity. With gravity (0, -10), a normal
    // of (0.6, 0.8) gives 6 and walks +1; a level normal (0, 1), or no contact, gives 0 and walks
    // -1.
    walk_direction_ = -n.x * g.y + n.y * g.x > 0.0f ? 1.0f : -1.0f;
    state_ = walk;
    // Walks for a random time between attempts_ and attempts_ + 2 seconds, then settles and
    // searches again after kSettleWait.
    wait_ = RandomDouble(attempts_, attempts_ + 2);
    next_state_ = settle;
    follow_wait_ = kSettleWait;
    follow_state_ = start_search;
}

void AIPlayer::turn_aim(double dt) {
    if (!aim_behavior_) return;
    // t is the aim reference turned a quarter turn. The sign of its dot product with the aim
    // direction picks the way to turn.
    const vector3 t(aim_reference_.y, -aim_reference_.x, 0.0f);
    const float c0 = Dot(aim_behavior_->direction(), t);
    const float s = c0 < 0.0f ? -1.0f : 1.0f;
    controls_.set(PlayerAction::aim, s);

    const float speed = world_.config ? world_.config->aimRotationSpeed : MatchConfig().aimRotationSpeed;
    const float a0 = aim_behavior_->angle();
    // A trial turn of one step: a sign change or zero means the aim reaches the line within this
    // step, so firing is scheduled after a pause. The angle is then restored.
    aim_behavior_->set_angle(static_cast<float>(a0 + s * speed * dt));
    const float c1 = Dot(aim_behavior_->direction(), t);
    if (c1 * c0 <= 1e-6f) {
        next_state_ = fire;
        wait_ = kPause;
        state_ = waiting;
    }
    aim_behavior_->set_angle(a0);
}

void AIPlayer::debug_draw() {
    for (SmartPtr<AIRoutine>& routine : routines_) routine->debug_draw();
    // Finished routines are drawn too, and they are kept until the next search starts.
    for (SmartPtr<AIRoutine>& routine : finished_routines_) routine->debug_draw();
}

}  // namespace vo
