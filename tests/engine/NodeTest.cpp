#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/scene/Node.hpp"

namespace fr {
namespace {

void ExpectVecNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// root -> parent (at x=10, turned right 90, scale 2) -> child (one unit forward) -> grandchild
struct NodeTree : testing::Test {
    NodeTree() {
        parent = root.AddChild(std::make_unique<Node>("Parent"));
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalEulerAngles({0, 90, 0});
        parent->SetLocalScale({2, 2, 2});
        child = parent->AddChild(std::make_unique<Node>("Child"));
        child->SetLocalPosition({0, 0, 1});
        grandchild = child->AddChild(std::make_unique<Node>("Grandchild"));
        grandchild->SetLocalPosition({0, 1, 0});
    }
    Node root{"Root"};
    Node* parent;
    Node* child;
    Node* grandchild;
};

}  // namespace

TEST_F(NodeTree, WorldTransformFollowsParentRotationAndScale) {
    ExpectVecNear(child->position(), {12, 0, 0});  // forward of a right-facing parent is +x, scaled by 2
    ExpectVecNear(grandchild->position(), {12, 2, 0});
    ExpectVecNear(child->forward(), Vec3::right);
    ExpectVecNear(child->right(), Vec3::back);
    ExpectVecNear(child->lossyScale(), {2, 2, 2});
    ExpectVecNear(child->TransformPoint({0, 0, 1}), {14, 0, 0});
    ExpectVecNear(child->InverseTransformPoint({14, 0, 0}), {0, 0, 1});
    ExpectVecNear(child->TransformDirection(Vec3::forward), Vec3::right);
}

TEST_F(NodeTree, CachedWorldTransformsUpdateWhenAnAncestorMoves) {
    ExpectVecNear(grandchild->position(), {12, 2, 0});  // fill the caches first
    parent->SetLocalPosition({0, 5, 0});
    ExpectVecNear(grandchild->position(), {2, 7, 0});
    parent->SetLocalRotation(Quat::Identity());
    ExpectVecNear(grandchild->position(), {0, 7, 2});
    ExpectVecNear(grandchild->forward(), Vec3::forward);
}

TEST_F(NodeTree, WorldVersionChangesOnlyWhenTheWorldTransformIsRedone) {
    const uint64_t child0 = child->worldVersion();
    const uint64_t grand0 = grandchild->worldVersion();
    const uint64_t parent0 = parent->worldVersion();
    // Reading again, or moving a sibling branch, leaves it alone.
    EXPECT_EQ(child->worldVersion(), child0);
    Node* sibling = parent->AddChild(std::make_unique<Node>("Sibling"));
    sibling->SetLocalPosition({3, 0, 0});
    EXPECT_EQ(grandchild->worldVersion(), grand0);
    // Moving the child redoes it and what lies below, not what lies above.
    child->SetLocalPosition({0, 0, 2});
    EXPECT_NE(child->worldVersion(), child0);
    EXPECT_NE(grandchild->worldVersion(), grand0);
    EXPECT_EQ(parent->worldVersion(), parent0);
    // An ancestor's change reaches a grandchild that was already dirty when it happened.
    const uint64_t grand1 = grandchild->worldVersion();
    child->SetLocalPosition({0, 0, 3});
    parent->SetLocalScale({1, 1, 1});
    EXPECT_NE(grandchild->worldVersion(), grand1);
    ExpectVecNear(grandchild->position(), {13, 1, 0});
    // Reparenting is a move too.
    const uint64_t grand2 = grandchild->worldVersion();
    ASSERT_TRUE(grandchild->SetParent(&root, false));
    EXPECT_NE(grandchild->worldVersion(), grand2);
}

TEST_F(NodeTree, WorldRotationReadAfterTheMatrixFollowsTurnsAbove) {
    // The matrix is read first (its rotation is built later, on demand), then the parent turns.
    child->SetLocalEulerAngles({0, 0, 30});
    grandchild->position();
    parent->SetLocalEulerAngles({0, -90, 0});
    grandchild->position();  // the matrix again, after the turn
    // Each level's world rotation is its parent's times its own, normalised.
    const Quat parentWorld = (root.localRotation() * parent->localRotation()).Normalized();
    const Quat childWorld = (parentWorld * child->localRotation()).Normalized();
    const Quat expected = (childWorld * grandchild->localRotation()).Normalized();
    const Quat got = grandchild->rotation();
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.z, expected.z);
    EXPECT_EQ(got.w, expected.w);
    ExpectVecNear(grandchild->up(), child->TransformDirection(Vec3::up));
}

TEST_F(NodeTree, MovingAWatchedNodeOrAnythingAboveItIsCounted) {
    grandchild->WatchMoves();
    struct Case {
        const char* what;
        std::function<void()> move;
        bool counted;
    };
    Node* other = root.AddChild(std::make_unique<Node>("Other"));
    const std::vector<Case> cases{
        {"its own position",
         [&] {
             grandchild->SetLocalPosition({0, 2, 0});
         },
         true},
        {"a parent's turn",
         [&] {
             parent->SetLocalEulerAngles({0, 45, 0});
         },
         true},
        {"a parent's scale",
         [&] {
             child->SetLocalScale({3, 3, 3});
         },
         true},
        {"a new parent", [&] { grandchild->SetParent(other, true); }, true},
        {"an unwatched node",
         [&] {
             parent->SetLocalPosition({50, 0, 0});
         },
         false},  // no longer above it
        {"showing it", [&] { grandchild->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        grandchild->position();  // read: only moves from here on count
        const uint64_t before = Node::watchedMoves();
        c.move();
        EXPECT_EQ(Node::watchedMoves() > before, c.counted) << c.what;
    }
    // Moves nobody has read since tell nothing new.
    grandchild->position();
    const uint64_t read = Node::watchedMoves();
    grandchild->SetLocalPosition({0, 3, 0});
    grandchild->SetLocalPosition({0, 4, 0});
    EXPECT_EQ(Node::watchedMoves(), read + 1);
    // A copy is not watched.
    std::unique_ptr<Node> copy = grandchild->Clone();
    copy->position();
    const uint64_t before = Node::watchedMoves();
    copy->SetLocalPosition({1, 1, 1});
    EXPECT_EQ(Node::watchedMoves(), before);
}

TEST_F(NodeTree, SettingWorldValuesSolvesForLocalOnes) {
    child->SetPosition({10, 0, -4});
    ExpectVecNear(child->localPosition(), {2, 0, 0});  // parent right is world back, scaled by 2
    ExpectVecNear(child->position(), {10, 0, -4});
    child->SetRotation(Quat::Identity());
    ExpectVecNear(child->localEulerAngles(), {0, 270, 0});
    ExpectVecNear(child->eulerAngles(), {0, 0, 0});
}

TEST_F(NodeTree, UnevenScaleUnderRotationInvertsExactly) {
    parent->SetLocalScale({1, 3, 0.5f});
    child->SetLocalEulerAngles({30, 60, 10});
    const Vec3 p{1, -2, 3};
    ExpectVecNear(grandchild->InverseTransformPoint(grandchild->TransformPoint(p)), p, 1e-3f);
}

TEST_F(NodeTree, RotateTurnsAboutTheNodesOwnAxes) {
    child->Rotate({0, 90, 0});
    ExpectVecNear(child->forward(), Vec3::back);  // parent faces +x, child turns a further 90
    child->Rotate({90, 0, 0});
    ExpectVecNear(child->forward(), Vec3::down);  // pitching down happens about its own right axis
    ExpectVecNear(child->right(), Vec3::left);
}

TEST_F(NodeTree, ReparentingKeepsWorldOrLocalAsAsked) {
    ASSERT_TRUE(grandchild->SetParent(&root, true));
    EXPECT_EQ(grandchild->parent(), &root);
    EXPECT_EQ(child->childCount(), 0);
    ExpectVecNear(grandchild->position(), {12, 2, 0});
    ExpectVecNear(grandchild->lossyScale(), {2, 2, 2});
    ASSERT_TRUE(grandchild->SetParent(parent, false));
    ExpectVecNear(grandchild->localPosition(), {12, 2, 0});

    EXPECT_FALSE(parent->SetParent(grandchild, true));  // into its own subtree
    EXPECT_FALSE(root.SetParent(parent, true));         // a root has no owner to hand over
    EXPECT_FALSE(child->SetParent(nullptr, true));
    EXPECT_EQ(parent->parent(), &root);
}

TEST_F(NodeTree, DetachHandsBackOwnershipWhereItWas) {
    std::unique_ptr<Node> detached = parent->DetachChild(child);
    ASSERT_EQ(detached.get(), child);
    EXPECT_EQ(detached->parent(), nullptr);
    EXPECT_EQ(parent->childCount(), 0);
    ExpectVecNear(detached->position(), {12, 0, 0});
    ExpectVecNear(detached->Find("Grandchild")->position(), {12, 2, 0});
    EXPECT_EQ(parent->DetachChild(child), nullptr);  // no longer a child

    // Putting a node inside its own subtree is refused and leaves it with the caller.
    Node* inner = detached->Find("Grandchild");
    EXPECT_EQ(inner->AddChild(std::move(detached)), nullptr);
    ASSERT_NE(detached, nullptr);
    EXPECT_NE(root.AddChild(std::move(detached), true), nullptr);
    ExpectVecNear(root.Find("Child")->position(), {12, 0, 0});
}

TEST_F(NodeTree, FindWalksPathsAndFindDeepSearchesInactiveNodes) {
    child->SetActive(false);
    EXPECT_EQ(root.Find("Parent/Child/Grandchild"), grandchild);
    EXPECT_EQ(root.Find("Parent/Grandchild"), nullptr);
    EXPECT_EQ(root.Find("Parent/"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(root.FindDeep("Grandchild"), grandchild);
    EXPECT_EQ(root.FindDeep("Root"), &root);
    EXPECT_EQ(root.FindDeep("Nobody"), nullptr);
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(parent->activeInHierarchy());

    // Depth first: the first match down the first branch wins over a shallower later one.
    Node* deep = parent->AddChild(std::make_unique<Node>("Twin"));
    root.AddChild(std::make_unique<Node>("Twin"));
    EXPECT_EQ(root.FindDeep("Twin"), deep);
    EXPECT_EQ(root.Find("Twin"), root.GetChild(1));
    EXPECT_EQ(root.GetChild(5), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
}

TEST_F(NodeTree, CloneIsADeepIndependentCopy) {
    child->visuals.push_back({PrimitiveShape::Wedge, {1, 2, 3}, {0, 1, 0}, {}, Color::red, true});
    child->collider = ColliderDesc{ColliderShape::Box, {0, 1, 0}, {2, 2, 2}, true};
    child->tag = "Ramp";
    child->roadItemType = 4;
    child->extra = {{"speed", 3}};
    child->SetActive(false);
    std::unique_ptr<Node> copy = parent->Clone();
    EXPECT_EQ(copy->parent(), nullptr);
    Node* copiedChild = copy->Find("Child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(copiedChild->parent(), copy.get());
    EXPECT_EQ(copiedChild->visuals, child->visuals);
    EXPECT_EQ(copiedChild->collider, child->collider);
    EXPECT_EQ(copiedChild->tag, "Ramp");
    EXPECT_EQ(copiedChild->roadItemType, 4);
    EXPECT_EQ(copiedChild->extra["speed"], 3);
    EXPECT_FALSE(copiedChild->activeSelf());
    ExpectVecNear(copy->Find("Child/Grandchild")->position(), {12, 2, 0});  // same local values, no parent
    copiedChild->SetLocalPosition({0, 0, 5});
    ExpectVecNear(child->position(), {12, 0, 0});
}

TEST(NodeRestorePose, PutsACopysSwitchesAndTransformsBackToItsTemplate) {
    Node templ("Bike");
    Node* wheel = templ.AddChild(std::make_unique<Node>("Wheel"));
    wheel->SetLocalPosition({0, 1, 2});
    Node* crown = templ.AddChild(std::make_unique<Node>("Crown"));
    crown->SetActive(false);
    std::unique_ptr<Node> copy = templ.Clone();
    // A race turns the wheel, shows the crown and moves the whole model.
    copy->SetLocalPosition({5, 5, 5});
    copy->Find("Wheel")->SetLocalEulerAngles({90, 0, 0});
    copy->Find("Wheel")->SetLocalScale({2, 2, 2});
    copy->Find("Crown")->SetActive(true);
    copy->SetActive(false);

    EXPECT_TRUE(copy->RestorePose(templ));
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(copy->Find("Wheel")->localPosition(), Vec3(0, 1, 2));
    EXPECT_EQ(copy->Find("Wheel")->localScale(), Vec3::one);
    EXPECT_NEAR(std::fabs(Quat::Dot(copy->Find("Wheel")->localRotation(), Quat::Identity())), 1.0f, 1e-6f);
    EXPECT_FALSE(copy->Find("Crown")->activeSelf());
    EXPECT_EQ(copy->Find("Wheel")->position(), Vec3(0, 1, 2));  // world transforms follow

    // A different shape or name is refused.
    copy->AddChild(std::make_unique<Node>("Extra"));
    EXPECT_FALSE(copy->RestorePose(templ));
    Node other("Rider");
    EXPECT_FALSE(other.RestorePose(templ));
}

}  // namespace fr
