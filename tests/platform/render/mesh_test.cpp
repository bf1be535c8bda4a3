/*
 * Tests the procedural meshes, the copy a MeshFilter makes when its mesh is edited, and the choice
 * and matrices of cameras. The mesh tests work on bare meshes, while the tests with game objects
 * first declare a Runtime for those objects to live in.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"

namespace ape::test {
namespace {

struct ShapeCase {
  const char* name;
  MeshRef mesh;
  // Full extent along each axis, not half. A torus of ring radius 2 and tube radius 0.5 gives 2 *
  // (2 + 0.5) = 5 across and 1 in depth.
  Vec3 size;
};

// Every procedural shape is closed around its centre (plane excepted), so each vertex
// normal points away from the centre, and the winding agrees with the normals.
TEST(MeshTest, ShapesHaveTheirSizeAndOutwardNormals) {
  std::vector<ShapeCase> cases = {
      {"box", Mesh::box({2, 4, 6}), {2, 4, 6}},         {"sphere", Mesh::sphere(1.5f), {3, 3, 3}},
      {"cylinder", Mesh::cylinder(0.5f, 2), {1, 2, 1}}, {"cone", Mesh::cone(1, 3), {2, 3, 2}},
      {"capsule", Mesh::capsule(0.5f, 3), {1, 3, 1}},   {"torus", Mesh::torus(2, 0.5f), {5, 5, 1}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vec3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 0.02f);
    EXPECT_NEAR(size.y, c.size.y, 0.02f);
    EXPECT_NEAR(size.z, c.size.z, 0.02f);
    int inward = 0;
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
      Vec3 fromCentre = m.vertices[i] - m.bounds().center();
      // A torus has its centre in the hole, so normals on the inner side rightly point towards it.
      // They are measured from the nearest point of the ring instead: the vertex (1.5, 0, 0) has
      // ring point (2, 0, 0), so outward there is -X.
      if (std::string(c.name) == "torus") {
        fromCentre =
            m.vertices[i] - math::normalized(Vec3(m.vertices[i].x, m.vertices[i].y, 0)) * 2.0f;
      }
      if (glm::dot(m.normals[i], fromCentre) < -1e-4f) ++inward;
    }
    EXPECT_EQ(inward, 0);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3& a = m.vertices[m.indices[t]];
      const Vec3& b = m.vertices[m.indices[t + 1]];
      const Vec3& cc = m.vertices[m.indices[t + 2]];
      Vec3 face = glm::cross(b - a, cc - a);
      Vec3 avg =
          m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      // A triangle with almost no area has no reliable direction, so its winding is not judged.
      if (glm::length(face) > 1e-6f) {
        EXPECT_GE(glm::dot(face, avg), -1e-5f) << "triangle " << t / 3;
      }
    }
  }
}

TEST(MeshTest, PlaneFacesUp) {
  MeshRef p = Mesh::plane(10, 20, 4);
  // Four segments a side need five rows of five vertices.
  EXPECT_EQ(p->vertices.size(), 25u);
  for (const Vec3& n : p->normals)
    EXPECT_EQ(n, (Vec3{0, 1, 0}));
  EXPECT_NEAR(p->bounds().size().z, 20, 1e-5f);
}

TEST(MeshTest, EditingVerticesMovesBoundsAndVersion) {
  MeshRef m = Mesh::box({1, 1, 1});
  auto v = m->version();
  m->vertices[0] = {5, 0, 0};
  // The vertices are written directly, so the bounds are stale until this call.
  m->recalculateBounds();
  EXPECT_GT(m->version(), v);
  EXPECT_FLOAT_EQ(m->bounds().max.x, 5);
}

TEST(MeshFilterTest, EditingGivesTheObjectItsOwnCopy) {
  Runtime rt;
  MeshRef shared = Mesh::box({1, 1, 1});
  auto& a = GameObject::create("a")->addComponent<MeshFilter>(shared);
  auto& b = GameObject::create("b")->addComponent<MeshFilter>(shared);
  // mesh() gives this filter a private copy and points its sharedMesh at it, so the write reaches
  // neither the original nor b.
  a.mesh()->vertices[0] = {9, 9, 9};
  EXPECT_NE(shared->vertices[0], (Vec3{9, 9, 9}));
  EXPECT_EQ(b.sharedMesh, shared);
  EXPECT_NE(a.sharedMesh, shared);
  EXPECT_EQ(a.mesh(), a.mesh()) << "one copy, made once";
}

TEST(CameraTest, HighestDepthOfTheEnabledOnesDraws) {
  Runtime rt;
  auto& low = GameObject::create("low")->addComponent<Camera>();
  auto& high = GameObject::create("high")->addComponent<Camera>();
  high.depth = 5;
  EXPECT_EQ(Camera::main(), &high);
  high.setEnabled(false);
  EXPECT_EQ(Camera::main(), &low);
  low.gameObject().setActive(false);
  // With one camera disabled and the other's object inactive, none is left, so callers of main()
  // must expect null.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, ViewPutsForwardIntoTheScreenAndRightOnTheRight) {
  Runtime rt;
  auto& cam = GameObject::create("cam")->addComponent<Camera>();
  cam.transform().setPosition({0, 0, -10});
  Mat4 vp = cam.projectionMatrix(1.0f) * cam.viewMatrix();
  auto ndc = [&](Vec3 p) {
    Vec4 c = vp * Vec4(p, 1);
    // The division by w turns clip coordinates into the -1 to 1 range of the screen.
    return Vec3(c) / c.w;
  };
  Vec3 ahead = ndc({0, 0, 0});
  EXPECT_NEAR(ahead.x, 0, 1e-5f);
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  EXPECT_GT(ndc({1, 0, 0}).x, 0) << "+X is on the right of the screen";
  EXPECT_GT(ndc({0, 1, 0}).y, 0);
  // The point lies 10 m behind the camera, where w is negative. Clipping keeps only points between
  // -w and w, which no point with a negative w can satisfy.
  EXPECT_GT((vp * Vec4(0, 0, -20, 1)).w * -1, 0) << "behind the camera is clipped";
}

}  // namespace
}  // namespace ape::test
