#pragma once
// Message boxes. The window shows them as an overlay; every box is also recorded, so tests
// and the runner can read what the player was told.

#include <functional>
#include <string>
#include <vector>

namespace eng {

/// One box as it was shown.
struct MessageRecord { std::string title; std::string text; };
/// Shows a box (logged under "engine", recorded, handed to the presenter when one is installed).
/// Null texts count as empty.
void messageBox(const char* text, const char* title);
/// Every box shown since start or the last clear.
const std::vector<MessageRecord>& shownMessages();
/// Forgets the boxes shown so far.
void clearShownMessages();
/// Installed by a backend that can display boxes.
void setMessageBoxPresenter(std::function<void(const MessageRecord&)> presenter);

}  // namespace eng
