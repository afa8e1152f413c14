#include "ui/TImpForm.h"

#include "import/OptionLists.h"
#include "platform/Messages.h"
#include "text/ShortText.h"
#include "ui/Icons.h"
#include "ui/QtProgressDisplay.h"
#include "ui/WindowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

namespace kbl::ui {

namespace {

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

QLabel* Label(QWidget* parent, const QString& text, int x, int y) {
    // Room to the right rather than a fitted size: the substitute for MS Sans Serif is wider.
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 96, 16);
    return label;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items, int x, int y, int w) {
    auto* box = Place(new QComboBox(parent), name, x, y, w, 24);
    box->addItems(items);
    box->setEditable(false);
    return box;
}

QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int w, int maxLength = 32767) {
    auto* edit = Place(new QLineEdit(parent), name, x, y, w, 24);
    edit->setMaxLength(maxLength);
    return edit;
}

// Limits what the user types without cutting a longer text the program sets: the group field
// starts with a 19-character placeholder in a 3-character field.
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(int maxLength, QObject* parent) : QValidator(parent), max_(maxLength) {}
    State validate(QString& input, int&) const override {
        return input.size() <= max_ ? Acceptable : Invalid;
    }

private:
    int max_;
};

// Resets the text to "0" when it holds a number above the field's maximum.
void RangeCheck(QLineEdit* field, int maximum) {
    const std::string text = field->text().toStdString();
    if (TextToIntDef(text, 0) > maximum) {
        field->setText(QStringLiteral("0"));
    }
}

} // namespace

TImpForm::TImpForm(const Charset& charset, const HostDirectory& host, Dialogs& dialogs,
                   QWidget* parent)
    : QMainWindow(parent), charset_(charset), host_(host), dialogs_(dialogs) {
    setObjectName(QStringLiteral("ImpForm"));
    setWindowTitle(QStringLiteral("Fileareas import"));
    setWindowIcon(ProgramIcon());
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

    Panel1 = Place(new QFrame(central), "Panel1", 0, 414, 632, 20);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TImpForm::~TImpForm() = default;

void TImpForm::BuildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("Datei1"));
    Datenimportieren1 =
        file->addAction(QStringLiteral("Start &Import"), this, &TImpForm::Datenimportieren1Click);
    Datenimportieren1->setObjectName(QStringLiteral("Datenimportieren1"));
    Beenden1 = file->addAction(QStringLiteral("E&xit"), this, &TImpForm::Beenden1Click);
    Beenden1->setObjectName(QStringLiteral("Beenden1"));
    Beenden1->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("N1"));
    Info1 = help->addAction(QStringLiteral("&Info"), this, &TImpForm::Info1Click);
    Info1->setObjectName(QStringLiteral("Info1"));
    Info1->setShortcut(QKeySequence(QStringLiteral("Alt+I")));
}

void TImpForm::BuildToolbar(QWidget* central) {
    LMDPanel1 = Place(new QFrame(central), "LMDPanel1", 0, 0, 632, 52);
    LMDPanel1->setFrameShape(QFrame::Panel);
    LMDPanel1->setFrameShadow(QFrame::Raised);
    auto button = [this](const char* name, const QString& text, const QIcon& icon, int x) {
        auto* b = Place(new QToolButton(LMDPanel1), name, x, 6, 50, 40);
        b->setText(text);
        b->setIcon(icon);
        b->setIconSize(QSize(20, 20));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        return b;
    };
    ExplorerButton1 = button("ExplorerButton1", QStringLiteral("E&xit"), ExitIcon(), 6);
    ExplorerButton2 = button("ExplorerButton2", QStringLiteral("&Import"), ImportIcon(), 60);
    connect(ExplorerButton1, &QToolButton::clicked, this, &TImpForm::ExplorerButton1Click);
    connect(ExplorerButton2, &QToolButton::clicked, this, &TImpForm::ExplorerButton2Click);
}

QWidget* TImpForm::BuildImportPage() {
    auto* page = new QWidget;
    auto* box =
        Place(new QGroupBox(QStringLiteral("Importfile"), page), "GroupBox1", 8, 8, 609, 89);
    Label(box, QStringLiteral("Filename"), 14, 28);
    E_ImportFile = Edit(box, "E_ImportFile", 88, 24, 417, kImportFileFieldMax);
    Button2 = Place(new QPushButton(QStringLiteral("&Browse"), box), "Button2", 512, 24, 89, 24);
    connect(Button2, &QPushButton::clicked, this, &TImpForm::Button2Click);
    Label(box, QStringLiteral("Filetype"), 14, 60);
    C_FileTyp = List(box, "C_FileTyp", Items(FileTypeItems()), 88, 56, 145);
    return page;
}

QWidget* TImpForm::BuildOptionsPage() {
    auto* page = new QWidget;
    auto* fields = Place(new QGroupBox(QStringLiteral(" Fields from importfile "), page),
                         "GroupBox2", 2, 2, 622, 153);
    Label(fields, QStringLiteral("Tag"), 14, 28);
    E_Tag = Edit(fields, "E_Tag", 80, 24, 521, kTagFieldMax);
    E_Tag->setReadOnly(true);
    Label(fields, QStringLiteral("Desc"), 14, 60);
    E_Desc = Edit(fields, "E_Desc", 80, 56, 401, kDescFieldMax);
    Label(fields, QStringLiteral("Dest"), 14, 92);
    E_Dest = Edit(fields, "E_Dest", 80, 88, 401, kDestFieldMax);
    Label(fields, QStringLiteral("Group"), 14, 124);
    E_Group = Edit(fields, "E_Group", 80, 120, 169);
    E_Group->setValidator(new TypedLengthValidator(kGroupFieldMax, E_Group));
    auto check = [fields](const char* name, const QString& text, int y) {
        // 113 pixels wide in MS Sans Serif; its wider substitutes need a little more.
        return Place(new QCheckBox(text, fields), name, 496, y, 122, 17);
    };
    CB_OverwriteDesc = check("CB_OverwriteDesc", QStringLiteral("Overwrite desc"), 59);
    CB_OverwriteDest = check("CB_OverwriteDest", QStringLiteral("Overwrite dest"), 91);
    CB_OverwriteGroup = check("CB_OverwriteGroup", QStringLiteral("Overwrite group"), 123);
    connect(CB_OverwriteDesc, &QCheckBox::clicked, this, &TImpForm::CB_OverwriteDescClick);
    connect(CB_OverwriteDest, &QCheckBox::clicked, this, &TImpForm::CB_OverwriteDestClick);
    connect(CB_OverwriteGroup, &QCheckBox::clicked, this, &TImpForm::CB_OverwriteGroupClick);
    connect(E_Group, &QLineEdit::textChanged, this, &TImpForm::E_GroupChange);

    auto* other =
        Place(new QGroupBox(QStringLiteral(" other fields "), page), "GroupBox3", 2, 157, 622, 152);
    Label(other, QStringLiteral("Keep"), 14, 27);
    C_Keep = List(other, "C_Keep", Items(KeepItems()), 80, 24, 169);
    Label(other, QStringLiteral("Template"), 14, 59);
    E_Template = Edit(other, "E_Template", 80, 56, 169);
    Label(other, QStringLiteral("Banner"), 14, 91);
    E_Banner = Edit(other, "E_Banner", 80, 88, 169);
    Label(other, QStringLiteral("Max days"), 14, 123);
    E_MaxDays = Edit(other, "E_MaxDays", 80, 120, 121);
    Label(other, QStringLiteral("Use aka"), 275, 27);
    C_UseAKA = List(other, "C_UseAKA", Items(UseAkaItems()), 345, 24, 169);
    Label(other, QStringLiteral("LongDesc"), 275, 59);
    C_LongDesc = List(other, "C_LongDesc", Items(LongDescItems()), 346, 56, 169);
    Label(other, QStringLiteral("Max size"), 220, 123);
    E_MaxSize = Edit(other, "E_MaxSize", 282, 120, 121);
    Label(other, QStringLiteral("Max file"), 425, 123);
    E_MaxFile = Edit(other, "E_MaxFile", 480, 120, 121, kMaxFileFieldChars);
    connect(E_MaxDays, &QLineEdit::textChanged, this, &TImpForm::E_MaxDaysChange);
    connect(E_MaxSize, &QLineEdit::textChanged, this, &TImpForm::E_MaxSizeChange);
    connect(E_MaxFile, &QLineEdit::textChanged, this, &TImpForm::E_MaxFileChange);
    return page;
}

QWidget* TImpForm::BuildAdvancedPage() {
    auto* page = new QWidget;
    Label(page, QStringLiteral("Convert"), 8, 17);
    C_Convert = List(page, "C_Convert", Items(ConvertItems()), 106, 13, 145);
    const auto& options = YesNoOptions();
    constexpr std::size_t kLeftRows = 9; // under Convert; the rest go to the right column
    for (std::size_t i = 0; i < options.size(); ++i) {
        const bool left = i < kLeftRows;
        const int row = left ? static_cast<int>(i) + 1 : static_cast<int>(i - kLeftRows);
        const int y = (left ? 13 : 16) + 32 * row;
        const QString label =
            QString::fromLatin1(options[i].label.data(), static_cast<int>(options[i].label.size()));
        Label(page, label, left ? 8 : 346, y + 4);
        const std::string name(options[i].control);
        yesNoLists.push_back(
            List(page, name.c_str(), Items(YesNoItems()), left ? 106 : 442, y, 145));
    }
    return page;
}

void TImpForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void TImpForm::FormShow() {
    TabbedNotebook1->setCurrentIndex(0);
    E_ImportFile->clear();
    C_FileTyp->setCurrentIndex(0);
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

std::string TImpForm::FromWindow(const QString& text) const {
    return charset_.AnsiFromUtf8(text.toStdString());
}

ImportOptions TImpForm::ReadOptions() const {
    ImportOptions o;
    o.E_Template = FromWindow(E_Template->text());
    o.E_Banner = FromWindow(E_Banner->text());
    o.E_Desc = FromWindow(E_Desc->text());
    o.E_Dest = FromWindow(E_Dest->text());
    o.E_Group = FromWindow(E_Group->text());
    o.E_MaxDays = FromWindow(E_MaxDays->text());
    o.E_MaxSize = FromWindow(E_MaxSize->text());
    o.E_MaxFile = FromWindow(E_MaxFile->text());
    o.C_Keep = FromWindow(C_Keep->currentText());
    o.C_UseAKA = FromWindow(C_UseAKA->currentText());
    o.C_Convert = C_Convert->currentIndex();
    o.C_LongDesc = C_LongDesc->currentIndex();
    const auto& options = YesNoOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        o.*options[i].member = FromWindow(yesNoLists[i]->currentText());
    }
    o.CB_OverwriteDesc = CB_OverwriteDesc->isChecked();
    o.CB_OverwriteDest = CB_OverwriteDest->isChecked();
    o.CB_OverwriteGroup = CB_OverwriteGroup->isChecked();
    return o;
}

void TImpForm::StartImport() {
    if (running_) {
        return;
    }
    running_ = true;
    QtProgressDisplay progress(charset_, this);
    ImportContext context{charset_, host_, dialogs_, progress};
    RunRequest request;
    // The name is found in the file system's own encoding, so any picked path opens; messages
    // show its DOS form from the ANSI text, like every other window text.
    request.importFileAnsi = FromWindow(E_ImportFile->text());
    request.importFileOnDisk = QFile::encodeName(E_ImportFile->text()).toStdString();
    request.fileType = FromWindow(C_FileTyp->currentText());
    request.options = ReadOptions();
    (void)ImportRun(context, request); // the run has shown all it has to say
    running_ = false;
    if (closeAfterRun_) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TImpForm::closeEvent(QCloseEvent* event) {
    if (running_) {
        closeAfterRun_ = true; // a close request waits until the run has ended
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TImpForm::Button2Click() {
    if (const auto file = dialogs_.PickImportFile(this)) {
        E_ImportFile->setText(*file);
    }
}

void TImpForm::Datenimportieren1Click() {
    StartImport();
}
void TImpForm::ExplorerButton2Click() {
    StartImport();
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
