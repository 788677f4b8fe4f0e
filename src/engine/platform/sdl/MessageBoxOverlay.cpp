/*
 * Keeps message boxes in a queue whose front is the one on screen, and turns that front box into
 * draw commands and press handling. Labels exist for the front box alone, so they are rebuilt
 * whenever the front changes. Drawing and hit testing both derive the button from the same panel
 * arithmetic, so both must be given the same view size. Layout is in points with y up, while
 * presses arrive with y down.
 */
#include "engine/platform/sdl/MessageBoxOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/media/FileUtils.h"

namespace eng {

namespace {

constexpr const char* kGameFont = "fonts/consolab.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kOkWidth = 140.0f;
constexpr float kOkHeight = 54.0f;

void addRect(RenderQueue& queue, const Rect& r, Color4B color) {
    QuadCommand quad;
    quad.corners[0] = Vec2(r.getMinX(), r.getMinY());
    quad.corners[1] = Vec2(r.getMaxX(), r.getMinY());
    quad.corners[2] = Vec2(r.getMaxX(), r.getMaxY());
    quad.corners[3] = Vec2(r.getMinX(), r.getMaxY());
    quad.color = color;
    queue.add(quad);
}

// Turns a centre into the label's lower-left corner, rounded to whole points: a label 101 wide
// centred on 480 starts at 429.5, which becomes 430. A null label adds nothing.
void addLabelCentred(RenderQueue& queue, const Label* label, Vec2 centre) {
    if (!label) return;
    const Size size = label->getContentSize();
    LabelCommand command;
    command.label = label;
    command.transform.tx = std::round(centre.x - size.width * 0.5f);
    command.transform.ty = std::round(centre.y - size.height * 0.5f);
    queue.add(command);
}

Label* makeLabel(const std::string& text, const std::string& font, float size, float width) {
    if (text.empty() || font.empty()) return nullptr;
    Label* label = Label::createWithTTF(text, font, size, Size(width, 0.0f), TextHAlignment::Center);
    if (label) label->setTextColor(Color4B{255, 255, 255, 255});
    return label;
}

}  // namespace

MessageBoxOverlay::MessageBoxOverlay(std::string fontFile) : font_(std::move(fontFile)) {}

void MessageBoxOverlay::push(const MessageRecord& record) {
    boxes_.push_back(record);
    // A box that arrives behind another leaves the labels alone, since they belong to the front
    // box; its own are built when dismiss() brings it forward.
    if (boxes_.size() == 1) buildLabels();
}

void MessageBoxOverlay::dismiss() {
    if (boxes_.empty()) return;
    boxes_.pop_front();
    buildLabels();
}

void MessageBoxOverlay::buildLabels() {
    title_.reset();
    text_.reset();
    ok_.reset();
    if (boxes_.empty()) return;
    // The first font found is kept for later boxes. When neither exists font_ stays empty,
    // makeLabel returns null, and the box shows without text but still takes presses.
    if (font_.empty()) {
        FileUtils* files = FileUtils::getInstance();
        if (files->isFileExist(kGameFont)) font_ = kGameFont;
        else if (files->isFileExist(kSystemFont)) font_ = kSystemFont;
    }
    const MessageRecord& box = boxes_.front();
    title_ = makeLabel(box.title, font_, 28.0f, 560.0f);
    text_ = makeLabel(box.text, font_, 20.0f, 560.0f);
    ok_ = makeLabel("OK", font_, 26.0f, 0.0f);
}

// At most 640 x 260, leaving 20 points on each side of smaller views. A 960 x 640 view gives a
// panel at (160, 190), with the OK button at (410, 210), 140 x 54.
Rect MessageBoxOverlay::panel(const Size& view) const {
    const float w = std::min(640.0f, view.width - 40.0f);
    const float h = std::min(260.0f, view.height - 40.0f);
    return Rect((view.width - w) * 0.5f, (view.height - h) * 0.5f, w, h);
}

Rect MessageBoxOverlay::okButton(const Size& view) const {
    const Rect p = panel(view);
    return Rect(p.getMidX() - kOkWidth * 0.5f, p.getMinY() + 20.0f, kOkWidth, kOkHeight);
}

bool MessageBoxOverlay::press(const Vec2& viewPoint, const Size& view) {
    if (boxes_.empty()) return false;
    // Flips y to match the button's y-up rectangle: in a view 640 high, a press at y 400 tests as
    // 240, inside a button spanning 210 to 264.
    if (okButton(view).containsPoint(Vec2(viewPoint.x, view.height - viewPoint.y))) dismiss();
    return true;
}

const RenderQueue& MessageBoxOverlay::commands(const Size& view) {
    queue_.clear();
    if (boxes_.empty()) return queue_;
    const Rect p = panel(view);
    // Commands are added back to front: dimmed game, border (the panel grown by 3 points), panel,
    // button, then labels.
    addRect(queue_, Rect(0, 0, view.width, view.height), Color4B{0, 0, 0, 140});
    addRect(queue_, Rect(p.getMinX() - 3, p.getMinY() - 3, p.size.width + 6, p.size.height + 6),
            Color4B{120, 120, 140, 255});
    addRect(queue_, p, Color4B{28, 30, 40, 255});
    const Rect ok = okButton(view);
    addRect(queue_, ok, Color4B{60, 140, 230, 255});
    addLabelCentred(queue_, title_.get(), Vec2(p.getMidX(), p.getMaxY() - 40.0f));
    addLabelCentred(queue_, text_.get(), Vec2(p.getMidX(), (p.getMaxY() - 70.0f + ok.getMaxY()) * 0.5f));
    addLabelCentred(queue_, ok_.get(), Vec2(ok.getMidX(), ok.getMidY()));
    return queue_;
}

}  // namespace eng
