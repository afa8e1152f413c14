#pragma once

// File › Recent lists: the lists the window imported or previewed last, the latest first, each
// as the file system spells it. One that is gone shows disabled; choosing one puts it into
// Filename as Browse would. They are kept in the settings file, and under --no-config nowhere:
// the menu is then empty.

#include "SettingsFile.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace kbl::ui {

// Where the lists are kept: what was kept, and keeping them anew (answering why not, in words
// ready to show). Either may be empty: then nothing is kept.
struct RecentListStore {
    std::function<std::vector<std::string>()> load;
    std::function<std::optional<std::string>(const std::vector<std::string>&)> save;
};

// The settings file at that location; none under --no-config.
RecentListStore SettingsFileRecentLists(const SettingsLocation& location);

class RecentListsMenu : public QObject {
public:
    using Opener = std::function<void(const QString& list)>;
    RecentListsMenu(QMenu* menu, Opener open);
    void SetStore(RecentListStore store);
    // The list an import or preview read: it goes first. A name that is not absolute is taken
    // from the program's working directory.
    void Add(const std::string& list);
    // Reads the store again and fills the menu, each list enabled when it is there.
    void Refill();

private:
    QMenu* menu_;
    Opener open_;
    RecentListStore store_;
};

} // namespace kbl::ui
