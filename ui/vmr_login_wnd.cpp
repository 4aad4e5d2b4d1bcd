/*
 * Runs the account login dialog: it fills the fields from the stored config, hands the typed
 * mobile number and password to the services' login, and waits for ServiceEvents::LoginDone to
 * report the outcome. The logging_in_ flag ties the two halves together. StartLogin sets it only
 * when the service accepted the start, and an outcome reaches OnLoginDone only while it is set.
 * OnLoginDone clears it, enables the button again and ends the dialog with 1 on success.
 */
#include "ui/vmr_login_wnd.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>

#include "core/app_config.h"
#include "core/format.h"
#include "core/prompt.h"
#include "core/version.h"
#include "net/endpoints.h"
#include "platform/shell.h"
#include "send/app_services.h"
#include "ui/caption_drag.h"
#include "ui/service_events.h"
#include "ui/skin_loader.h"
#include "ui_vmr_login_wnd.h"

namespace prunko {
namespace {

// The logo is slightly faded and brightens under the pointer.
class HoverBrightens final : public QObject {
 public:
  // The effect and this filter are both children of the widget, so they are destroyed with it; the
  // caller keeps no pointer to them.
  explicit HoverBrightens(QWidget* widget) : QObject(widget), effect_(new QGraphicsOpacityEffect(widget)) {
    effect_->setOpacity(kFaded);
    widget->setGraphicsEffect(effect_);
    widget->installEventFilter(this);
  }

 protected:
  // Returning false lets Enter and Leave still reach the logo button itself; only the opacity
  // changes.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Enter) effect_->setOpacity(1.0);
    if (event->type() == QEvent::Leave) effect_->setOpacity(kFaded);
    return false;
  }

 private:
  static constexpr qreal kFaded = 0.85;
  QGraphicsOpacityEffect* const effect_;
};

}  // namespace

CVmrLoginWnd::CVmrLoginWnd(AppServices& services, ServiceEvents& events, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CVmrLoginWnd>()), services_(services) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(FormatString(u"用户登录 - %s", QString::fromUtf16(kProgramTitle)));
  setWindowIcon(ProgramIcon());
  ui_->btn_logo->setIcon(ProgramIcon());
  new HoverBrightens(ui_->btn_logo);
  new CaptionDrag(ui_->caption_login);
  FillRemembered();
  ConnectControls();
  // Only the outcome of this window's own login.
  connect(&events, &ServiceEvents::LoginDone, this, [this](const LoginOutcome& outcome) {
    if (logging_in_) OnLoginDone(outcome);
  });
}

CVmrLoginWnd::~CVmrLoginWnd() = default;

void CVmrLoginWnd::FillRemembered() {
  const AppConfig config = CurrentConfig();
  ui_->edit_mobile->setText(config.username);
  ui_->edit_password->setText(config.password);
  // The remember box starts checked exactly when a password was stored; an empty stored password
  // leaves it unchecked.
  ui_->checkbox_remember->setChecked(!config.password.isEmpty());
}

void CVmrLoginWnd::ConnectControls() {
  // done(0) is the result that ends the program, the same as closing any other way.
  connect(ui_->closebtn, &QPushButton::clicked, this, [this] { done(0); });
  connect(ui_->minbtn, &QPushButton::clicked, this, &QWidget::showMinimized);
  connect(ui_->btn_login, &QPushButton::clicked, this, &CVmrLoginWnd::StartLogin);
  connect(ui_->btn_logo, &QPushButton::clicked, this,
          [] { OpenWithDefaultHandler(CurrentEndpoints().product_pages); });
  connect(ui_->open_help_page, &QPushButton::clicked, this,
          [] { OpenWithDefaultHandler(CurrentEndpoints().help_pages); });
}

void CVmrLoginWnd::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // Return and Enter both log in without the button needing focus.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      StartLogin();
      return;
    case Qt::Key_Escape:  // no special meaning here
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void CVmrLoginWnd::StartLogin() {
  // The Return key still reaches here while the button is disabled, so this flag is what stops a
  // second start.
  if (logging_in_) return;
  if (!services_.login().Start(ui_->edit_mobile->text(), ui_->edit_password->text(),
                               ui_->checkbox_remember->isChecked())) {
    return;  // an earlier window's login still runs
  }
  // Set only after Start accepted, so a refused start leaves the window idle and it ignores the
  // LoginDone of the login that is already running.
  logging_in_ = true;
  ui_->btn_login->setEnabled(false);
  ui_->label_tips->setText(QString::fromUtf16(kLoggingIn));
}

void CVmrLoginWnd::OnLoginDone(const LoginOutcome& outcome) {
  logging_in_ = false;
  ui_->btn_login->setEnabled(true);
  ui_->label_tips->setText(outcome.tip);
  if (outcome.show_box) CurrentPrompt().Show({outcome.box_text, outcome.box_caption, PromptIcon::kWarning, false});
  // A failed outcome leaves the dialog open, with the tip shown and the button usable for another
  // try.
  if (outcome.success) done(1);
}

}  // namespace prunko
