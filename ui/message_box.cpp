/*
 * Shows PromptBox requests as QMessageBox dialogs and maps the button pressed back to a prompt
 * answer. On the UI thread Show opens the box at once. On any other thread it runs the box on the
 * UI thread with a blocking call, so a worker has the answer before it goes on. AppUiPrompt
 * returns one process-wide UiPrompt that is never destroyed.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "core/no_destructor.h"
#include "core/thread_id.h"
#include "core/version.h"
#include "ui/on_ui_thread.h"

namespace prunko {
namespace {

QMessageBox::Icon IconOf(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::kInformation:
      return QMessageBox::Information;
    case PromptIcon::kWarning:
      return QMessageBox::Warning;
    case PromptIcon::kError:
      return QMessageBox::Critical;
    case PromptIcon::kQuestion:
      return QMessageBox::Question;
    case PromptIcon::kNone:
      return QMessageBox::NoIcon;
  }
  // Reached only for a value outside the listed ones.
  return QMessageBox::Information;
}

}  // namespace

int UiPrompt::Show(const PromptBox& box) {
  if (IsUiThread()) return ShowHere(box);
  int answer = kPromptCancel;
  RunOnUiThread(qApp, Delivery::kWait, [&] { answer = ShowHere(box); });
  return answer;
}

int UiPrompt::ShowHere(const PromptBox& box) {
  const bool yes_no = box.buttons == PromptButtons::kYesNo;
  // An empty title falls back to the program's title. A box owned by the frame gets the frame as
  // its parent, or none if the frame is gone.
  QMessageBox message(IconOf(box.icon), box.title.isEmpty() ? QString::fromUtf16(kProgramTitle) : box.title, box.text,
                      yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                      box.owned_by_frame ? frame_.data() : nullptr);
  switch (message.exec()) {
    case QMessageBox::Yes:
      return kPromptYes;
    case QMessageBox::No:
      return kPromptNo;
    case QMessageBox::Ok:
      return kPromptOk;
    // Any other result counts as No for a Yes/No box and as Cancel otherwise.
    default:
      return yes_no ? kPromptNo : kPromptCancel;
  }
}

UiPrompt& AppUiPrompt() {
  static NoDestructor<UiPrompt> prompt;
  return *prompt;
}

}  // namespace prunko
