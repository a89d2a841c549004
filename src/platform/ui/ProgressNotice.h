#pragma once
// The one line that tells the player that progress is not being kept (AppServices::progressNoticeLine):
// a small, calm pill along the bottom edge of the screen, the same in the menu and in every level, drawn
// over the scene's own UI. The levels keep their controls above it (the lowest, the wall's SHOOT button and the
// shop's BUY button, end 3.4 % above the bottom edge), and its ends stay clear of both bottom
// corners, so a control placed in a corner never meets it: keep such a control out of
// progressNoticeStrip().
#include <string>

#include "platform/core/Types.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/Ui.h"

namespace md {

/// The strip the notice may take on a screen of `screen` pixels: the bottom 3.3 % of the height, and the
/// middle 76 % of the width (the outer 12 % on each side are the corners'), both of the safe area inside
/// `insets` (the UI's, see UiSystem::setSafeInsets): the strip sits on its lower edge, above a home bar.
ScreenRect progressNoticeStrip(Vec2 screen, const ScreenInsets& insets = {});

/// Appends the notice for `line` to `frame.ui`, after everything else so it is drawn on top; nothing when
/// `line` is empty. The pill fits its text inside progressNoticeStrip(); a line too long for the strip is
/// drawn smaller (never below a readable minimum) and, past that, cut with an ellipsis.
void drawProgressNotice(const std::string& line, RenderFrame& frame, const ScreenInsets& insets = {});

} // namespace md
