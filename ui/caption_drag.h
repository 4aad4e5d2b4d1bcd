#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace prunko {

// Makes `area` the caption of its frameless window: pressing the left
// button on it (not on one of its buttons) drags the window.
class CaptionDrag final : public QObject {
  Q_OBJECT
 public:
  explicit CaptionDrag(QWidget* area);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* const area_;
  bool dragging_ = false;
  QPoint grab_offset_;  // from the window's corner to the pointer
};

}  // namespace prunko
