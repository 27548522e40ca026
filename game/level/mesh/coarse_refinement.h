#pragma once

#include "game/level/mesh/level_mesh.h"

namespace vo {

// The most edges one refinement splits.
constexpr int COARSE_REFINEMENT_BUDGET = 4096;

// Makes the mesh under a circle as fine as a carve needs: when a triangle
// with an edge longer than 1.5 x spacing reaches into the circle (x, y,
// radius) by more than the snap distance (into the rock the carve has to
// take), every triangle reaching into the circle with such an edge is
// bisected at the midpoint of its longest edge (which splits the triangle
// across that edge too), the edges around the new vertex are swapped until
// its triangles are Delaunay (only between two triangles of one subset, and
// only where both new triangles keep their area), and the new triangles are
// looked at again, until none is left or COARSE_REFINEMENT_BUDGET edges
// have been split. A new vertex takes the mean rim, lava and light of its
// edge's ends; new faces keep their parent's subset, the half edges their
// edge's, and the edges into the faces go to the edge subset. Otherwise the
// mesh is left as it is: the triangles of the disc's inner rings and nearly
// all that carves make of them are that fine, and those that only graze the
// circle (as an earlier crater's do when the same circle is carved again)
// hold no more rock inside it than the carve may leave. The selection must
// be empty and autoselect off; both are left so. Grid errors pass as
// MGError.
//
// A carve removes rock only at the vertices inside its circle: where the
// triangles are wider than the circle it would find none, take nothing, and
// a later cut beside it would leave its new boundary inside this crater.
// Such triangles are the disc's outer band, which runs from the last inner
// ring out to the border, and what an earlier refinement left of it beside
// its own circle: sides of up to three spacings, too long for a small blast.
void RefineCoarseTriangles(LevelMesh& mesh, float x, float y, float radius);

}  // namespace vo
