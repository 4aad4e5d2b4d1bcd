#pragma once

#include <QString>

#include "core/scoped_install.h"

namespace prunko {

enum class PromptIcon { kInformation, kWarning, kError, kQuestion, kNone };
enum class PromptButtons { kOk, kYesNo };

// One message box of the program.
struct PromptBox {
  QString text;
  QString title;  // empty: the platform's default caption
  PromptIcon icon = PromptIcon::kInformation;
  bool owned_by_frame = false;  // owned by the main frame, else by no window
  PromptButtons buttons = PromptButtons::kOk;
  bool operator==(const PromptBox&) const = default;
};

// The platform's answers (IDOK, IDYES, ...).
enum PromptAnswer { kPromptOk = 1, kPromptCancel = 2, kPromptYes = 6, kPromptNo = 7 };

// Every message box goes through the current prompt: the user interface
// installs one that shows it (from any thread; the caller waits for the
// answer), tests install one that answers from a script and keeps what it
// was shown.
class Prompt {
 public:
  virtual ~Prompt() = default;
  virtual int Show(const PromptBox& box) = 0;
};

// The installed prompt; without one, boxes go to the log and answer OK.
Prompt& CurrentPrompt();
void SetPrompt(Prompt* prompt);
Prompt* InstalledPrompt();

using ScopedPrompt = ScopedInstall<Prompt, InstalledPrompt, SetPrompt>;

}  // namespace prunko
