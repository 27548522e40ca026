/*
 * Checks vo::FindSoftBodyStabilityFault, which names a description key that keeps a soft body from
 * stepping and gives a text that may state a limit for that body. A table of edited grenade and
 * slob descriptions pins the key and a piece of the text for each case, and requires that the
 * check prints nothing. A second test parses each stated limit and checks that the limit itself
 * passes while a value 15% past it is refused. A third runs a landing in a physics scene to show
 * that a body at the limit stays finite and one three times as stiff does not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/physics/soft_body.h"
#include "engine/physics/soft_body_circle.h"
#include "engine/physics/soft_body_desc.h"
#include "support/engine/physics_level_scenes.h"
#include "support/engine/physics_scenes.h"

namespace {

using vo::SoftBodyCircleFault;
using vo::SoftBodyDesc;
using vo::vector3;

// The thrown grenade of the shipped weapons: the smallest spring of the
// shipped bodies and the nearest to what the step can take.
SoftBodyDesc Grenade() {
    SoftBodyDesc d;
    d.radius = 0.3f;
    d.num_boundary_points = 8;
    d.friction = 0.4f;
    d.particle_damping = 0.0f;
    return d;
}

// The shipped slob: the default ring with sticky particles.
SoftBodyDesc Slob() {
    SoftBodyDesc d;
    d.sticky_particles = true;
    d.sticky_velocity = 5.0f;
    d.sticky_force = 400.0f;
    return d;
}

// The check with the standard output captured.
SoftBodyCircleFault Check(const SoftBodyDesc& desc, std::string* printed = nullptr) {
    std::ostringstream out;
    // Standard output goes to a string buffer only for the call and is restored right after, so a
    // test can require that the check printed nothing.
    std::streambuf* const saved = std::cout.rdbuf(out.rdbuf());
    SoftBodyCircleFault fault = vo::FindSoftBodyStabilityFault(desc);
    std::cout.rdbuf(saved);
    if (printed) *printed = out.str();
    return fault;
}

// The number after "at most " or "at least " in a fault's text.
double StatedLimit(const SoftBodyCircleFault& fault) {
    for (const char* lead : {"at most ", "at least "}) {
        const std::size_t at = fault.what.find(lead);
        // strtod reads the number after the lead and stops at the first character it cannot use;
        // for "(at most 860 for this body)" it returns 860.
        if (at != std::string::npos) return std::strtod(fault.what.c_str() + at + std::string(lead).size(), nullptr);
    }
    // A text with no limit fails the calling test but lets it go on with 0.
    ADD_FAILURE() << "no limit in: " << fault.what;
    return 0.0;
}

struct Row {
    const char* label;
    SoftBodyDesc desc;
    const char* key;   // "" when the body steps
    const char* what;  // a part of the text
};

SoftBodyDesc Edit(SoftBodyDesc d, void (*edit)(SoftBodyDesc&)) {
    // The description arrives by value, so each row edits its own copy; the capture-less lambdas
    // convert to the function pointer.
    edit(d);
    return d;
}

TEST(SoftBodyStability, NamesTheKeyThatKeepsABodyFromStepping) {
    // Each row starts from the grenade or the slob and changes one or two keys, and expects the
    // key those changes break.
    const Row rows[] = {
        {"default description", SoftBodyDesc(), "", ""},
        {"grenade", Grenade(), "", ""},
        {"slob", Slob(), "", ""},
        {"grenade bouncing fully", Edit(Grenade(), [](SoftBodyDesc& d) { d.friction = 3e38f; }), "", ""},
        {"no neighbour springs", Edit(Grenade(), [](SoftBodyDesc& d) { d.spring_short_constant = 0.0f; }), "", ""},
        {"fully damped particles", Edit(Slob(), [](SoftBodyDesc& d) { d.particle_damping = 1.0f; }), "", ""},
        {"the builder's fault first", Edit(Grenade(), [](SoftBodyDesc& d) { d.num_boundary_points = 2; }),
         "numBoundaryPoints", "must lie in 3 .. 4096"},
        {"radius beyond floats", Edit(Slob(), [](SoftBodyDesc& d) { d.radius = 2147483647.0f; }), "radius",
         "is too large for the physics (at most 100000)"},
        {"pushing springs", Edit(Slob(), [](SoftBodyDesc& d) { d.spring_long_constant = -1.0f; }),
         "springLongConstant", "is below 0"},
        {"damping below 0", Edit(Slob(), [](SoftBodyDesc& d) { d.spring_damping = -1.0f; }), "springDamping",
         "is below 0"},
        {"stiff neighbours", Edit(Grenade(), [](SoftBodyDesc& d) { d.spring_short_constant = 1e4f; }),
         "springShortConstant", "is too stiff for the physics step (at most 860 for this body)"},
        {"stiff diameters", Edit(Slob(), [](SoftBodyDesc& d) { d.spring_long_constant = 3e38f; }),
         "springLongConstant", "is too stiff for the physics step (at most 1500 for this body)"},
        {"damped too hard", Edit(Grenade(), [](SoftBodyDesc& d) { d.spring_damping = 100.0f; }), "springDamping",
         "damps too hard for the physics step (at most 39 for this body)"},
        // Particle damping narrows what spring damping the step can take.
        {"damped with damped particles", Edit(Slob(), [](SoftBodyDesc& d) {
             d.spring_damping = 30.0f;
             d.particle_damping = 1.0f;
         }),
         "springDamping", "damps too hard"},
        {"dense ring", Edit(Grenade(), [](SoftBodyDesc& d) {
             d.radius = 0.5f;
             d.num_boundary_points = 192;
         }),
         "numBoundaryPoints", "sets the points too close together for the physics step (at most 20 for this body)"},
        {"small ring", Edit(Slob(), [](SoftBodyDesc& d) { d.radius = 0.05f; }), "radius",
         "is too small for the physics step (at least 0.25 for this body)"},
        // The spring budget cuts these back; the check prints no warning.
        {"every point tied to every other", Edit(Grenade(), [](SoftBodyDesc& d) { d.nbr_connection_radius = 1 << 30; }),
         "nbrConnectionRadius", "ties each point to too many others for the physics step (at most 6 for this body)"},
        {"wide opposing springs", Edit(Grenade(), [](SoftBodyDesc& d) { d.opposing_connection_radius = 1 << 30; }),
         "opposingConnectionRadius", "(at most 3 for this body)"},
    };
    for (const Row& row : rows) {
        std::string printed;
        const SoftBodyCircleFault fault = Check(row.desc, &printed);
        // Each row checks three things: the reported key, that the text contains the fragment, and
        // that nothing was printed, including for the rows whose spring budget cuts the springs
        // back.
        EXPECT_EQ(fault.key, row.key) << row.label << ": " << fault.what;
        EXPECT_NE(fault.what.find(row.what), std::string::npos) << row.label << ": " << fault.what;
        EXPECT_EQ(printed, "") << row.label;
    }
}

TEST(SoftBodyStability, StatedLimitsStepAndAnythingBeyondDoesNot) {
    struct Case {
        const char* label;
        SoftBodyDesc desc;
        void (*set)(SoftBodyDesc&, double);
        // Past the stated limit by more than its rounding to two digits.
        double beyond;
    };
    // Each case starts far past one limit, so the check reports that key and states its limit for
    // the body. The radius limit is a least value, so that case goes past it by 0.85 times; the
    // others grow by 1.15, so 860 becomes 989.
    const Case cases[] = {
        {"springShortConstant", Edit(Grenade(), [](SoftBodyDesc& d) { d.spring_short_constant = 1e9f; }),
         [](SoftBodyDesc& d, double v) { d.spring_short_constant = static_cast<float>(v); }, 1.15},
        {"springDamping", Edit(Slob(), [](SoftBodyDesc& d) { d.spring_damping = 1e9f; }),
         [](SoftBodyDesc& d, double v) { d.spring_damping = static_cast<float>(v); }, 1.15},
        {"numBoundaryPoints", Edit(Slob(), [](SoftBodyDesc& d) { d.num_boundary_points = 4096; }),
         [](SoftBodyDesc& d, double v) { d.num_boundary_points = static_cast<int>(v); }, 1.15},
        {"radius", Edit(Grenade(), [](SoftBodyDesc& d) { d.radius = 0.01f; }),
         [](SoftBodyDesc& d, double v) { d.radius = static_cast<float>(v); }, 0.85},
    };
    for (const Case& c : cases) {
        const SoftBodyCircleFault fault = Check(c.desc);
        ASSERT_EQ(fault.key, c.label) << fault.what;
        const double limit = StatedLimit(fault);
        SoftBodyDesc at = c.desc;
        // The limit is set as parsed; for numBoundaryPoints the cast drops any fraction.
        c.set(at, limit);
        // The limit itself must step, and limit times beyond must be refused under the same key.
        EXPECT_TRUE(Check(at).empty()) << c.label << " " << limit << ": " << Check(at).what;
        SoftBodyDesc past = c.desc;
        c.set(past, limit * c.beyond);
        EXPECT_EQ(Check(past).key, c.label) << c.label << " " << limit;
    }
}

// Largest particle speed and whether everything stayed finite, for a body
// thrown onto a flat edge at 100 units per second and then pushed into it as
// hard as the strongest blast of the game pushes (1400 for one step).
struct Landing {
    bool finite = true;
    float top_speed = 0.0f;
};

Landing LandAndPush(const SoftBodyDesc& desc) {
    vo_test::PhysicsScene scene;
    scene.level.add_floor(0.0f, -1000.0f, 1000.0f);
    scene.install_level();
    vo::SoftBody& body = *scene.add_slob(vector3(0.0f, desc.radius + 1.0f, 0.0f), desc, false).body;
    // A speed of about 100, since 30² + 95.4² = 10001.16.
    body.set_velocity(vector3(-30.0f, -95.4f, 0.0f), false);
    Landing landing;
    // Runs at most 180 steps and stops after the first step that leaves any value non-finite;
    // top_speed counts only the x and y components.
    for (int step = 0; step < 180 && landing.finite; ++step) {
        if (step == 60) {
            // At step 60, after the landing, sticky particles are let go and a force of (-840,
            // -1120) is applied, whose size is 1400 because 840² + 1120² = 1400².
            body.clear_sticky_particles();
            body.apply_force(vector3(-840.0f, -1120.0f, 0.0f));
        }
        scene.step();
        landing.finite = vo_test::AllFinite(body);
        for (int i = 0; i < body.num_particles(); ++i) {
            const vector3 v = body.particle_get_velocity(i);
            landing.top_speed = std::fmax(landing.top_speed, std::sqrt(v.x * v.x + v.y * v.y));
        }
    }
    return landing;
}

TEST(SoftBodyStability, BodyAtTheStatedLimitSurvivesALandingAndAPush) {
    SoftBodyDesc stiff = Grenade();
    stiff.spring_short_constant = 1e9f;
    // The limit is read from the text for a body far too stiff and is then used as the stiffness
    // itself.
    const double limit = StatedLimit(Check(stiff));
    stiff.spring_short_constant = static_cast<float>(limit);
    ASSERT_TRUE(Check(stiff).empty());
    const Landing kept = LandAndPush(stiff);
    EXPECT_TRUE(kept.finite);
    // 150 leaves room above the landing speed of about 100 for the push.
    EXPECT_LT(kept.top_speed, 150.0f);

    // Three times as stiff is refused, and rightly: the same landing blows
    // the body up.
    stiff.spring_short_constant = static_cast<float>(3.0 * limit);
    EXPECT_EQ(Check(stiff).key, "springShortConstant");
    const Landing lost = LandAndPush(stiff);
    // Passes when the body went non-finite or some particle reached 10000 units per second.
    EXPECT_FALSE(lost.finite && lost.top_speed < 1e4f) << lost.top_speed;
}

}  // namespace
