// Menus, buttons and the scroll view: the tap rules, hit order, handlers that tear their own
// screen down, pictures per state, dragging and clipping.

#include <string>
#include <vector>

#include "CoreFixture.h"

namespace coretest {
namespace {

using eng::Menu;
using eng::MenuItem;
using eng::MenuItemImage;
using eng::Node;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::ScrollView;

// Drives real touches and frames through a scene, then checks what the handlers recorded, what
// state the widgets show and what the render queue holds. The fixture builds scene, layer and menu
// in that order, and items made by item() append their name to a shared list when activated, so
// one comparison shows both who fired and in which order. Tests of handlers that tear down their
// own screen use watched objects, whose flags tell when they are really freed. Scrolling extends
// the fixture with a scroll view on the same layer. State changes show in the render queue only
// after another frame has run.
class Widgets : public CoreTest {
protected:
    /// A menu on a layer of a running scene; items are 100 x 40 pictures.
    void SetUp() override {
        CoreTest::SetUp();
        scene = runNewScene();
        layer = eng::Layer::create();
        scene->addChild(layer);
        menu = Menu::create();
        layer->addChild(menu);
    }
    MenuItemImage* item(const std::string& name, Vec2 at) {
        // The name is captured by value because the handler runs long after the reference passed
        // to item() may have gone.
        auto* i = MenuItemImage::create(kPic100x40, kPicPressed100x40, [this, name](MenuItem*) { activated.push_back(name); });
        i->setPosition(at);
        menu->addItem(i);
        return i;
    }
    /// The picture names of the quads the last frame drew.
    static std::vector<std::string> drawnPictures() {
        std::vector<std::string> names;
        // Commands other than quads, such as the clip markers, are passed over, so the result
        // lists pictures alone, in drawing order.
        for (const auto& command : director()->getRenderQueue().commands())
            if (const auto* quad = std::get_if<eng::QuadCommand>(&command)) names.push_back(quad->texture->getName());
        return names;
    }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    Menu* menu = nullptr;
    std::vector<std::string> activated;
};

TEST_F(Widgets, MenuItemActivatesOnlyForATouchThatBeginsAndEndsOnIt) {
    // An item's position is its centre: a covers x 150 to 250 and y 180 to 220, b the same height
    // from x 350 to 450.
    MenuItemImage* a = item("a", {200, 200});
    item("b", {400, 200});
    touchDown(0, {200, 200});
    EXPECT_TRUE(a->isSelected());
    // Sliding off only drops the selection. The touch still belongs to a, so coming back to (210,
    // 205) selects it again and the release counts.
    touchMove(0, {500, 500});
    EXPECT_FALSE(a->isSelected());
    touchMove(0, {210, 205});
    EXPECT_TRUE(a->isSelected());
    touchUp(0, {210, 205});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(activated, (std::vector<std::string>{"a"}));

    activated.clear();
    touchDown(0, {200, 200});
    // Released on b's centre without a move first: a loses the tap because the touch ended
    // elsewhere, and b gets none because the touch did not begin there.
    touchUp(0, {400, 200});  // ends on b
    touchDown(0, {10, 10});  // begins on nothing
    touchMove(0, {200, 200});
    touchUp(0, {200, 200});
    EXPECT_TRUE(activated.empty());
    EXPECT_FALSE(a->isSelected());
}

TEST_F(Widgets, MenuHitsTheTopMostEnabledVisibleItem) {
    MenuItemImage* a = item("a", {200, 200});
    MenuItemImage* b = item("b", {220, 200});
    // With 100 wide items, a spans x 150 to 250 and b 170 to 270, so x = 210 lies in both and only
    // the hit order decides.
    const Vec2 overlap(210, 200);
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* expected;  // nullptr: nothing activates
    };
    // The steps build on each other: a step first undoes the change of the one before, then makes
    // its own. Reordering or removing one alters the state that the later ones start from.
    const Step steps[] = {
        {"later item on top", [] {}, "b"},
        {"disabled item skipped", [&] { b->setEnabled(false); }, "a"},
        {"invisible item skipped", [&] { b->setEnabled(true); b->setVisible(false); }, "a"},
        {"disabled menu", [&] { b->setVisible(true); menu->setEnabled(false); }, nullptr},
        {"invisible ancestor", [&] { menu->setEnabled(true); layer->setVisible(false); }, nullptr},
        {"z-order beats arrival", [&] { layer->setVisible(true); a->setLocalZOrder(1); }, "a"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        activated.clear();
        tap(overlap);
        // The null check has to come first, as a std::string must not be built from a null
        // pointer; null stands for an empty list here.
        EXPECT_EQ(activated, step.expected ? std::vector<std::string>{step.expected} : std::vector<std::string>{});
    }
}

TEST_F(Widgets, MenuHandlerMayRemoveItsOwnLayerOrReplaceTheScene) {
    bool layerAlive = false;
    auto* own = Watched<eng::Layer>::create(&layerAlive);
    scene->addChild(own);
    Menu* ownMenu = Menu::create();
    own->addChild(ownMenu);
    // The handler detaches the layer that holds its own menu. The layer must outlive the tap and
    // go away in the next frame, which the two checks on layerAlive around frames(1) pin down.
    auto* close = MenuItemImage::create(kPic100x40, "", [&](MenuItem* self) {
        own->removeFromParent();
        own->removeFromParent();  // twice is harmless
        self->setTag(7);          // still alive inside its handler
    });
    close->setPosition(600, 600);
    ownMenu->addItem(close);
    tap({600, 600});
    EXPECT_TRUE(layerAlive);
    EXPECT_EQ(close->getTag(), 7);
    frames(1);
    EXPECT_FALSE(layerAlive);

    bool oldAlive = false;
    auto* oldScene = Watched<eng::Scene>::create(&oldAlive);
    director()->replaceScene(oldScene);
    // The replacement is carried out by a frame, so one has to run before oldScene can receive the
    // tap.
    frames(1);
    Menu* m = Menu::create();
    oldScene->addChild(m);
    eng::Scene* next = nullptr;
    auto* go = MenuItemImage::create(kPic100x40, kPicPressed100x40, [&](MenuItem*) {
        next = eng::Scene::create();
        director()->replaceScene(next);
        // The menu leaves its scene while its own item is still being handled and a scene change
        // is already pending.
        m->removeFromParent();
    });
    go->setPosition(300, 300);
    m->addItem(go);
    tap({300, 300});
    EXPECT_TRUE(oldAlive);
    frames(1);
    EXPECT_FALSE(oldAlive);
    EXPECT_EQ(director()->getRunningScene(), next);
}

TEST_F(Widgets, MenuItemImageShowsThePictureOfItsState) {
    // The third picture is the disabled one. The handler is null, yet the press and release below
    // form a complete tap, so activation has to cope with nothing to call.
    auto* i = MenuItemImage::create(kPic100x40, kPicPressed100x40, kPic60x60, nullptr);
    i->setPosition(300, 300);
    menu->addItem(i);
    frames(1);
    // Comparing the whole list also proves that the pictures of the other states are not drawn
    // along with it.
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kPic100x40}));
    touchDown(0, {300, 300});
    frames(1);
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kPicPressed100x40}));
    touchUp(0, {300, 300});
    i->setEnabled(false);
    frames(1);
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kPic60x60}));
    i->setEnabled(true);

    i->setNormalImage(kPic200x80);
    EXPECT_EQ(i->getContentSize(), eng::Size(200, 80));
    // The item stays centred on (300, 300) as it grows: 300 - 200 / 2 = 200 and 300 - 80 / 2 =
    // 260.
    EXPECT_EQ(i->getBoundingBox(), eng::Rect(200, 260, 200, 80));
    i->setSelectedImage(kPic60x60);
    // The old picture reached only to (350, 320), the new one reaches to (400, 340), so this touch
    // proves that the hit area follows the new size.
    touchDown(0, {390, 330});  // inside only the new, larger picture
    frames(1);
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kPic60x60}));
    touchUp(0, {390, 330});
}

TEST_F(Widgets, ButtonClicksWhenATouchBeginsAndEndsInsideIt) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool enabled, touchEnabled;
        int clicks;
    };
    // The button covers x 250 to 350 and y 280 to 320, so edge is one unit inside its upper right
    // corner and out is 50 past its right side.
    const Vec2 in(300, 300), edge(349, 319), out(400, 300);
    const Case cases[] = {
        {"inside", in, edge, true, true, 1},   {"ends outside", in, out, true, true, 0},
        {"begins outside", out, in, true, true, 0}, {"disabled", in, in, false, true, 0},
        {"touch disabled", in, in, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share one spot, so each gets a fresh button that is removed at the end; one left
        // behind could take the next case's touch.
        Button* button = Button::create(kPic100x40, kPicPressed100x40);
        button->setPosition(in);
        button->setActionTag(42);
        int clicks = 0;
        button->addClickEventListener([&](Button* b) {
            ++clicks;
            EXPECT_EQ(b->getActionTag(), 42);
        });
        button->setEnabled(c.enabled);
        button->setTouchEnabled(c.touchEnabled);
        layer->addChild(button);
        touchDown(0, c.down);
        // A press that will end outside still highlights, since only the start is known yet. Here
        // "ends outside" expects a highlight but no click.
        EXPECT_EQ(button->isHighlighted(), c.down == in && c.enabled && c.touchEnabled);
        EXPECT_EQ(button->getScale(), 1.0f);  // no zoom while pressed
        touchUp(0, c.up);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->isHighlighted());
        button->removeFromParent();
    }
}

TEST_F(Widgets, ButtonHandlerMayReplaceTheScene) {
    bool oldAlive = false, buttonAlive = false;
    auto* oldScene = Watched<eng::Scene>::create(&oldAlive);
    director()->replaceScene(oldScene);
    frames(1);
    auto* button = Watched<Button>::create(&buttonAlive);
    button->loadTextures(kPic100x40, kPicPressed100x40);
    button->setPosition(500, 500);
    oldScene->addChild(button);
    eng::Scene* next = nullptr;
    button->addClickEventListener([&](Button* self) {
        next = eng::Scene::create();
        // The transition lasts 0.5 s, which is 30 frames at 60 a second. The frame that frees the
        // button and the 30 after it cover that, so the old scene must be gone by then.
        director()->replaceScene(eng::TransitionMoveInR::create(0.5f, next));
        // The button is used again after it has been removed, so something other than its parent
        // has to keep it alive until the handler returns.
        self->removeFromParent();
        self->setEnabled(false);
    });
    tap({500, 500});
    EXPECT_TRUE(buttonAlive);
    frames(1);
    EXPECT_FALSE(buttonAlive);
    frames(30);
    EXPECT_FALSE(oldAlive);
    EXPECT_EQ(director()->getRunningScene(), next);
}

// Adds a scroll view whose content is 600 wider than its window and just as high, so the inner
// container can travel from x = 0 at the left end to x = -600 at the right end, and not
// vertically.
class Scrolling : public Widgets {
protected:
    /// A 400 x 200 window at (100, 100) onto a 1000 x 200 strip.
    void SetUp() override {
        Widgets::SetUp();
        view = ScrollView::create();
        view->setContentSize({400, 200});
        view->setPosition(100, 100);
        view->setInnerContainerSize({1000, 200});
        layer->addChild(view);
    }
    float innerX() const { return view->getInnerContainer()->getPositionX(); }
    // Moves in two halves and releases where the last move ended, so the release itself adds no
    // distance.
    void drag(Vec2 from, Vec2 to) {
        touchDown(0, from);
        touchMove(0, (from + to) * 0.5f);
        touchMove(0, to);
        touchUp(0, to);
    }
    ScrollView* view = nullptr;
};

TEST_F(Scrolling, DragsWithinTheEndsAndBouncesBackWhenAllowed) {
    // The touch ends at x = 0, outside the window that starts at 100, and still scrolls the full
    // 300: only the beginning has to be inside.
    drag({300, 200}, {0, 200});
    EXPECT_FLOAT_EQ(innerX(), -300.0f);
    // From -300 a pull of 450 would give -750; without bouncing it stops at the end.
    drag({450, 200}, {0, 200});
    EXPECT_FLOAT_EQ(innerX(), -600.0f);  // the right end: 400 - 1000
    drag({150, 200}, {450, 200});
    EXPECT_FLOAT_EQ(innerX(), -300.0f);
    drag({150, 50}, {450, 50});  // begins outside the window
    EXPECT_FLOAT_EQ(innerX(), -300.0f);

    view->setEnabled(false);
    drag({150, 200}, {450, 200});
    EXPECT_FLOAT_EQ(innerX(), -300.0f);
    view->setEnabled(true);

    view->setBounceEnabled(true);
    touchDown(0, {150, 200});
    touchMove(0, {450, 200});
    // The first move brought the content from -300 to exactly 0, so these 100 units all lie past
    // the end and count half.
    touchMove(0, {550, 200});
    EXPECT_FLOAT_EQ(innerX(), 50.0f);  // 100 past the end, pulled half as far
    touchUp(0, {550, 200});
    EXPECT_TRUE(view->isAutoScrolling());
    // 18 frames are 0.3 s, by which time the bounce must have finished.
    frames(18);
    EXPECT_FLOAT_EQ(innerX(), 0.0f);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(Scrolling, ScrollsToEitherEndOverTime) {
    view->scrollToRight(1.0f, false);
    frames(30);
    // Without easing, half the time covers half the way: -600 / 2 = -300. The tolerance absorbs
    // rounding summed over the frames.
    EXPECT_NEAR(innerX(), -300.0f, 0.1f);
    frames(30);
    EXPECT_FLOAT_EQ(innerX(), -600.0f);
    EXPECT_FALSE(view->isAutoScrolling());

    view->scrollToLeft(1.0f, true);
    frames(30);
    // A cubic ease-out gives 1 - 0.5 * 0.5 * 0.5 = 0.875 at half time, which leaves 600 / 8 = 75
    // to go.
    EXPECT_NEAR(innerX(), -75.0f, 0.1f);  // eased out: 7/8 of the way at half time
    frames(30);
    EXPECT_FLOAT_EQ(innerX(), 0.0f);
    // A zero duration jumps at once; no frame runs before the check.
    view->scrollToRight(0.0f, true);
    EXPECT_FLOAT_EQ(innerX(), -600.0f);
}

TEST_F(Scrolling, ADragCancelsTapsOnButtonsAndMenuItemsInside) {
    Button* button = Button::create(kPic100x40);
    button->setPosition(150, 100);  // (250, 200) on screen
    int clicks = 0;
    button->addClickEventListener([&](Button*) { ++clicks; });
    view->addChild(button);  // goes into the inner container
    EXPECT_EQ(button->getParent(), view->getInnerContainer());
    Menu* inner = Menu::create();
    view->addChildToContainer(inner);
    auto* i = MenuItemImage::create(kPic100x40, "", [&](MenuItem*) { activated.push_back("inner"); });
    i->setPosition(350, 100);  // (450, 200) on screen
    inner->addItem(i);

    tap({250, 200});
    tap({450, 200});
    drag({250, 200}, {252, 203});  // a wobble is still a tap
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(activated, (std::vector<std::string>{"inner"}));
    EXPECT_FLOAT_EQ(innerX(), 0.0f);

    // Both pulls of 30 scroll, giving -60 in total. After the first, the menu item's centre is at
    // x = 420, so the second still begins on it and tests the cancelling.
    drag({250, 200}, {220, 200});
    drag({450, 200}, {420, 200});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_FLOAT_EQ(innerX(), -60.0f);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(i->isSelected());

    // Scrolled out of the window, a button cannot be hit through the view's edge.
    view->getInnerContainer()->setPositionX(-200);
    // With the container at -200 the button's centre is at 100 + 150 - 200 = 50 and it spans x 0
    // to 100. The point at 90 is on the button but outside the window, which must win.
    tap({90, 200});  // the button's right half, left of the window
    EXPECT_EQ(clicks, 2);
}

TEST_F(Scrolling, ClipsItsChildrenWhenAsked) {
    view->addChild(eng::Sprite::create(kPic60x60));
    frames(1);
    // A single quad and no clip markers, as clipping is still off at this point.
    EXPECT_EQ(director()->getRenderQueue().size(), 1u);
    view->setClippingEnabled(true);
    frames(1);
    const auto& commands = director()->getRenderQueue().commands();
    // Asserted, not just expected, because the lines below index the list and read its first entry
    // as a ClipBegin.
    ASSERT_EQ(commands.size(), 3u);
    ASSERT_TRUE(std::holds_alternative<eng::ClipBegin>(commands[0]));
    EXPECT_EQ(std::get<eng::ClipBegin>(commands[0]).rect, eng::Rect(100, 100, 400, 200));
    EXPECT_TRUE(std::holds_alternative<eng::QuadCommand>(commands[1]));
    EXPECT_TRUE(std::holds_alternative<eng::ClipEnd>(commands[2]));
}

}  // namespace
}  // namespace coretest
