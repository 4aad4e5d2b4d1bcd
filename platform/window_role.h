#pragma once

#include <QString>

namespace prunko {

// Tells the updater which of the program's windows is open, by the window
// class name it looks for ("VelmorindLogin", "VelmorindFrame"). Qt cannot
// give its windows those class names, so while a mark lives the program
// announces the role and its process id in the user's runtime folder
// (<runtime>/Pradelunko/<role>.pid); the Windows build will add a hidden
// marker window of that class.
class WindowRoleMark {
 public:
  explicit WindowRoleMark(const QString& role);
  ~WindowRoleMark();
  WindowRoleMark(const WindowRoleMark&) = delete;
  WindowRoleMark& operator=(const WindowRoleMark&) = delete;

 private:
  QString file_;
};

// The file of a role's mark; the process id of the program holding it, or
// 0 when no window of that role is open.
QString WindowRoleFile(const QString& role);
qint64 WindowRoleHolder(const QString& role);

}  // namespace prunko
