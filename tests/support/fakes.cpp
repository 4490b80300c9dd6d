/*
 * Scripted message box and window service: each call is recorded before anything else happens, so
 * tests can assert on what was shown or opened even when no window was built or no answer was
 * scripted.
 */
#include "support/fakes.h"

#include "runtime/app_context.h"

int FakeMessageBox::show(QWidget* parent, const QString& text, MessageIcon icon, MessageButtons buttons,
                         const QString& title) {
  shown.append({text, title, icon, buttons, parent});
  if (onShow) onShow(shown.last());
  // Ok-only boxes answer Ok without using a scripted answer, so answers stay queued for the Yes/No
  // questions.
  if (buttons == MessageButtons::Ok) return AnswerOk;
  if (answers.empty()) return AnswerNo;
  const int reply = answers.front();
  answers.pop_front();
  return reply;
}

QStringList FakeMessageBox::texts() const {
  QStringList out;
  for (const ShownMessage& m : shown) out << m.text;
  return out;
}

void FakeWindowService::open(const QString& name, bool modal) {
  opened.append({name, modal});
  if (!buildWindows) return;
  FormWindow* window = CreateFormWindow(ctx_, name);
  if (!window) return;
  window->show();
  built_.append({name, window});
}

QStringList FakeWindowService::names() const {
  QStringList out;
  for (const OpenedWindow& w : opened) out << w.name;
  return out;
}

FormWindow* FakeWindowService::window(const QString& name) const {
  // Newest first, skipping windows already destroyed (the QPointer is null) or closing, so a
  // reopened name finds its latest live window.
  for (auto it = built_.crbegin(); it != built_.crend(); ++it)
    if (it->first == name && it->second && !it->second->isClosing()) return it->second;
  return nullptr;
}
