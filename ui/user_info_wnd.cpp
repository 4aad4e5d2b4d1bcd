/*
 * Fills a small status box with two rows, the Alimama session and the Taobao authorisation, each
 * an icon and a text built from an AccountStatusRow, and turns its two buttons into signals for
 * the frame to act on. The constructor and every showing call Refresh, so the rows reflect the
 * sessions at those moments; nothing here updates them while the box stays open.
 */
#include "ui/user_info_wnd.h"

#include "alimama/account_status.h"
#include "core/prompt.h"
#include "ui_user_info_wnd.h"

namespace prunko {
namespace {

void ShowRow(QLabel* icon, QLabel* text, const AccountStatusRow& row) {
  // The row's icon is a name under the skin's resource prefix, so it resolves only once LoadSkin
  // has registered those resources.
  icon->setPixmap(QPixmap(QStringLiteral(":/skin/") + row.icon));
  text->setText(row.text);
}

}  // namespace

CUserInfoWnd::CUserInfoWnd(QWidget* parent) : QFrame(parent), ui_(std::make_unique<Ui::CUserInfoWnd>()) {
  ui_->setupUi(this);
  setWindowTitle(QStringLiteral("用户信息"));
  connect(ui_->closebtn, &QPushButton::clicked, this, &QWidget::hide);
  connect(ui_->btn_show_alimama_login, &QPushButton::clicked, this, &CUserInfoWnd::AlimamaLoginRequested);
  connect(ui_->btn_show_taobao_auth, &QPushButton::clicked, this, [this] {
    // An account that needs no Taobao authorisation gets a prompt instead of the signal, so the
    // authorisation window is not asked to open for it.
    if (NeedsNoTaobaoAuth(CurrentAccount())) {
      CurrentPrompt().Show(
          {QString::fromUtf16(kNoTaobaoAuthText), QString::fromUtf16(kNoTaobaoAuthCaption), PromptIcon::kNone, true});
      return;
    }
    emit TaobaoAuthRequested();
  });
  Refresh();
}

CUserInfoWnd::~CUserInfoWnd() = default;

void CUserInfoWnd::ShowWindow(bool show) {
  if (show) {
    setGeometry(kPlace);
    Refresh();
    raise();
  }
  setVisible(show);
}

void CUserInfoWnd::Refresh() {
  ShowRow(ui_->control_alimama_login_status_icon, ui_->label_alimama_login_status,
          AlimamaStatusRow(CurrentAlimamaSession()));
  ShowRow(ui_->control_taobao_auth_status_icon, ui_->label_taobao_auth_status, TaobaoStatusRow(CurrentTaobaoAuth()));
}

}  // namespace prunko
