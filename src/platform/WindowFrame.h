#pragma once

#include <QMargins>
#include <QRect>
#include <functional>

class QWidget;

namespace varnok {

// The frame the window manager draws around a top-level window: its own once it has one; before
// that, the frame of another framed window of the application, since one manager frames its
// windows much alike; none without a window manager.
QMargins expectedFrameMargins(const QWidget& window);

// Places a shown top-level window by its frame: at once with the frame expected, again once the
// window manager has mapped it, since its own frame can differ (a fixed-size box gets no resize
// handle), and again whenever that frame changes in the seconds after.
void placeByFrame(QWidget& window, const std::function<void(const QMargins& frame)>& place);

// Where a frame of `framed`'s size goes on `screen`: centred, or where that would cover
// `keepClear`, centred in the room below it, else in the room beside it, where the frame fits
// there; centred on the screen when it fits in neither.
QRect framePlaced(QRect framed, const QRect& screen, const QRect& keepClear);

// Places a shown top-level window, at its present size, so that its frame as a user sees it is
// centred on its screen; where that frame would cover `keepClear` (a picture the window speaks
// of), below it, or beside it where the screen has no room below.
void centreFrameOnScreen(QWidget& window, const QRect& keepClear = {});

}  // namespace varnok
