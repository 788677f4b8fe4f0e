// The gamepad's focus ring: directions walk a screen's widgets, A presses the highlighted one, B
// and Back are the back key, a screen that listens to the pad itself keeps the ring away, and
// the highlight follows scroll views and scene changes.

#include <string>
#include <vector>

#include "CoreFixture.h"

namespace coretest {
namespace {

using eng::FocusRing;
using eng::Menu;
using eng::MenuItem;
using eng::MenuItemImage;
using eng::Node;
using eng::PadButton;
using eng::Vec2;

// Sends pad buttons through the event dispatcher and checks which widget gets the highlight, what
// A activates and which key events the other buttons turn into. The fixture builds a scene with a
// menu and a keyboard listener; item() adds named widgets, press() taps a button, and results are
// read from focusedName(), outline() and the logs `activated` and `keys`. build() has to run
// before item(), because it sets the menu that items are added to, and a second build() redirects
// item() to the new scene.
class Focus : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        build(runNewScene());
    }
    void build(eng::Scene* scene) {
        menu = Menu::create();
        scene->addChild(menu);
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](eng::KeyCode k, eng::Event*) { this->keys.push_back("down " + std::to_string(int(k))); };
        keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) { this->keys.push_back("up " + std::to_string(int(k))); };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    }
    MenuItemImage* item(const std::string& name, Vec2 at) {
        auto* i = MenuItemImage::create(kPic100x40, kPicPressed100x40, [this, name](MenuItem*) { activated.push_back(name); });
        i->setPosition(at);
        i->setName(name);
        menu->addItem(i);
        return i;
    }
    // A whole tap plus one frame, so the highlight and the render queue are up to date when the
    // test looks. Tests that need the held state send the two halves themselves.
    static void press(PadButton b) {
        dispatcher()->handlePadPressed(b);
        dispatcher()->handlePadReleased(b);
        frames(1);
    }
    // An empty string means nothing is highlighted, so widgets under test need names of their own.
    static std::string focusedName() {
        const Node* n = director()->getFocusRing()->focused();
        return n ? n->getName() : "";
    }
    /// The outline's quads in the last frame.
    static std::vector<eng::Rect> outline() {
        // Reads what the last frame queued, so a frame must have run after the change being
        // checked. Outline sides are told apart from pictures by having no texture and the ring's
        // colour; corners 0 and 2 are opposite, so their difference gives width and height.
        std::vector<eng::Rect> sides;
        for (const auto& command : director()->getRenderQueue().commands())
            if (const auto* q = std::get_if<eng::QuadCommand>(&command))
                if (!q->texture && q->color == FocusRing::kOutlineColor)
                    sides.emplace_back(q->corners[0].x, q->corners[0].y, q->corners[2].x - q->corners[0].x,
                                       q->corners[2].y - q->corners[0].y);
        return sides;
    }

    Menu* menu = nullptr;
    std::vector<std::string> activated;
    std::vector<std::string> keys;
};

TEST_F(Focus, DirectionsWalkToTheNearestWidgetThatWaySkippingDisabledOnes) {
    // a b c
    // d e (f disabled)
    item("a", {200, 500});
    item("b", {400, 500});
    item("c", {600, 500});
    item("d", {200, 300});
    item("e", {400, 300});
    item("f", {600, 300})->setEnabled(false);
    frames(1);
    EXPECT_TRUE(outline().empty()) << "no highlight before the pad is used";
    EXPECT_EQ(focusedName(), "");

    const std::pair<PadButton, const char*> steps[] = {
        {PadButton::Right, "e"},  // the first press shows the widget nearest the middle
        {PadButton::Up, "b"},   {PadButton::Left, "a"}, {PadButton::Left, "a"},  // nothing further left
        {PadButton::Down, "d"}, {PadButton::Right, "e"}, {PadButton::Right, "c"},  // f is skipped
        {PadButton::Down, "e"},  // nothing straight below: the nearest one down and aside
        {PadButton::Left, "d"},
    };
    // Each step starts from the widget the one before ended on, so the rows cannot be reordered.
    // From c, for instance, Down has only d and e to choose from: e is 200 aside and d 400, so e
    // wins.
    for (const auto& [button, expected] : steps) {
        press(button);
        EXPECT_EQ(focusedName(), expected) << "after pad button " << int(button);
    }
    EXPECT_TRUE(activated.empty());
}

TEST_F(Focus, AHoldsATapOnTheHighlightedWidgetAndTheOutlineFramesIt) {
    MenuItemImage* a = item("a", {300, 400});
    item("b", {700, 400});
    // The first press only brings the highlight up. Whichever item that shows, the second Right
    // ends on b, as nothing lies further right.
    press(PadButton::Right);
    press(PadButton::Right);
    ASSERT_EQ(focusedName(), "b");
    const std::vector<eng::Rect> sides = outline();
    ASSERT_EQ(sides.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const eng::Rect& r : sides) {
        minX = std::min(minX, r.getMinX());
        maxX = std::max(maxX, r.getMaxX());
        minY = std::min(minY, r.getMinY());
        maxY = std::max(maxY, r.getMaxY());
    }
    // The 100 by 40 picture centred on (700, 400) covers 650 to 750 and 380 to 420, and the frame
    // sits outside it by the gap plus its own width.
    const float out = FocusRing::kOutlineGap + FocusRing::kOutlineWidth;
    EXPECT_FLOAT_EQ(minX, 650.0f - out);
    EXPECT_FLOAT_EQ(maxX, 750.0f + out);
    EXPECT_FLOAT_EQ(minY, 380.0f - out);
    EXPECT_FLOAT_EQ(maxY, 420.0f + out);

    press(PadButton::Left);
    // Down and up go separately here, because the pressed look exists only between them and
    // activation waits for the release.
    dispatcher()->handlePadPressed(PadButton::A);
    EXPECT_TRUE(a->isSelected()) << "held A shows the pressed picture";
    EXPECT_TRUE(activated.empty());
    dispatcher()->handlePadReleased(PadButton::A);
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
}

TEST_F(Focus, BAndBackAreTheBackKeyEvenWithoutAHighlight) {
    press(PadButton::B);
    press(PadButton::Back);
    const std::string back = std::to_string(int(eng::KeyCode::Back));
    EXPECT_EQ(keys, (std::vector<std::string>{"down " + back, "up " + back, "down " + back, "up " + back}));
    EXPECT_EQ(focusedName(), "");
}

TEST_F(Focus, AScreenListeningToThePadKeepsTheRingAwayAndGetsItsReleases) {
    item("a", {300, 400});
    item("b", {700, 400});
    std::vector<std::string> heard;
    auto* pad = eng::EventListenerPad::create();
    pad->onPadPressed = [&](PadButton b, eng::Event*) {
        heard.push_back("down " + std::to_string(int(b)));
        // True claims the press. B is refused, so it falls through to the back key and its release
        // is not reported here.
        return b != PadButton::B;
    };
    pad->onPadReleased = [&](PadButton b, eng::Event*) { heard.push_back("up " + std::to_string(int(b))); };
    dispatcher()->addEventListenerWithSceneGraphPriority(pad, menu);

    dispatcher()->handlePadPressed(PadButton::Right);
    pad->setEnabled(false);  // a claimed press still comes back to its claimant
    dispatcher()->handlePadReleased(PadButton::Right);
    pad->setEnabled(true);
    press(PadButton::Left);
    press(PadButton::B);  // not claimed: the back key
    frames(1);
    const std::string r = std::to_string(int(PadButton::Right)), l = std::to_string(int(PadButton::Left)),
                      b = std::to_string(int(PadButton::B));
    EXPECT_EQ(heard, (std::vector<std::string>{"down " + r, "up " + r, "down " + l, "up " + l, "down " + b}));
    // Only B reached the keyboard listener, as one down and one up; the two claimed directions
    // left no key events.
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(focusedName(), "");
    EXPECT_TRUE(outline().empty());

    pad->setEnabled(false);
    press(PadButton::Left);
    EXPECT_NE(focusedName(), "") << "once the screen stops listening the pad walks it";
}

TEST_F(Focus, AWidgetInAScrollViewScrollsIntoSightAndTheHighlightFollowsANewScene) {
    auto* view = eng::ui::ScrollView::create();
    // The window shows 400 of 1200 units. Buttons sit 250 apart from x 100, so car0 and car1 start
    // in view and car3, spanning 800 to 900, starts well outside.
    view->setContentSize({400, 200});
    view->setPosition(312, 284);
    view->setInnerContainerSize({1200, 200});
    director()->getRunningScene()->addChild(view);
    std::vector<std::string> clicked;
    for (int i = 0; i < 5; ++i) {
        auto* button = eng::ui::Button::create(kPic100x40);
        button->setPosition(100.0f + 250.0f * float(i), 100);
        button->setName("car" + std::to_string(i));
        button->addClickEventListener([&clicked, i](eng::ui::Button*) { clicked.push_back("car" + std::to_string(i)); });
        view->addChild(button);
    }
    press(PadButton::Right);
    ASSERT_EQ(focusedName(), "car0");  // nearest the middle
    for (int i = 0; i < 3; ++i) press(PadButton::Right);
    EXPECT_EQ(focusedName(), "car3");  // out of the window before
    frames(30);
    const eng::Rect box = FocusRing::screenBox(director()->getFocusRing()->focused());
    EXPECT_GE(box.getMinX(), 312.0f);
    EXPECT_LE(box.getMaxX(), 712.0f) << "scrolled so the highlighted car shows";
    press(PadButton::A);
    EXPECT_EQ(clicked, std::vector<std::string>{"car3"});

    auto* next = eng::Scene::create();
    director()->replaceScene(next);
    build(next);
    item("play", {512, 400});
    item("other", {100, 100});
    frames(40);  // past the slide-in
    // No button is pressed in the new scene: the highlight has to appear by itself, on the item
    // nearer the middle.
    EXPECT_EQ(focusedName(), "play") << "the pad in use: the next screen is highlighted at once";
    EXPECT_EQ(outline().size(), 4u);
}

}  // namespace
}  // namespace coretest
