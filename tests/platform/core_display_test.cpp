// The display list's geometry: bounds with transforms and strokes, size setters, hit tests,
// coordinate conversion, the pointer position of nested objects, stored alpha and rotation,
// root and stage.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/shape.h"

namespace platform {
namespace {

// The tolerance absorbs the rounding that rotation brings; the cosine of 90 degrees is not exactly
// 0 in doubles.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

class DisplayTest : public ::testing::Test {
protected:
    // Each test gets the stage of the current runtime, and TearDown resets that runtime, so no
    // child or pointer carries over into the next test.
    void SetUp() override { stage = Runtime::current().stage(); }
    void TearDown() override { Runtime::reset(); }

    // A filled rectangle, optionally outlined.
    static std::shared_ptr<Shape> box(double x, double y, double w, double h, double stroke = -1) {
        auto s = DisplayObject::make<Shape>();
        // A negative stroke means no outline. A stroke of 4 widens the bounds by 2 on each side,
        // as the -2 and 104 in the cases show.
        if (stroke >= 0) s->graphics().lineStyle(stroke, 0x000000);
        s->graphics().beginFill(0xff0000);
        s->graphics().drawRect(x, y, w, h);
        s->graphics().endFill();
        return s;
    }

    std::shared_ptr<Stage> stage;
};

TEST_F(DisplayTest, BoundsWithTransformsAndStrokes) {
    auto parent = DisplayObject::make<Sprite>();
    parent->setX(100);
    parent->setY(50);
    stage->addChild(parent);
    auto s = box(0, 0, 100, 50, 4);
    parent->addChild(s);

    struct Case {
        const char* what;
        double x, y, scaleX, scaleY, rotation;
        Rectangle bounds, rect;  // in the parent's coordinates
    };
    // Worked example for the quarter turn: rotating by 90 sends (x, y) to (-y, x), so 0..100 x
    // 0..50 becomes -50..0 x 0..100, and the stroke's 2 on each side gives -52, -2, 54, 104.
    // Scaling stretches the stroke too: 2 x 2 = 4 on the left, 0.5 x 2 = 1 at the top.
    const Case cases[] = {
        {"untransformed", 0, 0, 1, 1, 0, {-2, -2, 104, 54}, {0, 0, 100, 50}},
        {"moved", 10, 20, 1, 1, 0, {8, 18, 104, 54}, {10, 20, 100, 50}},
        {"scaled", 0, 0, 2, 0.5, 0, {-4, -1, 208, 27}, {0, 0, 200, 25}},
        {"rotated a quarter turn", 0, 0, 1, 1, 90, {-52, -2, 54, 104}, {-50, 0, 50, 100}},
        {"flipped", 0, 0, -1, 1, 0, {-102, -2, 104, 54}, {-100, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s->setX(c.x);
        s->setY(c.y);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        // getBounds includes the stroke and getRect does not, as the two expected rectangles of
        // each case show.
        auto b = s->getBounds(parent.get());
        expectRect(b, c.bounds.x, c.bounds.y, c.bounds.width, c.bounds.height);
        auto r = s->getRect(parent.get());
        expectRect(r, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        // On the stage the parent's offset is added.
        auto onStage = s->getBounds(stage.get());
        // The parent only moves by (100, 50), so the stage bounds are the parent bounds shifted by
        // that amount.
        expectRect(onStage, c.bounds.x + 100, c.bounds.y + 50, c.bounds.width, c.bounds.height);
        // width and height are the bounds in the parent, strokes included.
        EXPECT_NEAR(s->width(), c.bounds.width, 1e-9);
        EXPECT_NEAR(s->height(), c.bounds.height, 1e-9);
    }
    // Own coordinates: the drawing as it is.
    expectRect(s->getBounds(s.get()), -2, -2, 104, 54);
    expectRect(s->getRect(s.get()), 0, 0, 100, 50);
}

TEST_F(DisplayTest, ContainerBoundsHoldTheChildrenAndTheOwnDrawing) {
    auto sprite = DisplayObject::make<Sprite>();
    sprite->graphics().beginFill(0);
    sprite->graphics().drawRect(0, 0, 10, 10);
    auto child = box(0, 0, 20, 20);
    child->setX(30);
    child->setY(-5);
    child->setScaleX(2);
    sprite->addChild(child);
    stage->addChild(sprite);
    sprite->setX(5);
    // The own drawing spans 0..10 x 0..10. The child at x 30 with scale 2 spans 30..70 x -5..15.
    // Their union is 0..70 x -5..15.
    expectRect(sprite->getRect(sprite.get()), 0, -5, 70, 20);
    // The sprite's x of 5 shifts only the left edge.
    expectRect(sprite->getRect(stage.get()), 5, -5, 70, 20);
    EXPECT_DOUBLE_EQ(sprite->width(), 70);
}

TEST_F(DisplayTest, WidthAndHeightSettersChangeTheScale) {
    auto s = box(0, 0, 100, 50);
    // setWidth divides by the drawing's width: 250 / 100 = 2.5, and 25 / 50 = 0.5.
    s->setWidth(250);
    s->setHeight(25);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2.5);
    EXPECT_DOUBLE_EQ(s->scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(s->width(), 250);
    EXPECT_DOUBLE_EQ(s->height(), 25);

    // From a zero scale the drawing's own size is used.
    s->setScaleX(0);
    EXPECT_DOUBLE_EQ(s->width(), 0);
    // The current width is 0 here, so the new scale must come from the drawing's own 100: 50 / 100
    // = 0.5.
    s->setWidth(50);
    EXPECT_DOUBLE_EQ(s->scaleX(), 0.5);

    // Through the value layer too.
    s->set("width", Value(100));
    // The "width" property takes the same path: 100 / 100 gives scale 1.
    EXPECT_DOUBLE_EQ(s->get("width").toNumber(), 100);
    EXPECT_DOUBLE_EQ(s->scaleX(), 1);
}

TEST_F(DisplayTest, HitTestObjectCountsTouchingBoxes) {
    auto parent = DisplayObject::make<Sprite>();
    parent->setX(100);
    parent->setScaleX(2);
    stage->addChild(parent);
    auto a = box(0, 0, 10, 10);  // on the stage: 100..120 x 0..10
    parent->addChild(a);

    // Each b is a 10 x 10 box put straight on the stage at (x, y), and the test runs both ways
    // round. Boxes that only touch at an edge or corner count as a hit: b at 120 spans 120..130,
    // and b at 89 ends at 99, left of 100.
    const struct {
        const char* what;
        double x, y;
        bool hit;
    } cases[] = {
        {"overlapping", 110, 5, true},
        {"touching the right edge", 120, 0, true},
        {"touching a corner", 120, 10, true},
        {"one pixel to the right", 121, 0, false},
        {"one pixel below", 100, 11, false},
        {"left of the scaled box", 89, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = box(0, 0, 10, 10);
        b->setX(c.x);
        b->setY(c.y);
        stage->addChild(b);
        EXPECT_EQ(a->hitTestObject(*b), c.hit);
        EXPECT_EQ(b->hitTestObject(*a), c.hit);
        // Each b is taken off again, so a is its only neighbour in the next case.
        stage->removeChild(b.get());
    }
}

TEST_F(DisplayTest, HitTestPointWithAndWithoutTheShapeFlag) {
    // A ring: a disc of radius 50 with a hole of radius 25, in a moved parent.
    auto parent = DisplayObject::make<Sprite>();
    parent->setX(200);
    parent->setY(100);
    stage->addChild(parent);
    auto ring = DisplayObject::make<Sprite>();
    ring->graphics().beginFill(0x00ff00);
    ring->graphics().drawCircle(0, 0, 50);
    // The cases expect the inner circle, drawn in the same fill, to be a hole; their points are in
    // stage coordinates, with the centre at (200, 100).
    ring->graphics().drawCircle(0, 0, 25);
    ring->graphics().endFill();
    parent->addChild(ring);

    // Worked: 237 lies 37 from the centre, between radii 25 and 50. The corner (245, 145) lies
    // about 63.6 away, outside the disc but inside the box 150..250 x 50..150.
    const struct {
        const char* what;
        double x, y;
        bool boxHit, shapeHit;
    } cases[] = {
        {"centre: in the hole", 200, 100, true, false},
        {"on the ring", 237, 100, true, true},
        {"on the ring above", 200, 60, true, true},
        {"bounding-box corner outside the disc", 245, 145, true, false},
        {"outside", 260, 100, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With false only the bounding box is tested; with true the drawn shape is.
        EXPECT_EQ(ring->hitTestPoint(c.x, c.y, false), c.boxHit);
        EXPECT_EQ(ring->hitTestPoint(c.x, c.y, true), c.shapeHit);
        // The parent has no drawing of its own, so its shape test must reach into its children.
        EXPECT_EQ(parent->hitTestPoint(c.x, c.y, true), c.shapeHit) << "through the parent";
    }
}

TEST_F(DisplayTest, StrokeOnlyDrawingIsHitOnTheLine) {
    auto line = DisplayObject::make<Shape>();
    line->graphics().lineStyle(4, 0);
    line->graphics().moveTo(0, 0);
    line->graphics().lineTo(100, 0);
    stage->addChild(line);
    // A line of width 4 along y = 0 covers y -2..2, so (50, 1) is on it and (50, 5) is not; there
    // is no fill to hit.
    expectRect(line->getBounds(line.get()), -2, -2, 104, 4);
    EXPECT_TRUE(line->hitTestPoint(50, 1, true));
    EXPECT_FALSE(line->hitTestPoint(50, 5, true));
}

TEST_F(DisplayTest, LocalAndGlobalCoordinatesAndThePointerOfANestedObject) {
    auto parent = DisplayObject::make<Sprite>();
    parent->setX(100);
    parent->setY(50);
    parent->setScaleX(2);
    parent->setScaleY(2);
    auto child = DisplayObject::make<Sprite>();
    child->setX(10);
    child->setRotation(90);
    parent->addChild(child);
    stage->addChild(parent);

    // Worked: (1, 0) rotated by 90 is (0, 1). Adding the child's x of 10 gives (10, 1). The
    // parent's scale of 2 gives (20, 2), and its offset gives (120, 52).
    Point g = child->localToGlobal({1, 0});
    EXPECT_NEAR(g.x, 120, 1e-9);
    EXPECT_NEAR(g.y, 52, 1e-9);
    Point back = child->globalToLocal(g);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // The pointer is placed at that same point, so each object reads it in its own coordinates:
    // (1, 0) for the child and (10, 1) for the parent.
    stage->setPointer(120, 52);
    EXPECT_NEAR(child->mouseX(), 1, 1e-9);
    EXPECT_NEAR(child->mouseY(), 0, 1e-9);
    EXPECT_NEAR(parent->mouseX(), 10, 1e-9);
    EXPECT_NEAR(parent->mouseY(), 1, 1e-9);
    EXPECT_NEAR(stage->mouseX(), 120, 1e-9);
    EXPECT_NEAR(child->get("mouseX").toNumber(), 1, 1e-9);
}

TEST_F(DisplayTest, PointerOfAnObjectOnAStageOfItsOwn) {
    // A stage made apart from the runtime's (the renderer's tests and tools make such stages):
    // an object on it reads that stage's pointer.
    auto own = DisplayObject::make<Stage>();
    auto child = DisplayObject::make<Sprite>();
    child->setX(10);
    own->addChild(child);
    // The child reads its own stage's pointer: 30 - 10 = 20, and 40. The runtime stage's (500,
    // 500) must not be used.
    own->setPointer(30, 40);
    stage->setPointer(500, 500);
    EXPECT_DOUBLE_EQ(child->mouseX(), 20);
    EXPECT_DOUBLE_EQ(child->mouseY(), 40);
}

TEST_F(DisplayTest, AlphaIsStoredIn256thSteps) {
    // Values are stored as whole 256ths, rounded down. 0.95 x 256 = 243.2 gives 243 / 256 =
    // 0.94921875, 0.3 x 256 = 76.8 gives 76 / 256 = 0.296875, and 0.001 x 256 = 0.256 gives 0.
    const struct {
        double in, out;
    } cases[] = {
        {1, 1}, {0, 0}, {0.5, 0.5}, {0.95, 0.94921875}, {0.3, 0.296875}, {0.001, 0},
    };
    auto s = DisplayObject::make<Sprite>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        s->setAlpha(c.in);
        EXPECT_DOUBLE_EQ(s->alpha(), c.out);
        // The "alpha" property of the value layer stores the same steps.
        s->set("alpha", Value(c.in));
        EXPECT_DOUBLE_EQ(s->get("alpha").toNumber(), c.out);
    }
}

TEST_F(DisplayTest, RotationIsKeptWithinAHalfTurn) {
    // Whole turns are taken off until the angle lies within a half turn: 190 - 360 = -170, -450 +
    // 360 = -90, and 180 and 540 both give 180.
    const struct {
        double in, out;
    } cases[] = {
        {0, 0}, {45, 45}, {180, 180}, {190, -170}, {-190, 170}, {270, -90}, {360, 0}, {540, 180}, {720.5, 0.5}, {-450, -90},
    };
    auto s = DisplayObject::make<Sprite>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        s->setRotation(c.in);
        EXPECT_NEAR(s->rotation(), c.out, 1e-9);
    }
}

TEST_F(DisplayTest, RootAndStage) {
    auto& rt = Runtime::current();
    // A symbol with one empty frame is enough for startMainTimeline to build the main timeline
    // from "Main".
    auto def = std::make_shared<SymbolDef>();
    def->id = "Main";
    def->frames.resize(1);
    rt.library().addSymbol(def);
    auto main = rt.startMainTimeline("Main");

    auto inner = DisplayObject::make<Sprite>();
    auto leaf = DisplayObject::make<Shape>();
    inner->addChild(leaf);
    // The subtree is not yet under the main timeline, so it has neither stage nor root.
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(leaf->root(), nullptr);

    main->addChild(inner);
    EXPECT_EQ(leaf->stage(), stage.get());
    EXPECT_EQ(leaf->root(), main.get());
    EXPECT_EQ(main->root(), main.get());
    EXPECT_EQ(rt.mainTimeline(), main);
    // Unnamed objects appear in the path as their class name in parentheses.
    EXPECT_EQ(displayPath(leaf.get()), "root1.(Sprite).(Shape)");

    // Taking the subtree off clears stage and root for every object in it, down to the leaf.
    main->removeChild(inner.get());
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(leaf->root(), nullptr);
}

TEST_F(DisplayTest, ChildListOperations) {
    auto p = DisplayObject::make<Sprite>();
    std::shared_ptr<Sprite> k[3];
    for (int i = 0; i < 3; ++i) {
        k[i] = DisplayObject::make<Sprite>();
        // k[2] is also named "k0", so two children share a name.
        k[i]->setName(i == 2 ? "k0" : "k" + std::to_string(i));
        p->addChild(k[i]);
    }
    EXPECT_EQ(p->getChildByName("k0"), k[0]) << "the first child of that name";
    EXPECT_EQ(p->getChildByName("none"), nullptr);
    // Adding a child that is already in the list moves it to the top, index 2 of 3, rather than
    // adding it twice.
    p->addChild(k[0]);  // to the top
    EXPECT_EQ(p->getChildIndex(k[0].get()), 2);
    p->addChildAt(k[0], 0);
    EXPECT_EQ(p->getChildAt(0), k[0]);
    EXPECT_TRUE(p->contains(k[1].get()));
    // contains counts the container itself.
    EXPECT_TRUE(p->contains(p.get()));
    // The stage is not a child of p, so nothing is removed and nullptr comes back.
    EXPECT_EQ(p->removeChild(stage.get()), nullptr);
    // A container cannot take an ancestor as its child.
    k[1]->addChild(p);
    // k[1] is inside p, so adding p to it would make p its own descendant; the call is refused and
    // p keeps no parent.
    EXPECT_EQ(p->parent(), nullptr);
}

}  // namespace
}  // namespace platform
