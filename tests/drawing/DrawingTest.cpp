/*
 * Checks the drawing helpers through the views they add to a target: circles, rectangles, line
 * segments and filled shapes. DrawingEdgeCases draws on a target that already holds one subview
 * and compares each added view, and its shape layer where there is one, with an Overlay
 * description. ShapePath checks the path built from a list of points, and DrawableRect checks
 * which rectangles addRectangle accepts. Small helpers build path elements and point lists,
 * compare paths with NaN equal to NaN, and describe a path in failure messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Quorel/UIUtilities.h"
#include "foundation/NSValue.h"
#include "quartzcore/CAShapeLayer.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"

namespace {

// NaN fails every comparison, so the cases use it to check how unorderable coordinates are
// handled.
constexpr CGFloat kNaN = std::numeric_limits<CGFloat>::quiet_NaN();
constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();
// The smallest positive subnormal; its negation is the negative number nearest zero, still refused
// as an x in SmallestNegativeX.
constexpr CGFloat kSmallest = std::numeric_limits<CGFloat>::denorm_min();

using U = UIUtilities;
using Element = CGPath::Element;
using ElementType = CGPath::ElementType;
using Points = std::optional<std::vector<std::shared_ptr<NSValue>>>;
using Draw = std::function<void(UIView& target, const std::shared_ptr<UIColor>& color)>;

Element moveTo(CGFloat x, CGFloat y) {
    return {ElementType::moveToPoint, {x, y}};
}
Element lineTo(CGFloat x, CGFloat y) {
    return {ElementType::addLineToPoint, {x, y}};
}
// A close element's point is value-initialised to (0,0), which samePath compares like any other.
const Element kClose{ElementType::closeSubpath, {}};

// Wraps each point in an NSValue, the form addShape takes.
std::vector<std::shared_ptr<NSValue>> points(std::initializer_list<CGPoint> list) {
    std::vector<std::shared_ptr<NSValue>> values;
    for (const CGPoint point : list) {
        values.push_back(NSValue::valueWithCGPoint(point));
    }
    return values;
}

// Equal, with NaN equal to NaN.
bool same(CGFloat a, CGFloat b) {
    // With plain == a NaN coordinate would never match itself, so LineWithNaNCoordinates could not
    // pass; -0.0 and 0.0 compare equal here.
    return a == b || (std::isnan(a) && std::isnan(b));
}
bool samePath(const std::vector<Element>& a, const std::vector<Element>& b) {
    // Paths of different lengths differ, whatever their common prefix.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || !same(a[i].point.x, b[i].point.x) ||
            !same(a[i].point.y, b[i].point.y)) {
            return false;
        }
    }
    return true;
}
std::string describe(const std::vector<Element>& path) {
    std::string text;
    for (const auto& element : path) {
        // Indexed by the element type's underlying value, which assumes moveToPoint,
        // addLineToPoint and closeSubpath are 0, 1 and 2.
        const char* names[] = {"move", "line", "close"};
        // std::to_string prints six decimals, so 10 shows as 10.000000.
        text += std::string(names[static_cast<int>(element.type)]) + "(" +
                std::to_string(element.point.x) + "," + std::to_string(element.point.y) + ") ";
    }
    return text;
}

// The one shape layer an overlay's container holds.
std::shared_ptr<CAShapeLayer> shapeLayerOf(const UIView& container) {
    // Null when the container holds no sublayer, several, or one that is not a CAShapeLayer, so
    // one ASSERT_NE in the caller covers all three.
    const auto& sublayers = container.layer()->sublayers();
    return sublayers.size() == 1 ? std::dynamic_pointer_cast<CAShapeLayer>(sublayers.front())
                                 : nullptr;
}

// One view an edge case expects in front of the target's earlier subviews.
struct Overlay {
    // disc and rectangle are plain coloured views; line and shape are uncoloured containers
    // holding one shape layer.
    enum class Kind { disc, rectangle, line, shape };
    Kind kind;
    CGRect frame;
    // Expected corner radius of the view's layer.
    CGFloat cornerRadius = 0;
    // Expected alpha of the view; it, not the layer's opacity, makes overlays translucent.
    CGFloat alpha = 1;
    std::vector<Element> path;  // line and shape
    CGFloat lineWidth = 1;      // line
};

Overlay disc(CGRect frame, CGFloat cornerRadius) {
    // Each kind fixes its own alpha, and rectangles also a corner radius of 10, so the table gives
    // only frames, radii and paths.
    return {Overlay::Kind::disc, frame, cornerRadius, 0.7, {}, 1};
}
Overlay rectangle(CGRect frame) {
    return {Overlay::Kind::rectangle, frame, 10, 0.3, {}, 1};
}
Overlay line(std::vector<Element> path, CGFloat width) {
    // A line's container is expected to have a zero frame while its path keeps the segment's own
    // coordinates.
    return {Overlay::Kind::line, CGRectZero, 0, 1, std::move(path), width};
}
// A shape's container takes the target's bounds: a target at (100,200,300,400) gives a container
// at (0,0,300,400).
Overlay shape(CGRect frame, std::vector<Element> path) {
    return {Overlay::Kind::shape, frame, 0, 0.3, std::move(path), 1};
}

// One named table row: the target's frame, the drawing calls, and the views expected in front in
// the order drawn.
struct EdgeCase {
    const char* name;
    CGRect target;
    Draw draw;
    std::vector<Overlay> added;
};
// Lets gtest name a case by its name instead of dumping the struct's bytes, which hold a
// std::function.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

void expectOverlay(const UIView& view, const Overlay& expected,
                   const std::shared_ptr<UIColor>& color) {
    EXPECT_EQ(view.frame(), expected.frame);
    EXPECT_EQ(view.layer()->cornerRadius(), expected.cornerRadius);
    EXPECT_DOUBLE_EQ(view.alpha(), expected.alpha);
    // Overlays are leaves: nothing may be nested inside them.
    EXPECT_TRUE(view.subviews().empty());
    // Only discs and rectangles carry the colour as their background; line and shape containers
    // must have none, so only the layer is coloured.
    const bool colouredView =
        expected.kind == Overlay::Kind::disc || expected.kind == Overlay::Kind::rectangle;
    EXPECT_EQ(view.backgroundColor(), colouredView ? color : nullptr);
    if (colouredView) {
        // A coloured view draws by its background alone and must hold no layers.
        EXPECT_TRUE(view.layer()->sublayers().empty());
        return;
    }
    const auto layer = shapeLayerOf(view);
    ASSERT_NE(layer, nullptr) << "one shape layer in the container";
    // The layer sits at the container's origin with zero size; its path, not its frame, gives what
    // is drawn.
    EXPECT_EQ(layer->frame(), CGRectZero);
    ASSERT_NE(layer->path(), nullptr);
    EXPECT_TRUE(samePath(layer->path()->elements(), expected.path))
        << describe(layer->path()->elements());
    // The layer's stroke and fill settings must keep these values: full opacity, butt caps, miter
    // joins, no dashes, non-zero fill rule.
    EXPECT_EQ(layer->opacity(), 1.0f);
    EXPECT_TRUE(same(layer->lineWidth(), expected.lineWidth)) << layer->lineWidth();
    EXPECT_EQ(layer->lineCap(), "butt");
    EXPECT_EQ(layer->lineJoin(), "miter");
    EXPECT_TRUE(layer->lineDashPattern().empty());
    EXPECT_EQ(layer->fillRule(), "non-zero");
    // A line is stroked and unfilled; a shape is filled with no stroke.
    if (expected.kind == Overlay::Kind::line) {
        EXPECT_EQ(layer->strokeColor(), color->CGColor());
        EXPECT_EQ(layer->fillColor(), nullptr);
    } else {
        EXPECT_EQ(layer->fillColor(), color->CGColor());
        EXPECT_EQ(layer->strokeColor(), nullptr);
    }
}

// Parameterised over kEdgeCases, each run named by its case.
class DrawingEdgeCases : public testing::TestWithParam<EdgeCase> {};

// Every case draws on a target that already holds one subview: what is added goes in front of
// it, in the order drawn, and a case that draws nothing leaves the subviews as they were.
TEST_P(DrawingEdgeCases, AddWhatTheCaseSaysInFront) {
    const auto& c = GetParam();
    const auto target = UIView::create(c.target);
    // The earlier subview makes visible whether new views go in front of or behind what the target
    // already holds.
    const auto earlier = UIView::create(CGRectMake(1, 2, 3, 4));
    target->addSubview(earlier);
    const auto color = UIColor::colorWithRed(0.2, 0.4, 0.6, 0.8);

    c.draw(*target, color);

    const auto& subviews = target->subviews();
    // ASSERT because the loop below indexes one slot past the earlier subview for each expected
    // overlay.
    ASSERT_EQ(subviews.size(), 1 + c.added.size());
    // The earlier subview must stay first, so added views are appended after it.
    EXPECT_EQ(subviews.front(), earlier);
    for (std::size_t i = 0; i < c.added.size(); ++i) {
        SCOPED_TRACE("added view " + std::to_string(i));
        // Each added view must be attached directly to the target, not nested inside another.
        EXPECT_EQ(subviews[i + 1]->superview(), target);
        expectOverlay(*subviews[i + 1], c.added[i], color);
    }
    // Drawing must neither move nor resize the target.
    EXPECT_EQ(target->frame(), c.target);
}

// Target for most edge cases. For circles, centre (50,50) and 20 give frame (40,40,20,20) with
// corner radius 10; centre (5,5) gives origin (-5,-5), refused like a rectangle left of the
// origin; -20 gives (60,60,-20,-20) with corner radius -10.
const CGRect kTarget = CGRectMake(0, 0, 200, 100);

// clang-format off
const EdgeCase kEdgeCases[] = {
    {"CircleOfDiameterRadiusCentredOnThePoint", kTarget,
     [](UIView& t, const auto& c) { U::addCircle({50, 50}, t, c, 20); },
     {disc(CGRectMake(40, 40, 20, 20), 10)}},
    {"CircleStartingAboveTheOriginIsNotDrawn", kTarget,
     [](UIView& t, const auto& c) { U::addCircle({5, 5}, t, c, 20); },
     {}},
    {"ZeroCircleAtTheOrigin", kTarget,
     [](UIView& t, const auto& c) { U::addCircle({0, 0}, t, c, 0); },
     {disc(CGRectZero, 0)}},
    {"CircleAtNaNXIsNotDrawn", kTarget,
     [](UIView& t, const auto& c) { U::addCircle({kNaN, 50}, t, c, 20); },
     {}},
    {"CircleAtNaNYIsNotDrawn", kTarget,
     [](UIView& t, const auto& c) { U::addCircle({50, kNaN}, t, c, 20); },
     {}},
    {"CircleOfNaNRadiusIsNotDrawn", kTarget,
     [](UIView& t, const auto& c) { U::addCircle({50, 50}, t, c, kNaN); },
     {}},
    {"CircleOfNegativeRadiusKeepsItsComputedFrame", kTarget,
     [](UIView& t, const auto& c) { U::addCircle({50, 50}, t, c, -20); },
     {disc(CGRectMake(60, 60, -20, -20), -10)}},
    {"RectangleAsGiven", kTarget,
     [](UIView& t, const auto& c) { U::addRectangle(CGRectMake(10, 10, 30, 40), t, c); },
     {rectangle(CGRectMake(10, 10, 30, 40))}},
    {"RectangleLeftOfTheOriginIsNotDrawn", kTarget,
     [](UIView& t, const auto& c) { U::addRectangle(CGRectMake(-1, 10, 30, 40), t, c); },
     {}},
    {"RectangleAtNegativeZero", kTarget,
     [](UIView& t, const auto& c) { U::addRectangle(CGRectMake(-0.0, 10, 30, 40), t, c); },
     {rectangle(CGRectMake(-0.0, 10, 30, 40))}},
    {"RectangleOfNegativeWidthKeepsItsFrame", kTarget,
     [](UIView& t, const auto& c) { U::addRectangle(CGRectMake(10, 10, -5, 20), t, c); },
     {rectangle(CGRectMake(10, 10, -5, 20))}},
    {"LineInAZeroSizedContainer", kTarget,
     [](UIView& t, const auto& c) { U::addLineSegment({10, 20}, {150, 80}, t, c, 3); },
     {line({moveTo(10, 20), lineTo(150, 80)}, 3)}},
    {"LineWithNegativeCoordinatesAndWidth", kTarget,
     [](UIView& t, const auto& c) { U::addLineSegment({-10, -20}, {30, -40}, t, c, -2); },
     {line({moveTo(-10, -20), lineTo(30, -40)}, -2)}},
    {"LineWithNaNCoordinates", kTarget,
     [](UIView& t, const auto& c) { U::addLineSegment({kNaN, 5}, {7, kNaN}, t, c, kNaN); },
     {line({moveTo(kNaN, 5), lineTo(7, kNaN)}, kNaN)}},
    {"ShapeWithoutAListDrawsNothing", kTarget,
     [](UIView& t, const auto& c) { U::addShape(std::nullopt, t, c); },
     {}},
    {"ShapeOfAnEmptyListCoversTheTarget", kTarget,
     [](UIView& t, const auto& c) { U::addShape(points({}), t, c); },
     {shape(CGRectMake(0, 0, 200, 100), {})}},
    {"ShapeOfThreePointsIsAClosedTriangle", kTarget,
     [](UIView& t, const auto& c) { U::addShape(points({{10, 10}, {90, 10}, {50, 80}}), t, c); },
     {shape(CGRectMake(0, 0, 200, 100), {moveTo(10, 10), lineTo(90, 10), lineTo(50, 80), kClose})}},
    {"ShapeContainerStartsAtTheTargetsOriginWithItsSize", CGRectMake(100, 200, 300, 400),
     [](UIView& t, const auto& c) { U::addShape(points({{1, 2}}), t, c); },
     {shape(CGRectMake(0, 0, 300, 400), {moveTo(1, 2), kClose})}},
    {"TwoCallsAddTwoViewsTheLaterInFront", kTarget,
     [](UIView& t, const auto& c) {
         // Drawn first, so the rectangle takes index 1 and the circle drawn after it stands in
         // front at index 2.
         U::addRectangle(CGRectMake(10, 10, 30, 40), t, c);
         U::addCircle({50, 50}, t, c, 20);
     },
     {rectangle(CGRectMake(10, 10, 30, 40)), disc(CGRectMake(40, 40, 20, 20), 10)}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Drawing, DrawingEdgeCases, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One named list of points and the path expected from it.
struct ShapePathCase {
    const char* name;
    // nullopt is no list at all, which ShapeWithoutAListDrawsNothing shows draws nothing; a null
    // entry inside a list reads as the point (0,0).
    Points withPoints;
    std::vector<Element> path;
};
void PrintTo(const ShapePathCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapePath : public testing::TestWithParam<ShapePathCase> {};

TEST_P(ShapePath, FollowsThePointsInOrderAndClosesAfterTheLast) {
    // A target at the origin, so the container's expected frame equals the target's frame.
    const auto target = UIView::create(CGRectMake(0, 0, 320, 240));
    UIUtilities::addShape(GetParam().withPoints, *target, UIColor::greenColor());
    // Every listed case, the empty one included, adds exactly one container.
    ASSERT_EQ(target->subviews().size(), 1u);
    const auto& container = *target->subviews().front();
    EXPECT_EQ(container.frame(), CGRectMake(0, 0, 320, 240));
    const auto layer = shapeLayerOf(container);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->path(), nullptr);
    // The path uses the points as given, with repeats and points outside the target kept, and ends
    // with one close element.
    EXPECT_TRUE(samePath(layer->path()->elements(), GetParam().path))
        << describe(layer->path()->elements());
}

// clang-format off
const ShapePathCase kShapePaths[] = {
    {"Empty", points({}), {}},
    {"OnePoint", points({{5, 6}}), {moveTo(5, 6), kClose}},
    {"TwoPoints", points({{5, 6}, {7, 8}}), {moveTo(5, 6), lineTo(7, 8), kClose}},
    {"ThreePoints", points({{10, 10}, {90, 10}, {50, 80}}),
     {moveTo(10, 10), lineTo(90, 10), lineTo(50, 80), kClose}},
    {"PointsOutsideTheTargetAndRepeated",
     points({{-5, 300}, {-5, 300}, {400, -1}, {1, 1}}),
     {moveTo(-5, 300), lineTo(-5, 300), lineTo(400, -1), lineTo(1, 1), kClose}},
    {"ANullEntryIsTheZeroPoint",
     std::vector<std::shared_ptr<NSValue>>{NSValue::valueWithCGPoint({3, 4}), nullptr,
                                           NSValue::valueWithCGPoint({9, 9})},
     {moveTo(3, 4), lineTo(0, 0), lineTo(9, 9), kClose}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Drawing, ShapePath, testing::ValuesIn(kShapePaths),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a rectangle may be drawn, seen through addRectangle, which draws it exactly when it
// may, with the rectangle unchanged.
struct DrawableCase {
    const char* name;
    CGRect rect;
    // From the table: a rectangle is refused when any value is NaN or when x or y is below zero,
    // -infinity and the smallest negative subnormal included; -0.0, negative or infinite sizes and
    // +infinity x are drawn.
    bool drawn;
};
void PrintTo(const DrawableCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawableRect : public testing::TestWithParam<DrawableCase> {};

TEST_P(DrawableRect, DecidesWhetherTheRectangleIsDrawn) {
    const auto& c = GetParam();
    // With a 100 by 100 target, InfiniteX and InfiniteSize still draw, so acceptance does not
    // depend on the target's size.
    const auto target = UIView::create(CGRectMake(0, 0, 100, 100));
    UIUtilities::addRectangle(c.rect, *target, UIColor::blueColor());
    // ASSERT so that front() below is reached only when a view was expected and added.
    ASSERT_EQ(target->subviews().size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
        const CGRect frame = target->subviews().front()->frame();
        EXPECT_EQ(frame, c.rect);
        // Frame equality holds between -0.0 and 0.0, so signbit checks that a negative-zero x is
        // kept as given rather than turned into +0.
        EXPECT_EQ(std::signbit(frame.origin.x), std::signbit(c.rect.origin.x));
    }
}

// clang-format off
const DrawableCase kDrawableCases[] = {
    {"Ordinary", CGRectMake(10, 10, 30, 40), true},
    {"ZeroAtTheOrigin", CGRectZero, true},
    {"NaNX", CGRectMake(kNaN, 10, 30, 40), false},
    {"NaNY", CGRectMake(10, kNaN, 30, 40), false},
    {"NaNWidth", CGRectMake(10, 10, kNaN, 40), false},
    {"NaNHeight", CGRectMake(10, 10, 30, kNaN), false},
    {"NegativeX", CGRectMake(-1, 10, 30, 40), false},
    {"NegativeY", CGRectMake(10, -1, 30, 40), false},
    {"SmallestNegativeX", CGRectMake(-kSmallest, 10, 30, 40), false},
    {"NegativeZeroX", CGRectMake(-0.0, 10, 30, 40), true},
    {"NegativeZeroY", CGRectMake(10, -0.0, 30, 40), true},
    {"NegativeZeroSize", CGRectMake(10, 10, -0.0, -0.0), true},
    {"NegativeWidth", CGRectMake(10, 10, -5, 20), true},
    {"NegativeHeight", CGRectMake(10, 10, 5, -20), true},
    {"NegativeSizeReachingPastTheOrigin", CGRectMake(2, 2, -5, -5), true},
    {"InfiniteX", CGRectMake(kInfinity, 10, 30, 40), true},
    {"MinusInfiniteX", CGRectMake(-kInfinity, 10, 30, 40), false},
    {"MinusInfiniteY", CGRectMake(10, -kInfinity, 30, 40), false},
    {"InfiniteSize", CGRectMake(10, 10, kInfinity, kInfinity), true},
    {"MinusInfiniteSize", CGRectMake(10, 10, -kInfinity, -kInfinity), true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Drawing, DrawableRect, testing::ValuesIn(kDrawableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
