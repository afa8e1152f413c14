#pragma once

// The main window: the import file and its character set, the values every new area gets, and
// the commands. Its option controls fill an ImportOptions under their own names.

#include "CodePage.h"
#include "Dialogs.h"
#include "HostDirSaver.h"
#include "ImportOptions.h"
#include "ImportRun.h"
#include "PathResolver.h"
#include "RecentListsMenu.h"
#include "StartValues.h"
#include "StartValuesStore.h"
#include "StopRequest.h"
#include "WindowStyle.h"

#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QFrame;
class QAction;
class QFileSystemWatcher;
class QTimer;

namespace kbl::ui {

class AreasDialog;
class QtProgressDisplay;
struct DroppedEntry;
class StartValuesMenu;

class TImpForm : public QMainWindow, public ScreenFittable {
    Q_OBJECT
public:
    // hostPath: the host directory to start with, ending in a separator when not empty.
    // saveHostDir may be empty: then a chosen directory holds for this run of the program only.
    // watchStopSignals: the process's termination signals (see StopSignalDescriptor) close the
    // window, at once or after the run's end.
    TImpForm(const Charset& charset, const PathResolver& resolver, std::string hostPath,
             Dialogs& dialogs, StopRequest& stop, HostDirSaver saveHostDir = {},
             bool watchStopSignals = false, QWidget* parent = nullptr);
    ~TImpForm() override;

    // On a screen too small for the window's fixed layout, the pages scroll between the toolbar
    // and the status bar, and the window takes the room there is.
    void FitClientInto(const QSize& room) override;

    // The controls' states as the import takes them.
    ImportOptions ReadOptions() const;
    bool running() const { return running_; }
    // The list Filename holds when the window is shown (the one named on the command line).
    void SetStartFile(const QString& file) { startFile_ = file; }
    const std::string& hostPath() const { return hostPath_; }
    // Where File › Recent lists keeps its lists; without one it keeps none.
    void SetRecentLists(RecentListStore store);
    // Where the Options menu saves start values; a window without one saves none. Set before
    // the window is shown: it starts from what is saved there.
    void SetStartValuesStore(StartValuesStore store);
    // The option controls a start value is kept for, as they read and as they are to show.
    StartValues CurrentStartValues() const;
    void ShowStartValues(const StartValues& values);
    // Every option control as the window opens with nothing saved; Filename and the page stay.
    void ShowBuiltInStartValues();
    // A note after the host directory's status in the status bar; empty for none.
    void SetStatusNote(const QString& note);

public slots:
    void FormShow();
    void Button2Click();
    void Datenimportieren1Click();
    void ExplorerButton2Click();
    void previewActionTriggered();
    void previewButtonClicked();
    void undoActionTriggered();
    void historyActionTriggered();
    void hostDirectoryActionTriggered();
    void removeBusyFlagActionTriggered();
    void Beenden1Click();
    void ExplorerButton1Click();
    void Info1Click();
    void CB_OverwriteDescClick();
    void CB_OverwriteDestClick();
    void CB_OverwriteGroupClick();
    void E_GroupChange();
    void E_MaxDaysChange();
    void E_MaxSizeChange();
    void E_MaxFileChange();
    // Shows what the host directory holds now.
    void RefreshStatus();
    // File › Areas…: the area database as a table, which follows the file from then on.
    void ShowAreas();
    void StopSignalled();

protected:
    void showEvent(QShowEvent* event) override;
    // Coming back to the window shows what the host directory holds now.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildToolbar(QWidget* central);
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp turn the notebook's pages from any
    // control, a drop-down with the focus too.
    void AddPageKeys();
    // A tooltip on every field, list and check box, and F1 for the manual page.
    void AddTips();
    void TurnPage(int step);
    // Watches the host directory and its database, so the status bar follows another program's
    // changes; armed anew on every refresh, as a replaced file is a new one to watch.
    void WatchHostFiles();
    void BuildMenu();
    QWidget* BuildImportPage();
    QWidget* BuildOptionsPage();
    QWidget* BuildAdvancedPage();
    // The run of the window's import file with its current settings.
    RunRequest CurrentRequest() const;
    // Runs it with the window guarded, then shows what the host directory holds now.
    RunOutcome Run(const RunRequest& request);
    // An import whose summary gives the list's count of warnings and offers them.
    RunOutcome Import(RunRequest request);
    void StartImport();
    void StartPreview();
    // Whether the window is to close once the command has ended: the desktop asked during
    // the run, or a termination signal came.
    bool CloseAsked() const;
    void CloseIfAsked();
    void Ended(const Outcome& outcome);
    // Runs a command on the host directory (an import, an undo) with the window guarded, then
    // shows what the host directory holds now.
    void RunGuarded(const std::function<void(ImportContext& context)>& command);
    std::string FromWindow(const QString& text) const;
    static std::string Utf8Of(const QString& text);
    // The folder the name resolves to when it is a directory, else the folder of its last
    // component; nothing when neither exists.
    std::optional<QString> ExistingFolder(const std::string& name) const;
    QString BrowseStartFolder() const;
    // A list picked with Browse or dropped on the window: an archive of several files asks
    // which one is the list; cancelled, Filename keeps what it held.
    void TakeImportFile(const QString& file);
    void TakeDrop(const DroppedEntry& entry);
    // A directory chosen or dropped becomes the host directory, and is saved for later starts.
    void UseHostDirectory(const QString& chosen);

    const Charset& charset_;
    const PathResolver& resolver_;
    std::string hostPath_;
    Dialogs& dialogs_;
    StopRequest& stop_;
    HostDirSaver saveHostDir_;
    // The controls, each named as the window's layout names it (objectName too), so that tests
    // and tools find them by that name. Those the layout does not name have names of their own.
    QFrame* LMDPanel1 = nullptr;
    QToolButton* ExplorerButton1 = nullptr;
    QToolButton* ExplorerButton2 = nullptr;
    QToolButton* previewButton = nullptr;
    QTabWidget* TabbedNotebook1 = nullptr;
    QLabel* Panel1 = nullptr; // the status bar: what the host directory holds
    QAction* Datenimportieren1 = nullptr;
    QAction* previewAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* historyAction = nullptr;
    QAction* hostDirectoryAction = nullptr;
    QAction* removeBusyFlagAction = nullptr;
    QAction* areasAction = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* Info1 = nullptr;

    QLineEdit* E_ImportFile = nullptr;
    QPushButton* Button2 = nullptr;
    QComboBox* C_FileTyp = nullptr;
    QComboBox* formatList = nullptr;           // the list's format, in the order of ListFormats()
    QCheckBox* createDirectoriesBox = nullptr; // make the new areas' directories

    QLineEdit* E_Tag = nullptr;
    QLineEdit* E_Desc = nullptr;
    QLineEdit* E_Dest = nullptr;
    QLineEdit* E_Group = nullptr;
    QCheckBox* CB_OverwriteDesc = nullptr;
    QCheckBox* CB_OverwriteDest = nullptr;
    QCheckBox* CB_OverwriteGroup = nullptr;

    QComboBox* C_Keep = nullptr;
    QLineEdit* E_Template = nullptr;
    QLineEdit* E_Banner = nullptr;
    QLineEdit* E_MaxDays = nullptr;
    QComboBox* C_UseAKA = nullptr;
    QComboBox* C_LongDesc = nullptr;
    QLineEdit* E_MaxSize = nullptr;
    QLineEdit* E_MaxFile = nullptr;

    QComboBox* C_Convert = nullptr;
    // The seventeen yes/no lists in the order of YesNoOptions().
    std::vector<QComboBox*> yesNoLists;

    RecentListsMenu* recentLists_ = nullptr;
    AreasDialog* areas_ = nullptr;
    QFileSystemWatcher* hostWatcher_ = nullptr;
    QTimer* statusTimer_ = nullptr; // one refresh for a burst of changes
    StartValuesMenu* startValuesMenu_ = nullptr;
    QString statusNote_;
    QString startFile_;
    QString lastBrowseFolder_; // of the file last picked with Browse
    // The list inside the archive Browse picked, when it holds several; empty otherwise, and
    // again once the name is typed over.
    std::string archiveMember_;
    bool running_ = false;
    bool closeAfterRun_ = false;
};

} // namespace kbl::ui
