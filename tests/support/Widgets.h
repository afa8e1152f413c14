#pragma once

// A window's control, found by its object name as a user's tools find it; the windows keep
// their controls to themselves. A name that finds nothing ends the test there, naming it.

#include <QObject>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace kbl::test {

template <typename Widget> Widget* Child(const QObject& window, const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "%s has no %s named %s\n", qPrintable(window.objectName()),
                     Widget::staticMetaObject.className(), name);
        std::abort();
    }
    return found;
}

} // namespace kbl::test
