#pragma once

#include <QIcon>

class QApplication;

namespace prunko {

// Loads the skin's resources (its images and style sheet) into the
// application: call once, after the QApplication exists.
void LoadSkin(QApplication& app);

// The program's logo, every window's icon.
QIcon ProgramIcon();

}  // namespace prunko
