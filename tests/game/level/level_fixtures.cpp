/*
 * Test helpers that turn a level's mesh into plain, comparable values and answer point queries on
 * it. ImageOf numbers vertices in the grid's iteration order and reuses those numbers for faces
 * and edges, so two images match only when both meshes list their vertices in the same order.
 * Edges are sorted, so their own order does not matter. CoveredByRock and NearestVertex scan every
 * face or vertex linearly and use only x and y.
 */
#include "level_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace level_test {

using namespace vo;

void CreateDisc(LevelGeometryHandle& level, float radius)
{
    level.create(radius, 2.0f, 3.0f, 0.1f, EffectHandle(), EffectHandle(), 1.0f, 3.0f);
}

MeshImage ImageOf(LevelGeometryImpl& level)
{
    LevelMesh& mesh = level.mesh();
    MeshImage image;
    std::map<mg::Vertex*, int> number;
    for (auto it = mesh.grid.begin<mg::Vertex>(); it != mesh.grid.end<mg::Vertex>(); ++it) {
        mg::Vertex* v = *it;
        // Read the size before inserting, so vertices are numbered 0, 1, 2, ... in iteration
        // order.
        const int n = static_cast<int>(number.size());
        number[v] = n;
        const MeshVector& p = mesh.position[v];
        image.positions.insert(image.positions.end(), {p[0], p[1], p[2]});
        image.shading.insert(image.shading.end(), {mesh.rim[v], mesh.lava[v], mesh.light[v]});
    }
    for (auto it = mesh.grid.begin<mg::Face>(); it != mesh.grid.end<mg::Face>(); ++it) {
        mg::Face* f = *it;
        for (unsigned int i = 0; i < f->num_vertices(); ++i)
            image.triangles.push_back(number[f->vertex(i)]);
        // Each face adds its corner numbers followed by its subset index, so a triangle takes four
        // ints.
        image.triangles.push_back(mesh.subsets.subset_index(f));
    }
    std::vector<std::vector<int>> edges;
    for (auto it = mesh.grid.begin<mg::Edge>(); it != mesh.grid.end<mg::Edge>(); ++it) {
        mg::Edge* e = *it;
        edges.push_back({number[e->vertex(0)], number[e->vertex(1)], mesh.subsets.subset_index(e)});
    }
    // The inner vectors compare lexicographically: by first vertex number, then second, then
    // subset.
    std::sort(edges.begin(), edges.end());
    for (const auto& e : edges)
        image.edges.insert(image.edges.end(), e.begin(), e.end());
    return image;
}

bool SameLog(const std::vector<LevelEditRecord>& a, const std::vector<LevelEditRecord>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
               // This compares raw bytes, so 0.0f and -0.0f differ here, while two NaNs with equal
               // bits match.
               return std::memcmp(&p, &q, sizeof(LevelEditRecord)) == 0;
           });
}

bool CoveredByRock(LevelMesh& mesh, float x, float y)
{
    for (auto it = mesh.grid.begin<mg::Face>(); it != mesh.grid.end<mg::Face>(); ++it) {
        bool inside = true;
        for (unsigned int i = 0; i < 3 && inside; ++i) {
            const MeshVector& a = mesh.position[(*it)->vertex(i)];
            const MeshVector& b = mesh.position[(*it)->vertex((i + 1) % 3)];
            // The sign of the cross product is >= 0 for a point left of or on edge a→b. For
            // example, a=(0,0), b=(1,0) and the point (0.5,1) give 1*1 - 0.5*0 = 1. A point inside
            // a clockwise face fails this test.
            inside = (b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1]) >= 0;
        }
        if (inside)
            return true;
    }
    return false;
}

float DistanceTo(LevelMesh& mesh, mg::Vertex* v, float x, float y)
{
    const MeshVector& p = mesh.position[v];
    return std::hypot(p[0] - x, p[1] - y);
}

mg::Vertex* NearestVertex(LevelMesh& mesh, float x, float y)
{
    mg::Vertex* best = nullptr;
    // Strict < keeps the first of several equally near vertices; an empty grid returns nullptr.
    float bestDistance = std::numeric_limits<float>::max();
    for (auto it = mesh.grid.begin<mg::Vertex>(); it != mesh.grid.end<mg::Vertex>(); ++it) {
        const float d = DistanceTo(mesh, *it, x, y);
        if (d < bestDistance) {
            bestDistance = d;
            best = *it;
        }
    }
    return best;
}

}  // namespace level_test
