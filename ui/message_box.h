#pragma once

#include <QPointer>
#include <QWidget>

#include "core/prompt.h"

namespace prunko {

// The program's message boxes: a box asked for on any thread is shown on
// the UI thread, and the caller waits for the user's answer. Boxes owned
// by the frame are modal to it; the others to nothing.
class UiPrompt final : public Prompt {
 public:
  void SetFrame(QWidget* frame) { frame_ = frame; }
  int Show(const PromptBox& box) override;

 private:
  int ShowHere(const PromptBox& box);

  QPointer<QWidget> frame_;  // read on the UI thread only
};

// The process's UI prompt (installed as the current prompt by main).
UiPrompt& AppUiPrompt();

}  // namespace prunko
