/*
 * Lets the page's share sheet stand in for the kit's social service. A request passes from dialog
 * into openShareSheet, and the page's promise settles into critterdrive_web_shared, which calls
 * ended. From there the answer is queued in answers_ and reaches the listener when pump runs. Only
 * one sheet is open at a time, tracked by open_.
 */
#include "main/web/WebShare.h"

#include <emscripten.h>

#include "engine/base/Log.h"

// Opens the browser's share sheet; its ending comes back through critterdrive_web_shared.
EM_JS(void, openShareSheet, (const char* title, const char* text, const char* url), {
    const post = {title: UTF8ToString(title), text: UTF8ToString(text), url: UTF8ToString(url)};
    const answer = (ending, message) =>
        Module.ccall('critterdrive_web_shared', null, ['number', 'string'], [ending, message || '']);
    try {
        navigator.share(post).then(() => answer(0, 'shared'),
                                   (e) => answer(e && e.name === 'AbortError' ? 1 : 2, String((e && e.message) || e)));
    } catch (e) {
        answer(2, String((e && e.message) || e));
    }
});

namespace web {
namespace {
constexpr const char* kLogTag = "kit";
}  // namespace

bool WebShareService::isLoggedIn() const {
    return EM_ASM_INT({ return typeof navigator !== 'undefined' && typeof navigator.share === 'function' ? 1 : 0; }) != 0;
}

void WebShareService::dialog(const kit::ShareRecord& record) {
    if (!isLoggedIn() || open_) {
        NoSocialNetwork::dialog(record);
        return;
    }
    // Set before the sheet opens: when navigator.share throws, the catch branch answers at once,
    // inside openShareSheet, and ended must find the flag already set or it would stay true.
    open_ = true;
    askedBy_ = getListener();
    eng::log(kLogTag, "##FB share sheet opened");
    // The sheet answers later, from the page; the answer waits for the game's next pump.
    openShareSheet(record.title.c_str(), record.text.c_str(), record.link.c_str());
}

void WebShareService::ended(Ending ending, const std::string& message) {
    // Cleared before the listener check, so an answer that is dropped still lets the next share
    // open.
    open_ = false;
    kit::FacebookListener* asked = askedBy_;
    askedBy_ = nullptr;
    if (!asked || getListener() != asked) return;
    answers_.post([ending, message](kit::FacebookListener* listener) {
        if (!listener) return;
        if (ending == Ending::Shared)
            listener->onSharedSuccess(message);
        else if (ending == Ending::Cancelled)
            listener->onSharedCancel();
        else
            listener->onSharedFailed(message);
    });
}

void WebPluginKit::pump() {
    social_.pump();
    chartboost_.pump();
}

}  // namespace web
