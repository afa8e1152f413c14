#include "TImpForm.h"

#include "ArchiveList.h"
#include "AreasDialog.h"
#include "BusyFlagRemoval.h"
#include "ExitStatus.h"
#include "FromUtf8.h"
#include "HostStatus.h"
#include "Icons.h"
#include "ListDrop.h"
#include "ListFormat.h"
#include "Messages.h"
#include "OptionLists.h"
#include "ProgramFailure.h"
#include "QtProgressDisplay.h"
#include "RecentListsMenu.h"
#include "RunInputGuard.h"
#include "SettingValues.h"
#include "ShortText.h"
#include "StartValuesMenu.h"
#include "StopSignals.h"
#include "TPreviewForm.h"
#include "UndoHistoryCheck.h"
#include "UndoRun.h"
#include "WindowStyle.h"
#include "WindowTexts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <new>

namespace kbl::ui {

namespace {

// The least room between a label and the control it names.
constexpr int kLabelGap = 4;
// What a group box's frame takes at its right edge, and a little air.
constexpr int kFrameRoom = 4;
// How long the host directory is to be quiet before the status bar reads it again.
constexpr int kStatusSettleMs = 150;

QStringList Items(const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& item : items) {
        list << QString::fromStdString(item);
    }
    return list;
}

template <typename W> W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Larger than placed where its text needs it, as the machine's font may be wider or taller than
// MS Sans Serif: wider to the right, taller about the same middle, so it stays on its row.
void GrowToFit(QWidget* widget) {
    const QSize needed = widget->sizeHint().expandedTo(widget->size());
    const int up = (needed.height() - widget->height()) / 2;
    widget->setGeometry(widget->x(), widget->y() - up, needed.width(), needed.height());
}

// A toolbar button keeps its size, so a caption wider than the machine's font makes it (the
// substitute for MS Sans Serif is wider) is set a little tighter, then smaller, until it fits
// whole instead of being cut in the middle.
void FitCaption(QToolButton* button) {
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    const int room = button->width() - 4; // the frame on either side
    QFont font = button->font();
    for (double spacing = 0; QFontMetrics(font).horizontalAdvance(caption) > room;) {
        if (spacing > -1.0) {
            spacing -= 0.25;
            font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        } else if (font.pixelSize() > 9) {
            font.setPixelSize(font.pixelSize() - 1);
        } else {
            break;
        }
    }
    button->setFont(font);
}

// A label at its place, as wide as its text, naming `buddy`; the buddy moves right when the
// text would reach it.
QLabel* Label(QWidget* parent, const QString& text, int x, int y, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setGeometry(x, y, label->sizeHint().width(), std::max(16, label->sizeHint().height()));
    const int room = label->geometry().right() + kLabelGap + 1;
    if (buddy->x() < room) {
        buddy->move(room, buddy->y());
    }
    return label;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items, int x, int y, int w) {
    auto* box = Place(new QComboBox(parent), name, x, y, w, 24);
    box->addItems(items);
    box->setEditable(false);
    GrowToFit(box);
    return box;
}

QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int w, int maxLength = 32767) {
    auto* edit = Place(new QLineEdit(parent), name, x, y, w, 24);
    edit->setMaxLength(maxLength);
    return edit;
}

// Limits what the user types without cutting a longer text the program sets: the group field
// starts with a 19-character placeholder in a 3-character field. As with a Windows edit's limit,
// a text longer than it takes nothing more from the keyboard but can be shortened. Edits made
// while the field has no focus are the program's. (A text the validator refused when the program
// set it would let Qt take every later keystroke unchecked.)
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(int maxLength, QLineEdit* field)
        : QValidator(field), field_(field), max_(maxLength), before_(field->text().size()) {
        connect(field, &QLineEdit::textChanged, this,
                [this](const QString& text) { before_ = text.size(); });
    }
    State validate(QString& input, int&) const override {
        const bool typed = field_->hasFocus();
        return !typed || input.size() <= max_ || input.size() < before_ ? Acceptable : Invalid;
    }

private:
    const QLineEdit* field_;
    int max_;
    qsizetype before_; // the length of the text before the edit being validated
};

// Resets the text to "0" when it holds a number above the field's maximum.
void RangeCheck(QLineEdit* field, int maximum) {
    const std::string text = field->text().toStdString();
    if (TextToIntDef(text, 0) > maximum) {
        field->setText(QStringLiteral("0"));
    }
}

// The part of a name before its last separator ("/" for "/areas.txt").
std::string FolderPart(const std::string& name) {
    const std::size_t at = name.find_last_of("/\\");
    if (at == std::string::npos) {
        return {};
    }
    return name.substr(0, at == 0 ? 1 : at);
}

} // namespace

TImpForm::TImpForm(const Charset& charset, const PathResolver& resolver, std::string hostPath,
                   Dialogs& dialogs, StopRequest& stop, HostDirSaver saveHostDir,
                   bool watchStopSignals, QWidget* parent)
    : QMainWindow(parent), charset_(charset), resolver_(resolver), hostPath_(std::move(hostPath)),
      dialogs_(dialogs), stop_(stop), saveHostDir_(std::move(saveHostDir)) {
    setObjectName(QStringLiteral("ImpForm"));
    setWindowTitle(QStringLiteral("Fileareas import"));
    setWindowIcon(ProgramIcon());
    // Of fixed size, so it offers no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ApplyWindowFont(this);

    auto* central = new QWidget(this);
    central->setFixedSize(632, 434);
    setCentralWidget(central);
    BuildMenu();
    BuildToolbar(central);

    TabbedNotebook1 = Place(new QTabWidget(central), "TabbedNotebook1", 0, 52, 632, 362);
    TabbedNotebook1->addTab(BuildImportPage(), QStringLiteral("Import"));
    TabbedNotebook1->addTab(BuildOptionsPage(), QStringLiteral("Options"));
    TabbedNotebook1->addTab(BuildAdvancedPage(), QStringLiteral("Advanced"));

    Panel1 = Place(new QLabel(central), "Panel1", 0, 414, 632, 20);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel1->setIndent(4);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    AddPageKeys();
    AddTips();
    new ListDrop(
        this, Panel1, [this] { return !running_; },
        [this](const DroppedEntry& entry) { TakeDrop(entry); });
    hostWatcher_ = new QFileSystemWatcher(this);
    statusTimer_ = new QTimer(this);
    statusTimer_->setSingleShot(true);
    statusTimer_->setInterval(kStatusSettleMs);
    connect(statusTimer_, &QTimer::timeout, this, [this] {
        if (!running_) { // a run shows the status once it has ended
            RefreshStatus();
        }
    });
    connect(hostWatcher_, &QFileSystemWatcher::directoryChanged, statusTimer_,
            qOverload<>(&QTimer::start));
    connect(hostWatcher_, &QFileSystemWatcher::fileChanged, statusTimer_,
            qOverload<>(&QTimer::start));
    RefreshStatus();

    if (watchStopSignals && StopSignalDescriptor() >= 0) {
        auto* notifier = new QSocketNotifier(StopSignalDescriptor(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &TImpForm::StopSignalled);
    }
}

TImpForm::~TImpForm() = default;

void TImpForm::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("Datei1"));
    Datenimportieren1 =
        file->addAction(FromUtf8(kStartImportButton), this, &TImpForm::Datenimportieren1Click);
    Datenimportieren1->setObjectName(QStringLiteral("Datenimportieren1"));
    previewAction =
        file->addAction(FromUtf8(kPreviewMenuItem), this, &TImpForm::previewActionTriggered);
    previewAction->setObjectName(QStringLiteral("previewAction"));
    undoAction = file->addAction(FromUtf8(kUndoMenuItem), this, &TImpForm::undoActionTriggered);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    historyAction =
        file->addAction(FromUtf8(kHistoryMenuItem), this, &TImpForm::historyActionTriggered);
    historyAction->setObjectName(QStringLiteral("historyAction"));
    // Said as the menu opens, before the item is chosen.
    connect(file, &QMenu::aboutToShow, this, [this] {
        const bool journal = HasUndoJournal(HostDirectory(resolver_, hostPath_));
        undoAction->setStatusTip(journal ? QString()
                                         : FromUtf8(FailureText(Failure::NothingToUndo)));
    });
    hostDirectoryAction =
        file->addAction(FromUtf8(kHostDirMenuItem), this, &TImpForm::hostDirectoryActionTriggered);
    hostDirectoryAction->setObjectName(QStringLiteral("hostDirectoryAction"));
    removeBusyFlagAction = file->addAction(FromUtf8(kRemoveBusyFlagMenuItem), this,
                                           &TImpForm::removeBusyFlagActionTriggered);
    removeBusyFlagAction->setObjectName(QStringLiteral("removeBusyFlagAction"));
    file->addSeparator();
    areasAction = file->addAction(FromUtf8(kAreasMenuItem), this, &TImpForm::ShowAreas);
    areasAction->setObjectName(QStringLiteral("areasAction"));
    QMenu* recent = file->addMenu(FromUtf8(kRecentListsMenu));
    recent->setObjectName(QStringLiteral("recentListsMenu"));
    recentLists_ = new RecentListsMenu(recent, [this](const QString& list) {
        if (!running_) {
            TakeImportFile(list);
        }
    });
    file->addSeparator();
    Beenden1 = file->addAction(QStringLiteral("E&xit"), this, &TImpForm::Beenden1Click);
    Beenden1->setObjectName(QStringLiteral("Beenden1"));
    Beenden1->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    // Between File and ?, where a desktop tool keeps its options.
    startValuesMenu_ = new StartValuesMenu(*this, dialogs_, menuBar());
    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("N1"));
    Info1 = help->addAction(QStringLiteral("&Info"), this, &TImpForm::Info1Click);
    Info1->setObjectName(QStringLiteral("Info1"));
    Info1->setShortcut(QKeySequence(QStringLiteral("Alt+I")));
}

void TImpForm::FitClientInto(const QSize& room) {
    auto* pages = findChild<QScrollArea*>(QStringLiteral("pageScroll"));
    if (pages == nullptr) {
        if (size().width() <= room.width() && size().height() <= room.height()) {
            return;
        }
        const QSize natural = size();
        QWidget* central = centralWidget();
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        central->setMinimumSize(0, 0);
        central->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        TabbedNotebook1->setFixedSize(TabbedNotebook1->size());
        pages = new QScrollArea(central);
        pages->setObjectName(QStringLiteral("pageScroll"));
        pages->setFrameShape(QFrame::NoFrame);
        pages->setWidget(TabbedNotebook1);
        LMDPanel1->setFixedHeight(LMDPanel1->height());
        LMDPanel1->setMinimumWidth(0);
        Panel1->setFixedHeight(Panel1->height());
        Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(LMDPanel1);
        column->addWidget(pages, 1);
        column->addWidget(Panel1);
        setMinimumSize(0, 0);
        setMaximumSize(natural);
    }
    resize(maximumSize().boundedTo(room));
    RefreshStatus(); // elided anew for the narrower bar
}

void TImpForm::AddTips() {
    for (QWidget* control : findChildren<QWidget*>()) {
        const std::string tip = ControlTip(control->objectName().toStdString());
        if (!tip.empty()) { // as rich text, which Qt wraps at a tooltip's width
            control->setToolTip(QStringLiteral("<p>%1</p>").arg(FromUtf8(tip).toHtmlEscaped()));
        }
    }
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { dialogs_.ShowHelp(this); });
}

void TImpForm::AddPageKeys() {
    // On X one press may match several of these (Ctrl+Shift+Tab is Backtab too), which Qt calls
    // ambiguous; they all mean the same, so either signal turns the page once.
    const auto add = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { TurnPage(step); });
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, step] { TurnPage(step); });
    };
    // Shift+Tab arrives as Backtab, with or without the Shift.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown}) {
        add(QKeySequence(keys), 1);
    }
    for (const QKeyCombination keys :
         {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::Key_Backtab,
          Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageUp}) {
        add(QKeySequence(keys), -1);
    }
}

void TImpForm::TurnPage(int step) {
    const int count = TabbedNotebook1->count();
    TabbedNotebook1->setCurrentIndex((TabbedNotebook1->currentIndex() + step + count) % count);
    // The focus goes to the page's first control, as a click on its tab and Tab would put it.
    QWidget* page = TabbedNotebook1->currentWidget();
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TImpForm::BuildToolbar(QWidget* central) {
    LMDPanel1 = Place(new QFrame(central), "LMDPanel1", 0, 0, 632, 52);
    LMDPanel1->setFrameShape(QFrame::Panel);
    LMDPanel1->setFrameShadow(QFrame::Raised);
    auto button = [this](const char* name, const QString& text, const QIcon& icon, int x) {
        auto* b = Place(new QToolButton(LMDPanel1), name, x, 6, 50, 40);
        b->setText(text);
        // The underlined letter stays, but Alt+X and Alt+I belong to the menu: a second
        // shortcut on the same keys would leave Qt unable to choose and both do nothing.
        b->setShortcut(QKeySequence());
        // Mouse only, as toolbar buttons are: not in the tab chain, so that typing and Space
        // at start reach the import file field, not Exit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(icon);
        b->setIconSize(QSize(20, 20));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        FitCaption(b);
        return b;
    };
    ExplorerButton1 = button("ExplorerButton1", QStringLiteral("E&xit"), ExitIcon(), 6);
    ExplorerButton2 = button("ExplorerButton2", QStringLiteral("&Import"), ImportIcon(), 60);
    previewButton = button("previewButton", FromUtf8(kPreviewButton), PreviewIcon(), 114);
    connect(ExplorerButton1, &QToolButton::clicked, this, &TImpForm::ExplorerButton1Click);
    connect(ExplorerButton2, &QToolButton::clicked, this, &TImpForm::ExplorerButton2Click);
    connect(previewButton, &QToolButton::clicked, this, &TImpForm::previewButtonClicked);
}

QWidget* TImpForm::BuildImportPage() {
    auto* page = new QWidget(TabbedNotebook1); // in the window's font from the start
    // Taller than the host's 89 pixels, for the list's format and the directories below it.
    auto* box =
        Place(new QGroupBox(QStringLiteral("Importfile"), page), "GroupBox1", 8, 8, 609, 153);
    E_ImportFile = Edit(box, "E_ImportFile", 88, 24, 417, kImportFileFieldMax);
    connect(E_ImportFile, &QLineEdit::textEdited, this, [this] { archiveMember_.clear(); });
    Label(box, QStringLiteral("Filename"), 14, 28, E_ImportFile);
    Button2 = Place(new QPushButton(QStringLiteral("&Browse"), box), "Button2", 512, 24, 89, 24);
    connect(Button2, &QPushButton::clicked, this, &TImpForm::Button2Click);
    C_FileTyp = List(box, "C_FileTyp", Items(FileTypeItems()), 88, 56, 145);
    Label(box, QStringLiteral("Filetype"), 14, 60, C_FileTyp);
    formatList = List(box, "formatList", Items(ListFormatItems()), 88, 88, 313);
    Label(box, QStringLiteral("Format"), 14, 92, formatList);
    createDirectoriesBox = Place(new QCheckBox(QStringLiteral("Create directories"), box),
                                 "createDirectoriesBox", 88, 123, 145, 17);
    GrowToFit(createDirectoriesBox);
    return page;
}

QWidget* TImpForm::BuildOptionsPage() {
    auto* page = new QWidget(TabbedNotebook1); // in the window's font from the start
    auto* fields = Place(new QGroupBox(QStringLiteral(" Fields from importfile "), page),
                         "GroupBox2", 2, 2, 622, 153);
    auto check = [fields](const char* name, const QString& text, int y) {
        auto* box = Place(new QCheckBox(text, fields), name, 496, y, 113, 17);
        GrowToFit(box);
        return box;
    };
    // Each box is made right before the field it unlocks, so Tab reaches the box first and then
    // the field it has just enabled.
    E_Tag = Edit(fields, "E_Tag", 80, 24, 521, kTagFieldMax);
    E_Tag->setReadOnly(true);
    Label(fields, QStringLiteral("Tag"), 14, 28, E_Tag);
    CB_OverwriteDesc = check("CB_OverwriteDesc", QStringLiteral("Overwrite desc"), 59);
    E_Desc = Edit(fields, "E_Desc", 80, 56, 401, kDescFieldMax);
    Label(fields, QStringLiteral("Desc"), 14, 60, E_Desc);
    CB_OverwriteDest = check("CB_OverwriteDest", QStringLiteral("Overwrite dest"), 91);
    E_Dest = Edit(fields, "E_Dest", 80, 88, 401, kDestFieldMax);
    Label(fields, QStringLiteral("Dest"), 14, 92, E_Dest);
    CB_OverwriteGroup = check("CB_OverwriteGroup", QStringLiteral("Overwrite group"), 123);
    E_Group = Edit(fields, "E_Group", 80, 120, 169);
    E_Group->setValidator(new TypedLengthValidator(kGroupFieldMax, E_Group));
    Label(fields, QStringLiteral("Group"), 14, 124, E_Group);
    // The boxes stay inside the group box's frame: when the widest no longer fits there, the
    // column of boxes moves left as one.
    QCheckBox* const boxes[] = {CB_OverwriteDesc, CB_OverwriteDest, CB_OverwriteGroup};
    int columnX = CB_OverwriteDesc->x();
    for (const QCheckBox* box : boxes) {
        columnX = std::min(columnX, fields->width() - kFrameRoom - box->width());
    }
    for (QCheckBox* box : boxes) {
        box->move(columnX, box->y());
    }
    connect(CB_OverwriteDesc, &QCheckBox::clicked, this, &TImpForm::CB_OverwriteDescClick);
    connect(CB_OverwriteDest, &QCheckBox::clicked, this, &TImpForm::CB_OverwriteDestClick);
    connect(CB_OverwriteGroup, &QCheckBox::clicked, this, &TImpForm::CB_OverwriteGroupClick);
    connect(E_Group, &QLineEdit::textChanged, this, &TImpForm::E_GroupChange);

    auto* other =
        Place(new QGroupBox(QStringLiteral(" other fields "), page), "GroupBox3", 2, 157, 622, 152);
    C_Keep = List(other, "C_Keep", Items(KeepItems()), 80, 24, 169);
    Label(other, QStringLiteral("Keep"), 14, 27, C_Keep);
    E_Template = Edit(other, "E_Template", 80, 56, 169);
    Label(other, QStringLiteral("Template"), 14, 59, E_Template);
    E_Banner = Edit(other, "E_Banner", 80, 88, 169);
    Label(other, QStringLiteral("Banner"), 14, 91, E_Banner);
    E_MaxDays = Edit(other, "E_MaxDays", 80, 120, 121);
    Label(other, QStringLiteral("Max days"), 14, 123, E_MaxDays);
    C_UseAKA = List(other, "C_UseAKA", Items(UseAkaItems()), 345, 24, 169);
    Label(other, QStringLiteral("Use aka"), 275, 27, C_UseAKA);
    C_LongDesc = List(other, "C_LongDesc", Items(LongDescItems()), 346, 56, 169);
    Label(other, QStringLiteral("LongDesc"), 275, 59, C_LongDesc);
    E_MaxSize = Edit(other, "E_MaxSize", 282, 120, 121);
    Label(other, QStringLiteral("Max size"), 220, 123, E_MaxSize);
    E_MaxFile = Edit(other, "E_MaxFile", 480, 120, 121, kMaxFileFieldChars);
    Label(other, QStringLiteral("Max file"), 425, 123, E_MaxFile);
    connect(E_MaxDays, &QLineEdit::textChanged, this, &TImpForm::E_MaxDaysChange);
    connect(E_MaxSize, &QLineEdit::textChanged, this, &TImpForm::E_MaxSizeChange);
    connect(E_MaxFile, &QLineEdit::textChanged, this, &TImpForm::E_MaxFileChange);
    return page;
}

QWidget* TImpForm::BuildAdvancedPage() {
    auto* page = new QWidget(TabbedNotebook1); // in the window's font from the start
    C_Convert = List(page, "C_Convert", Items(ConvertItems()), 106, 13, 145);
    Label(page, QStringLiteral("Convert"), 8, 17, C_Convert);
    std::vector<QWidget*> columns[2] = {{C_Convert}, {}};
    const auto& options = YesNoOptions();
    constexpr std::size_t kLeftRows = 9; // under Convert; the rest go to the right column
    for (std::size_t i = 0; i < options.size(); ++i) {
        const bool left = i < kLeftRows;
        const int row = left ? static_cast<int>(i) + 1 : static_cast<int>(i - kLeftRows);
        const int y = (left ? 13 : 16) + 32 * row;
        const std::string name(options[i].control);
        QComboBox* list = List(page, name.c_str(), Items(YesNoItems()), left ? 106 : 442, y, 145);
        Label(page, FromUtf8(options[i].label), left ? 8 : 346, y + 4, list);
        columns[left ? 0 : 1].push_back(list);
        yesNoLists.push_back(list);
    }
    // A label too wide for its column has moved its own list; the others follow, so that the
    // column stays straight.
    for (const auto& column : columns) {
        int x = 0;
        for (const QWidget* list : column) {
            x = std::max(x, list->x());
        }
        for (QWidget* list : column) {
            list->move(x, list->y());
        }
    }
    return page;
}

void TImpForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The desktop's restore of a minimized window is a show event too (a spontaneous one);
    // that one keeps what the user set.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TImpForm::FormShow() {
    TabbedNotebook1->setCurrentIndex(0);
    E_ImportFile->setText(startFile_);
    ShowBuiltInStartValues();
    startValuesMenu_->ShowSaved();
    E_ImportFile->setFocus();
    RefreshStatus();
}

void TImpForm::ShowBuiltInStartValues() {
    C_FileTyp->setCurrentIndex(0);
    formatList->setCurrentIndex(0);
    createDirectoriesBox->setChecked(false);
    E_Tag->setText(QString::fromLatin1(kOutOfImportFile.data(), kOutOfImportFile.size()));
    E_Desc->setText(E_Tag->text());
    E_Dest->setText(E_Tag->text());
    E_Group->setText(
        QString::fromLatin1(kGroupOutOfImportFile.data(), kGroupOutOfImportFile.size()));
    E_Template->clear();
    E_Banner->clear();
    E_MaxDays->setText(QStringLiteral("0"));
    E_MaxSize->setText(QStringLiteral("0"));
    E_MaxFile->setText(QStringLiteral("0"));
    for (QComboBox* list : {C_Keep, C_UseAKA, C_LongDesc, C_Convert}) {
        list->setCurrentIndex(0);
    }
    const auto& options = YesNoOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        yesNoLists[i]->setCurrentIndex(options[i].startYes ? 0 : 1);
    }
    for (QCheckBox* box : {CB_OverwriteDesc, CB_OverwriteDest, CB_OverwriteGroup}) {
        box->setChecked(false);
    }
    for (QLineEdit* edit : {E_Tag, E_Desc, E_Dest, E_Group}) {
        edit->setEnabled(false);
    }
}

void TImpForm::RefreshStatus() {
    const HostStatus status = ReadHostStatus(HostDirectory(resolver_, hostPath_));
    QString text = QString::fromStdString(HostStatusText(hostPath_, status.state, status.areas));
    if (!statusNote_.isEmpty()) {
        text += QStringLiteral(" — ") + statusNote_;
    }
    const int room = Panel1->contentsRect().width() - 2 * Panel1->indent();
    Panel1->setText(Panel1->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    Panel1->setToolTip(text);
    WatchHostFiles();
    if (areas_ != nullptr && areas_->isVisible()) {
        areas_->Follow(hostPath_);
    }
}

void TImpForm::ShowAreas() {
    if (areas_ == nullptr) {
        areas_ = new AreasDialog(charset_, resolver_, this);
    }
    areas_->Follow(hostPath_);
    areas_->show();
    areas_->raise();
    areas_->activateWindow();
}

void TImpForm::WatchHostFiles() {
    if (hostWatcher_ == nullptr) {
        return;
    }
    const QStringList watched = hostWatcher_->files() + hostWatcher_->directories();
    if (!watched.isEmpty()) {
        hostWatcher_->removePaths(watched);
    }
    const auto files =
        hostPath_.empty() ? std::nullopt : HostDirectory(resolver_, hostPath_).Open();
    if (!files) {
        return;
    }
    QStringList paths{QFile::decodeName(QByteArray::fromStdString(files->path()))};
    if (const auto found = files->Find(kAreaFileName)) {
        paths << QFile::decodeName(QByteArray::fromStdString(files->PathOf(*found)));
    }
    hostWatcher_->addPaths(paths);
}

void TImpForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !running_) {
        RefreshStatus();
    }
}

std::string TImpForm::FromWindow(const QString& text) const {
    return charset_.AnsiFromUtf8(text.toStdString());
}

// The option controls' texts go to the core as the Unicode they are.
std::string TImpForm::Utf8Of(const QString& text) {
    return text.toStdString();
}

void TImpForm::SetStartValuesStore(StartValuesStore store) {
    startValuesMenu_->SetStore(std::move(store));
}

void TImpForm::SetStatusNote(const QString& note) {
    statusNote_ = note;
    RefreshStatus();
}

StartValues TImpForm::CurrentStartValues() const {
    return {ReadOptions(), Utf8Of(C_FileTyp->currentText()),
            ListFormats()[static_cast<std::size_t>(formatList->currentIndex())]};
}

void TImpForm::ShowStartValues(const StartValues& values) {
    const auto pick = [](QComboBox* list, const std::string& item) {
        if (const int at = list->findText(FromUtf8(item)); at >= 0) {
            list->setCurrentIndex(at);
        }
    };
    const ImportOptions& o = values.options;
    pick(C_FileTyp, values.fileType);
    const auto& formats = ListFormats();
    const auto format = std::find(formats.begin(), formats.end(), values.format);
    if (format != formats.end()) {
        formatList->setCurrentIndex(static_cast<int>(format - formats.begin()));
    }
    E_Template->setText(FromUtf8(o.E_Template));
    E_Banner->setText(FromUtf8(o.E_Banner));
    E_MaxDays->setText(FromUtf8(o.E_MaxDays));
    E_MaxSize->setText(FromUtf8(o.E_MaxSize));
    E_MaxFile->setText(FromUtf8(o.E_MaxFile));
    pick(C_Keep, o.C_Keep);
    pick(C_UseAKA, o.C_UseAKA);
    C_LongDesc->setCurrentIndex(o.C_LongDesc);
    C_Convert->setCurrentIndex(o.C_Convert);
    const auto& options = YesNoOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        pick(yesNoLists[i], o.*options[i].member);
    }
}

ImportOptions TImpForm::ReadOptions() const {
    ImportOptions o;
    o.E_Template = Utf8Of(E_Template->text());
    o.E_Banner = Utf8Of(E_Banner->text());
    o.E_Desc = Utf8Of(E_Desc->text());
    o.E_Dest = Utf8Of(E_Dest->text());
    o.E_Group = Utf8Of(E_Group->text());
    o.E_MaxDays = Utf8Of(E_MaxDays->text());
    o.E_MaxSize = Utf8Of(E_MaxSize->text());
    o.E_MaxFile = Utf8Of(E_MaxFile->text());
    o.C_Keep = Utf8Of(C_Keep->currentText());
    o.C_UseAKA = Utf8Of(C_UseAKA->currentText());
    o.C_Convert = C_Convert->currentIndex();
    o.C_LongDesc = C_LongDesc->currentIndex();
    const auto& options = YesNoOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        o.*options[i].member = Utf8Of(yesNoLists[i]->currentText());
    }
    o.CB_OverwriteDesc = CB_OverwriteDesc->isChecked();
    o.CB_OverwriteDest = CB_OverwriteDest->isChecked();
    o.CB_OverwriteGroup = CB_OverwriteGroup->isChecked();
    return o;
}

RunRequest TImpForm::CurrentRequest() const {
    RunRequest request;
    // The name is found in the file system's own encoding, so any picked path opens; messages
    // show its DOS form from the ANSI text, like every other window text.
    request.importFileAnsi = FromWindow(E_ImportFile->text());
    request.importFileOnDisk = QFile::encodeName(E_ImportFile->text()).toStdString();
    request.pipes = false; // the window cannot wait for a pipe's writer and stay alive
    request.archiveMember = archiveMember_;
    request.fileType = FromWindow(C_FileTyp->currentText());
    request.options = ReadOptions();
    request.format = ListFormats()[static_cast<std::size_t>(formatList->currentIndex())];
    request.createDirectories = createDirectoriesBox->isChecked();
    return request;
}

void TImpForm::RunGuarded(const std::function<void(ImportContext& context)>& command) {
    running_ = true;
    {
        RunInputGuard guard(this, dialogs_);
        QtProgressDisplay progress(this);
        const HostDirectory host(resolver_, hostPath_);
        ImportContext context{charset_, host, guard, progress, stop_};
        // The command has shown all it has to say; an exception must not end the event loop.
        try {
            command(context);
        } catch (...) {
            dialogs_.Error(CurrentProgramFailure("kbl").text);
        }
    }
    running_ = false;
    RefreshStatus();
}

RunOutcome TImpForm::Run(const RunRequest& request) {
    RunOutcome outcome;
    RunGuarded([&](ImportContext& context) {
        outcome = ImportRun(context, request);
        if (outcome.previewed || outcome.stage == RunStage::Imported) {
            recentLists_->Add(outcome.importPath);
        }
        // The run has said all it has to say but a list without destinations, which is said
        // here before anything is asked.
        if (outcome.stage == RunStage::NeedsDestination) {
            const std::string name(ListFormatName(outcome.format));
            context.boxes.Error(FormatNeedsDestText(name),
                                request.format == ListFormat::Auto ? ListFormatText(name) : "");
        }
    });
    return outcome;
}

RunOutcome TImpForm::Import(RunRequest request) {
    request.kind = RunKind::CountedImport;
    request.warningsInSummary = true;
    request.previewed = [this](const PreviewResult& preview) {
        if (preview.counts.warnings > 0) {
            dialogs_.OfferWarnings(WarningListText(preview, charset_));
        }
    };
    RunOutcome outcome = Run(request);
    dialogs_.OfferWarnings({}); // a run that ended before its summary offers nothing later
    return outcome;
}

void TImpForm::StartImport() {
    if (running_) {
        return;
    }
    Ended(Import(CurrentRequest()));
}

// A preview run asks nothing and writes nothing; its window offers the usual import with the
// same settings, "Start import?" and all.
void TImpForm::StartPreview() {
    if (running_) {
        return;
    }
    RunRequest request = CurrentRequest();
    request.kind = RunKind::Preview;
    request.confirm = false;
    const RunOutcome outcome = Run(request);
    if (!CloseAsked() && outcome.stage == RunStage::Previewed &&
        dialogs_.ShowPreview(this, outcome.preview)) {
        request.confirm = true;
        Ended(Import(request));
        return;
    }
    Ended(outcome);
}

bool TImpForm::CloseAsked() const {
    return closeAfterRun_ || stop_.Signal() != 0;
}

void TImpForm::CloseIfAsked() {
    if (CloseAsked()) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Everything a command had to say it has said; a command that a stop signal ended closes the
// window, as the batch command ends.
void TImpForm::Ended(const Outcome& outcome) {
    if (outcome.stopSignal() != 0) {
        closeAfterRun_ = true;
    }
    CloseIfAsked();
}

void TImpForm::undoActionTriggered() {
    if (running_) {
        return;
    }
    Outcome outcome;
    RunGuarded([&](ImportContext& context) { outcome = UndoRun(context, UndoRequest{}); });
    Ended(outcome);
}

// Read without the flag, as kbl-import --history reads it; "Undo newest" is the File menu's
// undo, with its question.
void TImpForm::historyActionTriggered() {
    if (running_) {
        return;
    }
    const UndoHistoryCheck check = CheckUndoHistory(HostDirectory(resolver_, hostPath_));
    if (!check.hostFound) {
        Report(dialogs_, Failure::HostPathNotFound, charset_.AsWindowText(hostPath_));
        return;
    }
    if (check.status == JournalFile::Status::Untrusted) {
        Report(dialogs_, Failure::JournalUntrusted);
        return;
    }
    if (check.rows.empty()) {
        Report(dialogs_, Failure::NothingToUndo);
        return;
    }
    if (dialogs_.ShowHistory(this, check.rows)) {
        undoActionTriggered();
    }
}

// The window has no --force: of a flag another program wrote, a second question asks.
void TImpForm::removeBusyFlagActionTriggered() {
    if (running_) {
        return;
    }
    Outcome outcome;
    RunGuarded(
        [&](ImportContext& context) { outcome = RemoveBusyFlagRun(context, ForeignFlag::Ask); });
    Ended(outcome);
}

void TImpForm::closeEvent(QCloseEvent* event) {
    if (running_) {
        closeAfterRun_ = true; // a close request waits until the run has ended
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// A termination signal: during a run, the run stops at its next line boundary and cleans up,
// and the window closes after it; otherwise it closes at once. Either way no question is asked,
// and any dialog open meanwhile gives way.
void TImpForm::StopSignalled() {
    DrainStopSignalDescriptor();
    close();
    QCoreApplication::exit(StopExitStatus(stop_.Signal()));
}

std::optional<QString> TImpForm::ExistingFolder(const std::string& name) const {
    for (const std::string& candidate : {name, FolderPart(name)}) {
        if (candidate.empty()) {
            continue;
        }
        const auto path = resolver_.Resolve(candidate);
        if (path && resolver_.fs().Kind(*path) == EntryKind::Directory) {
            return QFile::decodeName(QByteArray::fromStdString(*path));
        }
    }
    return std::nullopt;
}

QString TImpForm::BrowseStartFolder() const {
    const QString typed = E_ImportFile->text().trimmed();
    if (!typed.isEmpty()) {
        if (const auto folder = ExistingFolder(QFile::encodeName(typed).toStdString())) {
            return *folder;
        }
    }
    return lastBrowseFolder_;
}

void TImpForm::SetRecentLists(RecentListStore store) {
    recentLists_->SetStore(std::move(store));
}

void TImpForm::Button2Click() {
    if (const auto file = dialogs_.PickImportFile(this, BrowseStartFolder())) {
        TakeImportFile(*file);
    }
}

void TImpForm::TakeImportFile(const QString& file) {
    // An archive of several files: which one is the list is asked now, not at Start.
    std::string member;
    FileSystem& fs = resolver_.fs();
    if (auto opened = fs.OpenRead(QFile::encodeName(file).toStdString());
        opened && LooksPacked(*opened)) {
        const UnpackedList unpacked = UnpackList(fs, *opened, {});
        if (unpacked.status == UnpackedList::Status::NeedsMember) {
            const auto chosen = dialogs_.PickArchiveMember(this, unpacked.members);
            if (!chosen) {
                return;
            }
            member = *chosen;
        }
    }
    E_ImportFile->setText(file);
    archiveMember_ = member;
    lastBrowseFolder_ = QFileInfo(file).absolutePath();
}

void TImpForm::TakeDrop(const DroppedEntry& entry) {
    if (running_) {
        return;
    }
    if (entry.kind == DroppedEntry::Kind::List) {
        TakeImportFile(entry.path);
        return;
    }
    if (dialogs_.Question(HostDirDropQuestion(Utf8Of(entry.path)), {}, DefaultAnswer::No)) {
        UseHostDirectory(entry.path);
    }
}

void TImpForm::hostDirectoryActionTriggered() {
    const QString start = ExistingFolder(hostPath_).value_or(QString());
    if (const auto chosen = dialogs_.PickHostDirectory(this, start)) {
        UseHostDirectory(*chosen);
    }
}

void TImpForm::UseHostDirectory(const QString& chosen) {
    const std::string directory = QFile::encodeName(chosen).toStdString();
    try {
        hostPath_ = HostPathFromValue(kHostDirDialogTitle, directory);
    } catch (const SettingError& e) {
        dialogs_.Error(std::string(kHostPathNotChanged), e.what());
        return;
    }
    RefreshStatus();
    if (saveHostDir_) {
        if (const auto problem = saveHostDir_(directory)) {
            dialogs_.Error(std::string(kHostPathNotSaved), *problem);
        }
    }
}

void TImpForm::Datenimportieren1Click() {
    StartImport();
}
void TImpForm::ExplorerButton2Click() {
    StartImport();
}

void TImpForm::previewActionTriggered() {
    StartPreview();
}
void TImpForm::previewButtonClicked() {
    StartPreview();
}

void TImpForm::Beenden1Click() {
    if (dialogs_.Question(std::string(kExitQuestion))) {
        close();
    }
}

void TImpForm::ExplorerButton1Click() {
    close();
}
void TImpForm::Info1Click() {
    dialogs_.ShowAbout(this);
}

void TImpForm::CB_OverwriteDescClick() {
    E_Desc->setEnabled(CB_OverwriteDesc->isChecked());
}
void TImpForm::CB_OverwriteDestClick() {
    E_Dest->setEnabled(CB_OverwriteDest->isChecked());
}
void TImpForm::CB_OverwriteGroupClick() {
    E_Group->setEnabled(CB_OverwriteGroup->isChecked());
}

void TImpForm::E_GroupChange() {
    RangeCheck(E_Group, kGroupValueMax);
}
void TImpForm::E_MaxDaysChange() {
    RangeCheck(E_MaxDays, kMaxDaysValueMax);
}
void TImpForm::E_MaxSizeChange() {
    RangeCheck(E_MaxSize, kMaxSizeValueMax);
}
void TImpForm::E_MaxFileChange() {
    RangeCheck(E_MaxFile, kMaxFileValueMax);
}

} // namespace kbl::ui
