/*
 * Logs and records each message, then hands it to the presenter if one is installed. The list and
 * the presenter share one state, built on first use.
 */
#include "engine/director/MessageBox.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
struct MessageState {
    std::vector<MessageRecord> shown;
    std::function<void(const MessageRecord&)> presenter;
};
MessageState& messages() {
    // Allocated once and not deleted, so a box shown during process exit still finds a live state.
    static auto* state = new MessageState();
    return *state;
}
}  // namespace

void messageBox(const char* text, const char* title) {
    MessageRecord record{title ? title : "", text ? text : ""};
    log("engine", "message box \"%s\": %s", record.title.c_str(), record.text.c_str());
    messages().shown.push_back(record);
    if (messages().presenter) messages().presenter(record);
}

const std::vector<MessageRecord>& shownMessages() { return messages().shown; }
void clearShownMessages() { messages().shown.clear(); }
void setMessageBoxPresenter(std::function<void(const MessageRecord&)> presenter) {
    messages().presenter = std::move(presenter);
}

}  // namespace eng
