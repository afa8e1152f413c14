#pragma once

#include <QIcon>

namespace kbl::ui {

// Pictures of our own, painted at run time so the program needs no image files.
QIcon ProgramIcon();
QIcon ExitIcon();
QIcon ImportIcon();
QIcon PreviewIcon();

} // namespace kbl::ui
