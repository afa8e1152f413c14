/*
 * Fills a menu with the recently used lists and passes the chosen one to the opener. The store's
 * load and save functions stand between menu and settings file; nothing is cached here, so each
 * refill loads again. Without a store, the menu shows just its disabled placeholder and additions
 * are ignored.
 */
#include "RecentListsMenu.h"

#include "Dialogs.h"
#include "FromUtf8.h"
#include "RecentLists.h"
#include "WindowTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace kbl::ui {

RecentListStore SettingsFileRecentLists(const SettingsLocation& location) {
    if (location.source == SettingsSource::None) {
        return {};
    }
    // Both functions hold their own copy of the location, so they may outlive the caller's.
    return {[location] { return ReadRecentLists(SystemFileSystem(), location.path); },
            [location](const std::vector<std::string>& lists) -> std::optional<std::string> {
                const SaveOutcome saved = SaveRecentLists(location, lists);
                return saved ? std::nullopt : std::optional<std::string>(saved.message);
            }};
}

RecentListsMenu::RecentListsMenu(QMenu* menu, Opener open)
    : QObject(menu), menu_(menu), open_(std::move(open)) {
    // Asked anew as the menu opens: a list may have gone, or another window added one.
    connect(menu_, &QMenu::aboutToShow, this, &RecentListsMenu::Refill);
    Refill();
}

void RecentListsMenu::SetStore(RecentListStore store) {
    store_ = std::move(store);
    Refill();
}

void RecentListsMenu::Add(const std::string& list) {
    if (!store_.load || !store_.save || list.empty()) {
        return;
    }
    // Made absolute, since a relative name would mean another file after a start in a different
    // directory.
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(list)));
    const std::string absolute = QFile::encodeName(info.absoluteFilePath()).toStdString();
    // Loaded afresh rather than taken from the menu, so entries saved by another window since the
    // last refill are kept.
    const std::vector<std::string> lists = WithRecentList(store_.load(), absolute);
    // A list that could not be kept costs nothing of the run it came from: said where a
    // desktop's log keeps it, not in a box after every import.
    if (const auto problem = store_.save(lists)) {
        PrintProgramError(*problem, {});
    }
    Refill();
}

void RecentListsMenu::Refill() {
    menu_->clear();
    const std::vector<std::string> lists = store_.load ? store_.load() : std::vector<std::string>{};
    int number = 0;
    for (const std::string& list : lists) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(list));
        ++number;
        QString text = name;
        // A single & would mark a shortcut key: "R&D.TXT" becomes "R&&D.TXT" and shows as typed.
        // The name is also put in by the last arg(), so a "%1" within it stays.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(QStringLiteral("&%1 %2").arg(number).arg(text));
        action->setObjectName(QStringLiteral("recentList%1").arg(number));
        action->setData(name);
        // A list that is gone stays visible but cannot be chosen.
        action->setEnabled(QFileInfo(name).isFile());
        connect(action, &QAction::triggered, this, [this, name] { open_(name); });
    }
    if (lists.empty()) {
        QAction* none = menu_->addAction(FromUtf8(kNoRecentLists));
        none->setObjectName(QStringLiteral("noRecentLists"));
        none->setEnabled(false);
    }
}

} // namespace kbl::ui
