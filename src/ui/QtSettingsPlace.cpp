#include "QtSettingsPlace.h"

#include <QSettings>

namespace kbl::ui {

void KeepQtSettingsIn(const QString& folder) {
    // On Linux the native format is the INI format; both are set so that neither escapes.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace kbl::ui
