/*
 * Checks how prefab JSON becomes node trees. Resources turns a path into a template, from a file
 * or from JSON registered in memory, and then either lends that template through Find or copies it
 * through Load. Templates and failures are both remembered, so repeated requests cost no second
 * log line, and registering a prefab again has to refresh whatever was built from it. Errors come
 * back as null with a captured log line naming the file, and many tests read that text.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"

namespace fr {
namespace {

// The log is declared ahead of resources because resources receives it in its constructor and must
// not outlive it.
struct ResourcesFixture : testing::Test {
    ResourcesFixture() { log.SetCapture(true); }
    Log log;
    Resources resources{FLIPRIDE_SOURCE_ASSETS, log};
};

}  // namespace

TEST_F(ResourcesFixture, LoadsANestedPrefabFromFile) {
    std::unique_ptr<Node> bike = resources.Load("test/bike");
    // Calling back() on an empty container is undefined, so the failure message tests for that
    // before it quotes the last log line.
    ASSERT_NE(bike, nullptr) << (log.Captured().empty() ? "" : log.Captured().back());
    EXPECT_EQ(bike->name, "bike");
    EXPECT_EQ(bike->layer, "Player");
    ASSERT_TRUE(bike->collider);
    EXPECT_TRUE(bike->collider->isTrigger);
    EXPECT_EQ(bike->collider->size, Vec3(0.5f, 1, 1.8f));
    EXPECT_EQ(bike->extra["speed"], 12);

    // Find takes a slash-separated path of child names, and it reaches this node although the node
    // is inactive.
    Node* body = bike->Find("CharacterCollider/player_motorbike 1");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->activeSelf());
    ASSERT_EQ(body->visuals.size(), 1u);
    EXPECT_TRUE(body->visuals[0].emissive);
    EXPECT_EQ(body->visuals[0].color, Color(0.9f, 0.1f, 0.1f, 1));

    // Nested wheels: the wheel prefab's fields, with name, position and extra given here on top.
    Node* front = bike->Find("FrontWheel");
    Node* back = bike->Find("BackWheel");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // The tag comes from the nested wheel prefab, while the position below is set by the bike for
    // this wheel alone.
    EXPECT_EQ(front->tag, "Wheel");
    EXPECT_EQ(front->localPosition(), Vec3(0, 0.3f, 0.7f));
    EXPECT_NEAR(front->localEulerAngles().z, 90, 1e-3f);
    ASSERT_EQ(front->visuals.size(), 1u);
    EXPECT_EQ(front->visuals[0].shape, PrimitiveShape::Cylinder);
    EXPECT_EQ(back->extra["drive"], true);
    // Only the back wheel was given extra data. The front one staying null shows that two uses of
    // one prefab do not share their overrides.
    EXPECT_TRUE(front->extra.is_null());
    EXPECT_FALSE(log.Contains("test/bike"));
}

// Changes to a loaded tree must not reach the cached template; otherwise the second load would
// come back renamed and moved.
TEST_F(ResourcesFixture, EveryLoadIsAFreshCopy) {
    std::unique_ptr<Node> a = resources.Load("test/wheel");
    ASSERT_NE(a, nullptr);
    a->name = "changed";
    a->SetLocalPosition({5, 5, 5});
    std::unique_ptr<Node> b = resources.Load("test/wheel");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "Wheel");
    EXPECT_EQ(b->localPosition(), Vec3::zero);
}

TEST_F(ResourcesFixture, MissingAndBrokenFilesAreReportedOnceWithTheFile) {
    EXPECT_EQ(resources.Load("test/broken"), nullptr);
    EXPECT_TRUE(log.Contains("prefabs/test/broken.json: broken JSON"));
    EXPECT_EQ(resources.Load("test/broken"), nullptr);
    // Still one line after two failed loads, because the failure is remembered. This has to be
    // counted before the next load, which logs a line of its own.
    EXPECT_EQ(log.Captured().size(), 1u);

    EXPECT_EQ(resources.Load("test/nothing_here"), nullptr);
    EXPECT_TRUE(log.Contains("prefabs/test/nothing_here.json: prefab not found"));
    EXPECT_TRUE(resources.Exists("test/bike"));
    EXPECT_FALSE(resources.Exists("test/nothing_here"));
}

// Paths are checked as text before any file is looked up. Parent steps, a leading slash, doubled
// slashes, single-dot parts, backslashes and drive prefixes are all refused, even where the result
// would lead back to an existing prefab.
TEST_F(ResourcesFixture, PathsCannotLeaveTheAssetsFolder) {
    for (const char* path : {"../assets/prefabs/test/wheel", "/etc/passwd", "test//wheel", "test/./wheel",
                             "test\\wheel", "C:/x", ""}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::IsValidPath(path));
        EXPECT_FALSE(resources.Exists(path));
        EXPECT_EQ(resources.Load(path), nullptr);
    }
    EXPECT_TRUE(Resources::IsValidPath("PlayerChoose/bike_02"));
    // Two dots are refused only as a whole path part; inside a longer name they are ordinary
    // characters.
    EXPECT_TRUE(Resources::IsValidPath("a..b/c"));
}

TEST_F(ResourcesFixture, BrokenFieldsNameTheNodeAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages give the way to the fault: node names joined by slashes, then the field with its
    // array index. The first root has no name of its own and appears as 'bad', the last part of
    // the path it is registered under.
    const Case cases[] = {
        {R"({"children":[{"name":"Arm","position":[1,2]}]})",
         "node 'bad/Arm' field 'position' must be an array of 3"},
        {R"({"visuals":[{"shape":"pyramid"}]})", "field 'visuals[0].shape' has unknown shape 'pyramid'"},
        {R"({"collider":{"shape":"sphere"}})", "field 'collider.shape' has unknown shape 'sphere'"},
        {R"({"roadItemType":1.5})", "field 'roadItemType' must be an integer"},
        {R"({"active":"yes"})", "field 'active' must be true or false"},
        {R"({"visuals":[{"color":[1,0]}]})", "field 'visuals[0].color' must be"},
        {R"({"prefab":"test/missing_base"})", "nests prefab 'test/missing_base', which could not be loaded"},
        {R"([1,2,3])", "root node must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Without this, a line left by an earlier case could satisfy the checks of a later one.
        log.ClearCaptured();
        // Every case reuses one path, so registering must also drop the failure remembered from
        // the case before.
        resources.RegisterPrefab("mem/bad", nlohmann::json::parse(c.json));
        EXPECT_EQ(resources.Load("mem/bad"), nullptr);
        EXPECT_TRUE(log.Contains("prefabs/mem/bad.json: "))
            << (log.Captured().empty() ? "" : log.Captured()[0]);
        EXPECT_TRUE(log.Contains(c.message)) << (log.Captured().empty() ? "" : log.Captured().back());
    }
}

// A prefab that nests another starts from that one's fields and applies its own on top. Children
// are added rather than replaced, so the base's child comes first and the new one after it.
TEST_F(ResourcesFixture, RegisteredPrefabsNestAndReplaceCachedOnes) {
    resources.RegisterPrefab("mem/base",
                             {{"name", "Base"}, {"tag", "Old"}, {"children", {{{"name", "Kid"}}}}});
    resources.RegisterPrefab("mem/top", {{"prefab", "mem/base"},
                                         {"scale", {2, 2, 2}},
                                         {"collider", nullptr},
                                         {"children", {{{"name", "Extra"}}}}});
    std::unique_ptr<Node> top = resources.Load("mem/top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name, "Base");
    EXPECT_EQ(top->tag, "Old");
    EXPECT_EQ(top->localScale(), Vec3(2, 2, 2));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->GetChild(0)->name, "Kid");
    EXPECT_EQ(top->GetChild(1)->name, "Extra");

    // The template for mem/top was already built from the old base, so replacing the base has to
    // discard that one too.
    resources.RegisterPrefab("mem/base", {{"tag", "New"}});
    EXPECT_EQ(resources.Load("mem/top")->tag, "New");  // the nesting prefab sees the new base

    // An unknown field is only a warning: the load still gives a node, unlike a known field with a
    // wrong value.
    resources.RegisterPrefab("mem/unknown", {{"positon", {1, 2, 3}}});
    EXPECT_NE(resources.Load("mem/unknown"), nullptr);
    EXPECT_TRUE(log.Contains("unknown field 'positon'"));
}

// The loop runs through both kinds of nesting: a is based on b, and a child of b is based on a.
// Loading has to notice that a is still being built, or it would recurse without end.
TEST_F(ResourcesFixture, PrefabsNestingThemselvesFailInsteadOfLooping) {
    resources.RegisterPrefab("mem/a", {{"prefab", "mem/b"}});
    resources.RegisterPrefab("mem/b", {{"children", {{{"prefab", "mem/a"}}}}});
    EXPECT_EQ(resources.Load("mem/a"), nullptr);
    EXPECT_TRUE(log.Contains("prefabs/mem/a.json: prefab nests itself"));
}

}  // namespace fr

namespace fr {

// The template is what every copy is made from: handed out without a copy, parsed once, and
// a missing prefab is reported once however often it is asked for.
TEST_F(ResourcesFixture, FindHandsOutTheOneTemplateAndReportsAMissingPrefabOnce) {
    // A borrowed, read-only pointer: resources keeps ownership, and anyone who wants to change the
    // tree needs a copy from Load.
    const Node* first = resources.Find("test/bike");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resources.Find("test/bike"), first);
    std::unique_ptr<Node> copy = resources.Load("test/bike");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), first);
    EXPECT_EQ(copy->name, first->name);

    const size_t before = log.Captured().size();
    EXPECT_EQ(resources.Find("test/no_such_prefab"), nullptr);
    EXPECT_EQ(resources.Find("test/no_such_prefab"), nullptr);
    EXPECT_EQ(resources.Load("test/no_such_prefab"), nullptr);
    // Find and Load share the memory of failures, so three requests through two methods add one
    // line.
    EXPECT_EQ(log.Captured().size(), before + 1);
    EXPECT_EQ(resources.Find("../outside"), nullptr);
}

}  // namespace fr
