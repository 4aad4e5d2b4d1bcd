/*
 * Lets a widget act as the drag handle of its top-level window by filtering that widget's own
 * mouse events. A left press first asks the platform window for a system move. Only when there is
 * no window handle, or the move is refused, does it record the pointer's offset and move the
 * window itself on each mouse move until release.
 */
#include "ui/caption_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace prunko {

CaptionDrag::CaptionDrag(QWidget* area) : QObject(area), area_(area) { area->installEventFilter(this); }

bool CaptionDrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched != area_) return false;
  QWidget* window = area_->window();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() != Qt::LeftButton) return false;
      // The window system moves it where it can; elsewhere (offscreen) by hand.
      if (window->windowHandle() && window->windowHandle()->startSystemMove()) return true;
      dragging_ = true;
      // The offset stays fixed while dragging. With the pointer at (300,200) and the frame corner
      // at (100,50), the offset is (200,150), and each move puts the corner at pointer minus
      // offset.
      grab_offset_ = press->globalPosition().toPoint() - window->frameGeometry().topLeft();
      return true;
    }
    case QEvent::MouseMove:
      if (!dragging_) return false;
      window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grab_offset_);
      return true;
    case QEvent::MouseButtonRelease:
      dragging_ = false;
      // Returning false lets the area still handle the release after the drag ends.
      return false;
    default:
      return false;
  }
}

}  // namespace prunko
