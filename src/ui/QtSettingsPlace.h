#pragma once

// Qt's widgets keep state of their own through QSettings (the file dialog its history, its last
// folder and its column widths, in QtProject.conf in the user's settings folder). kbl writes
// nothing there but its own settings file, and under --no-config nothing at all: Qt's settings
// go to a folder of their own instead, which the program removes at its end.

#include <QString>

namespace kbl::ui {

// Every settings file Qt writes for the user from now on goes into `folder`.
void KeepQtSettingsIn(const QString& folder);

} // namespace kbl::ui
