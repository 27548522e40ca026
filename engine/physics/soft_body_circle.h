#pragma once

#include <string>

namespace vo {

class SoftBody;
struct SoftBodyDesc;

// Largest boundary point count CreateSoftBody_Circle accepts.
constexpr int kMaxCircleBoundaryPoints = 4096;
// Most springs one round body may get (the default description makes 54; a
// ring of kMaxCircleBoundaryPoints points with the default radii 18,432).
constexpr int kMaxCircleSprings = 65536;

// Rebuilds body as a round body: a ring of desc.num_boundary_points border
// particles starting at the top (0, r) and running clockwise, one centre
// helper point tied to every border point, a triangle fan, texture
// coordinates mapping the disc onto the description's texture rectangle, and
// springs to the neighbours, to the points beyond the opposite one and across
// the diameter, whose stiffness goes linearly from the short constant (the
// neighbour chord) to the long one (the diameter). Every spring starts at
// rest.
//
// Throws Error, leaving body untouched, when the description cannot give a
// sound body: a boundary point count outside 3 .. kMaxCircleBoundaryPoints, a
// radius that is not a finite number above 0, or a value used by the body
// that is not finite. Connection radii are clamped to 0 .. the point count,
// and then so that the body gets at most kMaxCircleSprings springs: the
// neighbour radius first, the opposing radius with the springs left. A radius
// lowered for the budget is reported as a warning on the standard output
// naming its key.
void CreateSoftBody_Circle(SoftBody& body, const SoftBodyDesc& desc);

// Why CreateSoftBody_Circle refuses desc: the description key at fault
// ("numBoundaryPoints", "radius", ...) and what is wrong with its value, for
// the first fault in the order the builder checks them. Both empty when
// desc builds. The builder's Error reads "CreateSoftBody_Circle: \"<key>\"
// <what>".
struct SoftBodyCircleFault {
    std::string key;
    std::string what;

    bool empty() const { return key.empty(); }
};
SoftBodyCircleFault FindSoftBodyCircleFault(const SoftBodyDesc& desc);

// The physics step FindSoftBodyStabilityFault judges bodies for: the fixed
// step the game runs its physics at.
constexpr double kSoftBodyStabilityStep = 1.0 / 60.0;

// Why the body CreateSoftBody_Circle builds from desc cannot be stepped at
// kSoftBodyStabilityStep, in the same form, checked in this order: the
// builder's own fault (FindSoftBodyCircleFault); a radius above 100000,
// too large for floats to resolve contacts; a spring constant or a spring
// damping below 0; springs damped too hard for the step (springDamping); a
// body so stiff, counting the stiffening of short springs squeezed by a
// landing or a blast, that the step would blow it up. Such a body is blamed
// on the first of springShortConstant, springLongConstant,
// numBoundaryPoints, nbrConnectionRadius, opposingConnectionRadius, radius
// and springDamping whose value in the default SoftBodyDesc would make it
// step, and the text gives the value, rounded to two digits, that would just
// do with the other values as they are: "is too stiff for the physics step
// (at most 860 for this body)". Both empty when the body can be stepped.
// Held for contacts up to 100 units per second and the pushes of the
// game's blasts. Takes well under a millisecond for the shipped bodies and up
// to a tenth of a second for a ring of 4096 points refused.
//
// Its margin: the check errs on the side of refusing. It refuses some bodies
// that land and take blasts without fault (a grenade with a
// springShortConstant of 900 to 1200 against its limit of 860, a slob with a
// springDamping of 40 against its limit of 37), and it has passed no body
// that blew up. The boundary it guards is not monotonic in every value, so a
// single limit cannot follow it exactly: a slob of radius 0.15 blew up where
// radii of 0.1 and 0.2 did not.
SoftBodyCircleFault FindSoftBodyStabilityFault(const SoftBodyDesc& desc);

}  // namespace vo
