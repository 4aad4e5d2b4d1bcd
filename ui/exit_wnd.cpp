/*
 * Builds the frameless close-reminder dialog, whose exec result tells the caller what to do. The
 * close button and Escape give kClosed. OK gives kHide or kQuit, depending on which of the two
 * exclusive options is checked; quit is preselected.
 */
#include "ui/exit_wnd.h"

#include <QButtonGroup>
#include <QKeyEvent>

#include "ui/caption_drag.h"
#include "ui/skin_loader.h"
#include "ui_exit_wnd.h"

namespace prunko {

CExitWnd::CExitWnd(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::CExitWnd>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle(QString::fromUtf16(kTitle));
  setWindowIcon(ProgramIcon());
  // The group makes the two options mutually exclusive.
  auto* group = new QButtonGroup(this);  // "exit"
  group->setObjectName(QStringLiteral("exit"));
  group->addButton(ui_->option_hide);
  group->addButton(ui_->option_close);
  ui_->option_close->setChecked(true);
  // The drag helper is parented to the caption, so it lives exactly as long as the caption.
  new CaptionDrag(ui_->caption_exit);
  connect(ui_->closebtn, &QPushButton::clicked, this, [this] { done(kClosed); });
  connect(ui_->btn_ok, &QPushButton::clicked, this,
          [this] { done(ui_->option_hide->isChecked() ? kHide : kQuit); });
}

CExitWnd::~CExitWnd() = default;

void CExitWnd::keyPressEvent(QKeyEvent* event) {
  // Escape closes as the close button does.
  if (event->key() == Qt::Key_Escape) {
    done(kClosed);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace prunko
