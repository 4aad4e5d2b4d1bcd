/*
 * Shows the program's log in a frameless window and keeps its text current. The window registers
 * as the log's listener when it is made and unregisters when it is destroyed. A print on any
 * thread calls LogTextChanged, which posts at most one Refresh until that Refresh runs. Refresh
 * reloads the whole text and scrolls to the end. ShowLog also tells the log whether the window is
 * visible.
 */
#include "ui/log_wnd.h"

#include <QScreen>
#include <QScrollBar>

#include "ui/caption_drag.h"
#include "ui/on_ui_thread.h"
#include "ui/skin_loader.h"
#include "ui_log_wnd.h"

namespace prunko {

CLogWnd::CLogWnd(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CLogWnd>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QString::fromUtf16(kTitle));
  setWindowIcon(ProgramIcon());
  resize(500, 400);
  new CaptionDrag(ui_->caption_log);
  connect(ui_->closebtn, &QPushButton::clicked, this, [this] { ShowLog(false); });
  connect(ui_->minbtn, &QPushButton::clicked, this, &QWidget::showMinimized);
  AppLog().SetListener(this);
  LogPrint(u"初始化完成！");
}

CLogWnd::~CLogWnd() {
  // Waits for a print in progress, which may be telling this window.
  AppLog().SetListener(nullptr);
  AppLog().SetVisible(false);
}

void CLogWnd::ShowLog(bool visible) {
  AppLog().SetVisible(visible);
  if (!visible) {
    hide();
    return;
  }
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  Refresh();
  show();
  raise();
  activateWindow();
}

void CLogWnd::LogTextChanged() {
  // exchange returns the old flag, so only the first change after a refresh posts one; Refresh
  // clears the flag before reading the text, so a line printed during that read posts again.
  if (refresh_posted_.exchange(true)) return;
  RunOnUiThread(this, Delivery::kPost, [this] { Refresh(); });
}

void CLogWnd::Refresh() {
  refresh_posted_ = false;
  ui_->richedit_log->setPlainText(AppLog().Text());
  QScrollBar* bar = ui_->richedit_log->verticalScrollBar();
  bar->setValue(bar->maximum());
}

}  // namespace prunko
