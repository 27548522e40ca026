// Cluster bombs in a level scene over the generated level: the directions
// and speeds of a launch, the collisions siblings and the thrower ignore,
// bad counts and cluster weapons, and a cluster bomb bursting into bomblets
// that each explode.

#include "engine/core/random.h"
#include "engine/physics/physics_handler.h"
#include "engine/scene/scene2d_event_listener.h"
#include "game/behaviors/explodable.h"
#include "game/behaviors/game_events.h"
#include "game/behaviors/soft_body.h"
#include "game/level/weapon_desc.h"
#include "support/game/level_scene_harness.h"
#include "support/game/scene_checks.h"

#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/info_parser.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vo;
using vo_test::LevelSceneHarness;
using vo_test::LevelSceneSetup;
using vo_test::ShippedConfig;

// The shipped weapons with a clusters-only weapon, a cluster weapon that
// has no speed and one that has almost none, and two generations of
// clusters that each keep 1e16 of their release (no available weapon names
// them, so the load rules let them be).
LevelSceneSetup WithTestWeapons() {
    // Only weapons.info is replaced, and the test weapons are appended after the whole shipped
    // text, so shipped weapons such as "bomblet" and "clusterBomb" can still be named beside
    // "burst", "stiff", "sluggish" and "keeper".
    LevelSceneSetup setup;
    setup.config_files["weapons.info"] = ShippedConfig("weapons.info") + R"(
burst { clustersOnly true maxVelocity 20 cluster { type bomblet num 3 directionalRelative 1 } }
stiff { maxVelocity 0 body bombletBody timed false groundTriggered true slobTriggered true }
sluggish { maxVelocity 1e-37 body bombletBody timed false groundTriggered true slobTriggered true }
keeper { maxVelocity 45 body clusterBombBody timed false groundTriggered true slobTriggered true
         cluster { type bomblet num 3 directionalRelative -1e16 } }
)";
    return setup;
}

// Reads Boost's INFO format, the form a cluster description is kept in; a malformed text makes
// read_info throw instead of returning a partial tree.
ptree Info(const std::string& text) {
    std::istringstream in(text);
    ptree tree;
    boost::property_tree::read_info(in, tree);
    return tree;
}

// "type <type> " is put in front of the keys, so every description names a cluster weapon:
// Clusters("num 2") gives "type bomblet num 2". The fixed release point (0, 30, 0) is where the
// direction test expects every cluster's centre.
ClusterDesc Clusters(const std::string& keys, const vector3& velocity = vector3(), const char* type = "bomblet") {
    ClusterDesc cluster;
    cluster.description = Info(std::string("type ") + type + " " + keys);
    cluster.position = vector3(0.0f, 30.0f, 0.0f);
    cluster.velocity = velocity;
    return cluster;
}

// The grenades the scene gained since `before` entities.
std::vector<GrenadeEntity*> NewGrenades(LevelSceneHarness& world, unsigned before) {
    // Only indices from `before` on are scanned, so this relies on new entities being appended at
    // the end; any non-grenade entity there is dropped by the dynamic_cast.
    std::vector<GrenadeEntity*> found;
    for (unsigned i = before; i < world.scene().num_entities(); ++i) {
        if (auto* g = dynamic_cast<GrenadeEntity*>(world.scene().entity(i))) found.push_back(g);
    }
    return found;
}

// The single step after the kills lets them take effect before the next case records its starting
// entity count.
void Remove(const std::vector<GrenadeEntity*>& grenades, LevelSceneHarness& world) {
    for (GrenadeEntity* g : grenades) g->kill_entity();
    world.step();
}

TEST(Clusters, EachClusterLeavesInTheDirectionsOfItsDescription) {
    LevelSceneHarness world(WithTestWeapons());
    PhysicsHandler& physics = *world.scene().physics_handler();
    // A case passes when x matches to 1e-4 and y is within `across` of the expected value.
    // Example: "half of it plus a speed across it" releases at (8, 0, 0) with directionalRelative
    // 0.5, so x is 4, and orthogonalVel 2 lets y range over -2 to 2. The last two cases turn
    // gravity to (-10, 0, 0), so "up" becomes +x and a sideways speed of 3 becomes (0, -3, 0).
    struct Case {
        std::string what;
        std::string keys;
        vector3 release_velocity;
        vector3 gravity;
        vector3 velocity;      // of every cluster
        float across = 0.0f;   // plus up to this much across the release velocity
    };
    const Case cases[] = {
        {"straight up at 5", "num 3 minVerticalVel 5 maxVerticalVel 5", vector3(), vector3(0, -10, 0),
         vector3(0, 5, 0)},
        {"released at rest: the directed part adds nothing", "num 2 directionalRelative 0.5 orthogonalVel 2",
         vector3(), vector3(0, -10, 0), vector3()},
        {"half the release velocity", "num 2 directionalRelative 0.5", vector3(8, 0, 0), vector3(0, -10, 0),
         vector3(4, 0, 0)},
        {"more than all of it", "num 2 directionalRelative 1.5", vector3(8, 0, 0), vector3(0, -10, 0),
         vector3(12, 0, 0)},
        {"half of it plus a speed across it", "num 4 directionalRelative 0.5 orthogonalVel 2", vector3(8, 0, 0),
         vector3(0, -10, 0), vector3(4, 0, 0), 2.0f},
        {"sideways is across gravity", "num 2 minHorizontalVel 3 maxHorizontalVel 3", vector3(),
         vector3(0, -10, 0), vector3(3, 0, 0)},
        {"up follows the world's rotation", "num 2 minVerticalVel 5 maxVerticalVel 5", vector3(),
         vector3(-10, 0, 0), vector3(5, 0, 0)},
        {"so does sideways", "num 2 minHorizontalVel 3 maxHorizontalVel 3", vector3(), vector3(-10, 0, 0),
         vector3(0, -3, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gravity is set before each launch because the vertical and horizontal keys are measured
        // against it.
        physics.set_gravity(c.gravity);
        const unsigned before = world.scene().num_entities();
        world.scene().launch_clusters(Clusters(c.keys, c.release_velocity));
        const std::vector<GrenadeEntity*> clusters = NewGrenades(world, before);
        // Every case's keys start with "num N": substr(4) skips "num ", and stoi stops at the next
        // space, so "num 4 directionalRelative 0.5 ..." expects 4 clusters.
        ASSERT_EQ(clusters.size(), static_cast<std::size_t>(std::stoi(c.keys.substr(4))));
        for (GrenadeEntity* g : clusters) {
            const vector3 v = g->soft_body()->get_velocity();
            EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
            EXPECT_NEAR(v.y, c.velocity.y, c.across + 1e-4f);
            EXPECT_TRUE(g->soft_body_behavior()->ignore_explosions);
            const vector3 at = g->soft_body()->calculate_center();
            EXPECT_NEAR(at.x, 0.0f, 1e-4f);
            EXPECT_NEAR(at.y, 30.0f, 1e-4f);
        }
        Remove(clusters, world);
    }
}

// The generator is seeded twice with 11. If launching from rest draws no random number for
// directionalRelative or orthogonalVel, the first Rand() after the launch equals the first draw of
// a fresh seed. Two of the launch's keys are fixed values here, so no draw should happen.
TEST(Clusters, ARestingReleaseDrawsNoNumberForTheDirectedPart) {
    LevelSceneHarness world;
    SeedRand(11);
    const int first = Rand();
    SeedRand(11);
    world.scene().launch_clusters(Clusters("num 3 directionalRelative 0.5 orthogonalVel 2"));
    EXPECT_EQ(Rand(), first);
}

// "burst" is clustersOnly, so the test requires throw_grenade to return no grenade. Its clusters
// still carry the throw: power 0.5 times maxVelocity 20 gives speed 10 along (1, 0, 0), and
// directionalRelative 1 passes all of it on, so each cluster moves at (10, 0).
TEST(Clusters, SiblingsNeverCollideAndTheThrowerOnlyUntilApart) {
    LevelSceneHarness world(WithTestWeapons());
    SlobEntity* thrower = world.add_slob(vector3(0.0f, 30.0f, 0.0f));
    SoftBody* thrower_body = thrower->soft_body().get();
    const unsigned before = world.scene().num_entities();
    // Thrown to the right at speed 10: every cluster keeps all of it.
    EXPECT_EQ(world.scene().throw_grenade("burst", vector3(0.0f, 30.0f, 0.0f), vector3(1, 0, 0), 0.5f, 0.0,
                                          thrower_body),
              nullptr);
    const std::vector<GrenadeEntity*> clusters = NewGrenades(world, before);
    ASSERT_EQ(clusters.size(), 3u);
    PhysicsHandler& physics = *world.scene().physics_handler();
    for (GrenadeEntity* g : clusters) {
        SCOPED_TRACE(g);
        EXPECT_NEAR(g->soft_body()->get_velocity().x, 10.0f, 1e-4f);
        EXPECT_NEAR(g->soft_body()->get_velocity().y, 0.0f, 1e-4f);
        // The list pairs each ignored body with its condition. Both vectors are sorted before
        // comparing, so the order the physics handler keeps does not matter. Each of the 3
        // clusters must list the thrower until apart and its 2 siblings always, and nothing else.
        std::vector<std::pair<SoftBody*, CollisionIgnoreCondition>> ignored;
        for (const PhysicsHandler::IgnoredBody& pair : *physics.ignore_list(g->soft_body().get()))
            ignored.emplace_back(pair.other, pair.condition);
        std::vector<std::pair<SoftBody*, CollisionIgnoreCondition>> expected;
        expected.emplace_back(thrower_body, COLLISION_IGNORE_UNTIL_APART);
        for (GrenadeEntity* sibling : clusters) {
            if (sibling != g) expected.emplace_back(sibling->soft_body().get(), COLLISION_IGNORE_ALWAYS);
        }
        std::sort(ignored.begin(), ignored.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ignored, expected);
    }
}

// The launch prints each cluster's power: its speed over the cluster
// weapon's "maxVelocity"; a weapon without speed gives power 0, not an
// undefined one.
TEST(Clusters, ThePowerIsTheSpeedOverTheClusterWeaponsMaxVelocity) {
    // "bomblet" is expected to print power 0.5 for speed 5, so its maxVelocity works out to 10.
    // "stiff" has maxVelocity 0, and the test requires power 0 and a finite velocity rather than a
    // division by zero.
    LevelSceneHarness world(WithTestWeapons());
    struct Case {
        const char* type;
        const char* power;
    };
    for (const Case& c : {Case{"bomblet", " AND POWER 0.5\n"}, Case{"stiff", " AND POWER 0\n"}}) {
        SCOPED_TRACE(c.type);
        const unsigned before = world.scene().num_entities();
        // The output is captured around the launch only. The match includes the trailing newline,
        // so "POWER 0" cannot also match a longer number.
        testing::internal::CaptureStdout();
        world.scene().launch_clusters(Clusters("num 1 minVerticalVel 5 maxVerticalVel 5", vector3(), c.type));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("LAUNCHING CLUSTER WITH DIR (0, 5, 0)" + std::string(c.power)), std::string::npos) << out;
        const std::vector<GrenadeEntity*> clusters = NewGrenades(world, before);
        ASSERT_EQ(clusters.size(), 1u);
        const vector3 v = clusters[0]->soft_body()->get_velocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        Remove(clusters, world);
    }
}

// A share of a fast release may be faster than the speed's later uses take
// (its square, its power, the physics step): such a cluster leaves in its
// direction at the fastest speed they take, and the scene plays on with it,
// the clusters of clusters included.
TEST(Clusters, AReleaseTooFastForItsUsesLeavesAtTheFastestSpeedInItsDirection) {
    LevelSceneHarness world(WithTestWeapons());
    world.scene().physics_handler()->set_gravity(vector3(0.0f, -10.0f, 0.0f));
    // Power is capped at half the float range. For "sluggish", maxVelocity 1e-37, the fastest
    // speed is 1.7014e38 × 1e-37 ≈ 17.01, and its release of length 100 from (60, 80) exceeds it.
    const float fastest_power = 0.5f * std::numeric_limits<float>::max();
    struct Case {
        std::string what;
        const char* type;
        std::string keys;
        vector3 release_velocity;
        double speed;  // of every cluster, along the release velocity
    };
    // Case 1: the release (1200, 1600) has length 2000, and times 1e16 it goes far past
    // kMaxClusterSpeed. Case 2: a release of -3e38 is beyond the float square root (about
    // 1.84e19), so squaring it would overflow. All three must leave capped, in the release
    // direction.
    const Case cases[] = {
        {"the largest share of a release a blast gave", "keeper", "num 3 directionalRelative 1e16",
         vector3(1200, 1600, 0), kMaxClusterSpeed},
        {"a release beyond the float range's square root", "bomblet", "num 2 directionalRelative 1",
         vector3(0, -3e38f, 0), kMaxClusterSpeed},
        {"a speed whose power would overflow", "sluggish", "num 2 directionalRelative 1", vector3(60, 80, 0),
         static_cast<double>(fastest_power) * 1e-37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned before = world.scene().num_entities();
        world.scene().launch_clusters(Clusters(c.keys, c.release_velocity, c.type));
        const std::vector<GrenadeEntity*> clusters = NewGrenades(world, before);
        ASSERT_EQ(clusters.size(), static_cast<std::size_t>(std::stoi(c.keys.substr(4))));
        // The release length and the ratios are taken in double, so the unit-direction check does
        // not hit the overflow under test.
        const double release = std::hypot(c.release_velocity.x, c.release_velocity.y);
        for (GrenadeEntity* g : clusters) {
            const vector3 v = g->soft_body()->get_velocity();
            EXPECT_NEAR(std::hypot(v.x, v.y) / c.speed, 1.0, 1e-5);
            EXPECT_NEAR(v.x / c.speed, c.release_velocity.x / release, 1e-5);
            EXPECT_NEAR(v.y / c.speed, c.release_velocity.y / release, 1e-5);
        }
        // The keeper's clusters release theirs at the fastest speed again,
        // turned around.
        if (std::string(c.type) == "keeper") {
            // A step comes before the manual explosions; clusters the step already killed are
            // skipped, so none explodes twice.
            world.step();
            for (GrenadeEntity* g : clusters)
                if (!g->was_killed()) g->explodable_behavior()->explode();
        }
        // After 30 more steps, an empty report from NonFiniteIn means no position or velocity in
        // the scene became NaN or infinite.
        world.step(30);
        EXPECT_EQ(vo_test::NonFiniteIn(world.scene()), "");
        // Scanning from `before` again also collects the keeper's second-generation clusters, so
        // those are removed with the first ones.
        Remove(NewGrenades(world, before), world);
    }
}

TEST(Clusters, BadCountsAndTypesMakeNothingOrAreCapped) {
    LevelSceneHarness world;
    struct Case {
        std::string what;
        std::string keys;
        const char* type;
        std::size_t clusters;
    };
    // A missing num counts like 0. A num of 1000 is cut to 64 rather than refused.
    const Case cases[] = {
        {"none for num 0", "num 0 minVerticalVel 5 maxVerticalVel 5", "bomblet", 0},
        {"none for a negative num", "num -4 minVerticalVel 5 maxVerticalVel 5", "bomblet", 0},
        {"none without a num", "minVerticalVel 5 maxVerticalVel 5", "bomblet", 0},
        // The load rules warn of it.
        {"at most 64", "num 1000 minVerticalVel 5 maxVerticalVel 5", "bomblet", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned before = world.scene().num_entities();
        world.scene().launch_clusters(Clusters(c.keys, vector3(), c.type));
        const std::vector<GrenadeEntity*> clusters = NewGrenades(world, before);
        EXPECT_EQ(clusters.size(), c.clusters);
        Remove(clusters, world);
    }
    // Both throwing launches are checked against a single count taken before them. An unknown
    // weapon type and a missing "type" key each throw ptree_bad_path before any entity is added.
    const unsigned before = world.scene().num_entities();
    EXPECT_THROW(world.scene().launch_clusters(Clusters("num 2", vector3(), "nukes")),
                 boost::property_tree::ptree_bad_path);
    ClusterDesc untyped;
    untyped.description.put("num", 2);
    EXPECT_THROW(world.scene().launch_clusters(untyped), boost::property_tree::ptree_bad_path);
    EXPECT_EQ(world.scene().num_entities(), before);
}

// The shipped cluster bomb: one "cluster" event with its explosion's peak,
// five bomblets, and each of them explodes.
TEST(Clusters, AClusterBombBurstsIntoBombletsThatEachExplode) {
    LevelSceneHarness world;
    // Counts explosion and cluster events by type id. The handler returns false for every event.
    struct Log {
        bool on_event(const GameEvent* e) {
            if (e->type == EventTypeId<ExplosionEvent>()) ++explosions;
            if (e->type == EventTypeId<ClusterEvent>()) ++clusters;
            return false;
        }
        int explosions = 0;
        int clusters = 0;
    } log;
    world.scene().set_event_listener(&log, &Log::on_event);
    const vector3 ground = world.ground_spot(8.0f);
    // The bomb is dropped 2 above the ground spot so it lands within the step limit.
    world.throw_grenade("clusterBomb", vector3(ground.x, ground.y + 2.0f, 0.0f));
    // Six explosions are the bomb itself plus its five bomblets. step_until gives a positive count
    // only when the condition held within 600 steps.
    const int steps = world.step_until([&] { return log.explosions == 6; }, 600);
    EXPECT_GT(steps, 0) << log.explosions << " explosions";
    EXPECT_EQ(log.clusters, 1);
    // The 60 extra steps check that no later explosion follows and that every grenade, the bomb
    // and all bomblets, is gone.
    world.step(60);
    EXPECT_EQ(log.explosions, 6);
    EXPECT_TRUE(world.entities_of<GrenadeEntity>().empty());
}

}  // namespace
