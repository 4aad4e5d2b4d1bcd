#pragma once

class QApplication;

namespace prunko {

// Loads the skin's resources (its images and style sheet) into the
// application: call once, after the QApplication exists.
void LoadSkin(QApplication& app);

}  // namespace prunko
