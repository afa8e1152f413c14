/*
 * Shows the program's message boxes and modal dialogs, and renders the manual page for the help
 * window. The message methods of QtDialogs look at stop_ first: once it holds a signal, they print
 * to standard error or answer No instead of opening a box. Otherwise they go through
 * ShowMessageBox to Show, which builds the box and waits for it. Warnings left by OfferWarnings
 * wait in warnings_ until the next Information takes them. ShowHelp tries several manual pages
 * through RenderedManualPage and falls back on Information.
 */
#include "Dialogs.h"

#include "FromUtf8.h"
#include "ImportFileDialog.h"
#include "Messages.h"
#include "THistoryForm.h"
#include "TPreviewForm.h"
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace kbl::ui {

namespace {

// A message box sizes itself by its main text alone, so a short question would break a path in
// its detail at every '/', and the desktop cuts a long title short: make it at least `width`
// wide, up to two thirds of the screen.
void MakeRoom(QMessageBox& box, int width) {
    // The width is forced through the grid a message box lays itself out in. With another layout,
    // or with no screen known, the box just keeps its own size.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (grid == nullptr || screen == nullptr) {
        return;
    }
    // On a screen 1500 pixels wide, a wish for 1200 is cut to 1000.
    width = std::min(width, screen->availableGeometry().width() * 2 / 3);
    // The spacer has no height and goes into a new row below the last, across all columns, so it
    // widens the box without moving anything. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Room for the icon column beside a detail, and for the buttons on the title bar beside a title.
constexpr int kIconColumn = 80;
constexpr int kTitleButtons = 120;
// A longer detail (a list of directories not made, say) shows its first lines in the box and
// the whole under "Show Details...", so the box still fits the screen.
constexpr qsizetype kInformativeLines = 12;

// The warnings an import met, in a window that scrolls; as many as there were.
void ShowWarningList(QWidget* parent, const QString& warnings) {
    QDialog list(parent);
    list.setObjectName(QStringLiteral("WarningsForm"));
    list.setWindowTitle(FromUtf8(kWarningsTitle));
    auto* text = new QPlainTextEdit(warnings, &list);
    text->setObjectName(QStringLiteral("warningsText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &list);
    // A Close button has the reject role, so the button box reports it as rejected and not as
    // accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &list, &QDialog::reject);
    auto* layout = new QVBoxLayout(&list);
    layout->addWidget(text);
    layout->addWidget(buttons);
    if (const QScreen* screen = list.screen()) {
        const QRect room = screen->availableGeometry();
        // A screen with 1920 by 1080 free gives 900 by 500; one with 1024 by 600 gives 768 by 400.
        list.resize(std::min(room.width() * 3 / 4, 900), std::min(room.height() * 2 / 3, 500));
    }
    list.exec();
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                 const QString& text, const std::string& detail,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton preset = QMessageBox::NoButton,
                                 const QString& warnings = {}) {
    QMessageBox box(icon, title, text, buttons, parent);
    // Only a question comes with a preset. Escape then means No, even where Yes is the default
    // button.
    if (preset != QMessageBox::NoButton) {
        box.setDefaultButton(preset);
        box.setEscapeButton(QMessageBox::No);
    }
    if (!detail.empty()) {
        QString informative = QString::fromStdString(detail);
        const QStringList lines = informative.split(u'\n');
        // Twelve lines are still shown whole; with 15, the box gets the first 12 and an ellipsis,
        // and all 15 go into the details.
        if (lines.size() > kInformativeLines) {
            box.setDetailedText(informative);
            informative = lines.first(kInformativeLines).join(u'\n') + QStringLiteral("\n…");
        }
        box.setInformativeText(informative);
        int widest = 0;
        // Only lines the box itself shows are measured. The min keeps first() within the list when
        // the detail is short.
        for (const QString& line : lines.first(std::min(lines.size(), kInformativeLines))) {
            widest = std::max(widest, box.fontMetrics().horizontalAdvance(line));
        }
        MakeRoom(box, widest + kIconColumn);
    }
    if (warnings.isEmpty()) {
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    // Any button of a box closes it: after the list, the box comes back until it is answered.
    QPushButton* show = box.addButton(FromUtf8(kShowWarningsButton), QMessageBox::ActionRole);
    show->setObjectName(QStringLiteral("showWarningsButton"));
    // Enter should answer the box rather than open the list, so Ok stays the default beside the
    // added button.
    box.setDefaultButton(QMessageBox::Ok);
    for (;;) {
        const int answer = box.exec();
        // For a button added by hand, the value exec() returns has no fixed meaning, so the
        // clicked button itself is compared.
        if (box.clickedButton() != show) {
            return static_cast<QMessageBox::StandardButton>(answer);
        }
        ShowWarningList(&box, warnings);
    }
}

// How long man may take to render a page.
constexpr int kManWaitMs = 10000;

} // namespace

// Blocks the caller: up to kManWaitMs for the start and as long again for the run. On success
// `problem` is left as it was; after a failure it may be empty, when man itself gave no reason.
std::optional<QString> RenderedManualPage(const QStringList& manArgs, QString& problem) {
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The fixed width makes the page independent of the user's terminal, and cat as the pager
    // passes the text straight through instead of waiting for keys. MAN_KEEP_FORMATTING would make
    // man keep its terminal formatting although the output is a pipe.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    env.insert(QStringLiteral("PAGER"), QStringLiteral("cat"));
    env.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
    man.setProcessEnvironment(env);
    man.start(QStringLiteral("man"), manArgs);
    if (!man.waitForStarted(kManWaitMs)) {
        problem = QStringLiteral("man: ") + man.errorString();
        return std::nullopt;
    }
    // Ends man's input, so a read from it meets the end of file instead of waiting until the time
    // runs out.
    man.closeWriteChannel();
    if (!man.waitForFinished(kManWaitMs)) {
        man.kill();
        // Waits for the killed process to end before the QProcess goes out of scope.
        man.waitForFinished();
        problem = QStringLiteral("man did not finish");
        return std::nullopt;
    }
    const QString text = QString::fromLocal8Bit(man.readAllStandardOutput());
    // An empty page counts as a failure even with exit code 0, so the caller can go on to another
    // page.
    if (man.exitStatus() != QProcess::NormalExit || man.exitCode() != 0 || text.isEmpty()) {
        problem = QString::fromLocal8Bit(man.readAllStandardError()).trimmed();
        return std::nullopt;
    }
    // Bold and underline as a terminal would overstrike them ("k\bk"), where man left them.
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        // "k\bk" adds k, takes it off and adds it again, leaving one k; an underlined "_\bk" also
        // ends as k. At the very start there is nothing to take off, and chop does nothing.
        if (c == u'\b') {
            plain.chop(1);
        } else {
            plain += c;
        }
    }
    return plain;
}

bool ShowMessageBox(QWidget* parent, BoxForm form, const std::string& text,
                    const std::string& detail, DefaultAnswer preset, const QString& warnings) {
    const QString shown = QString::fromStdString(text);
    // Error and Information have a single button, so they return true however they are closed. A
    // question leaves the switch and is answered below.
    switch (form) {
    case BoxForm::Error:
        Show(parent, QMessageBox::Warning, QStringLiteral("Error"), shown, detail, QMessageBox::Ok);
        return true;
    case BoxForm::Information:
        Show(parent, QMessageBox::Information, QStringLiteral("Information"), shown, detail,
             QMessageBox::Ok, QMessageBox::NoButton, warnings);
        return true;
    case BoxForm::Question:
        break;
    }
    // Only Yes gives true. The preset picks the default button and does not change what the
    // answers mean.
    return Show(parent, QMessageBox::Question, QStringLiteral("Question"), shown, detail,
                QMessageBox::Yes | QMessageBox::No,
                preset == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void PrintProgramError(const std::string& text, const std::string& hint) {
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    std::fprintf(stderr, "kbl: %s\n", text.c_str());
    if (!hint.empty()) {
        std::fprintf(stderr, "%s\n", hint.c_str());
    }
    std::fflush(stderr);
}

// Returns true when the message has been dealt with on standard error; the caller opens a box only
// on false.
bool QtDialogs::PrintedInstead(const char* prefix, const std::string& text,
                               const std::string& detail) const {
    if (stop_.Signal() == 0) {
        return false;
    }
    std::fprintf(stderr, "kbl: %s%s\n", prefix, text.c_str());
    if (!detail.empty()) {
        std::fprintf(stderr, "kbl: %s\n", detail.c_str());
    }
    return true;
}

void QtDialogs::Error(const std::string& text, const std::string& detail) {
    if (!PrintedInstead("Error: ", text, detail)) {
        ShowMessageBox(parent_, BoxForm::Error, text, detail);
    }
}

void QtDialogs::Information(const std::string& text, const std::string& detail) {
    // The list is taken before stop_ is asked, so it is used up by this one message whether
    // printed or shown, and a later box does not offer it again.
    const QString warnings = std::exchange(warnings_, QString());
    if (!PrintedInstead("", text, detail)) {
        ShowMessageBox(parent_, BoxForm::Information, text, detail, warnings);
    }
}

bool QtDialogs::Question(const std::string& text, const std::string& detail, DefaultAnswer preset) {
    // No is the answer that goes with a stop, whatever the preset says, and nothing is printed for
    // it.
    if (stop_.Signal() != 0) {
        return false;
    }
    return ShowMessageBox(parent_, BoxForm::Question, text, detail, preset);
}

void QtDialogs::Remark(const std::string& text) {
    Information(text);
}

void QtDialogs::ProgramError(const std::string& text, const std::string& hint) {
    // Printed in both cases, so PrintedInstead is not used here: it would print the text a second
    // time. The box leaves out the hint, which goes to standard error only.
    PrintProgramError(text, hint);
    if (stop_.Signal() == 0) {
        ShowMessageBox(parent_, BoxForm::Error, text);
    }
}

std::optional<QString> QtDialogs::PickImportFile(QWidget* parent, const QString& startFolder) {
    ImportFileDialog dialog(parent);
    if (!startFolder.isEmpty()) {
        dialog.setDirectory(startFolder);
    }
    // front() needs a list that is not empty, so an acceptance without a file is treated as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<std::string> QtDialogs::PickArchiveMember(QWidget* parent,
                                                        const std::vector<std::string>& members) {
    QStringList items;
    for (const std::string& member : members) {
        items << QString::fromStdString(member);
    }
    bool ok = false;
    // The first member is preselected and the list cannot be edited, so the choice is one of the
    // names given. Only `ok` tells a cancel from a choice; the returned text does not.
    const QString chosen = QInputDialog::getItem(parent, FromUtf8(kMemberTitle),
                                                 FromUtf8(kMemberLabel), items, 0, false, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return chosen.toStdString();
}

std::optional<QString> QtDialogs::PickHostDirectory(QWidget* parent, const QString& startFolder) {
    QFileDialog dialog(parent, FromUtf8(kHostDirDialogTitle), startFolder);
    dialog.setObjectName(QStringLiteral("HostDirDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Uses Qt's own chooser instead of the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

bool QtDialogs::ShowPreview(QWidget* parent, const PreviewResult& preview) {
    TPreviewForm form(preview, charset_, parent);
    // Any result but Accepted means that the import is not to start.
    return form.exec() == QDialog::Accepted;
}

bool QtDialogs::ShowHistory(QWidget* parent, const std::vector<UndoHistoryRow>& rows) {
    THistoryForm form(rows, parent);
    return form.exec() == QDialog::Accepted;
}

void QtDialogs::ShowAbout(QWidget* parent) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("LMDAboutDlg1"));
    const QString title = QString::fromLatin1(kProductTitle.data(), kProductTitle.size());
    box.setWindowTitle(title);
    box.setText(QStringLiteral("<b>%1</b>").arg(title));
    box.setInformativeText(QString::fromStdString(VersionText()) + QStringLiteral("\n") +
                           FromUtf8(kAboutMaker));
    // The icon is borrowed from the parent window; without a parent the box gets an empty pixmap.
    box.setIconPixmap(parent ? parent->windowIcon().pixmap(48, 48) : QPixmap());
    box.setStandardButtons(QMessageBox::Ok);
    QFont bold = box.font();
    bold.setBold(true);
    // The title bar's own font is not asked for; the box's font in bold serves as the measure. A
    // title 200 pixels wide asks for 320, within MakeRoom's limit.
    MakeRoom(box, QFontMetrics(bold).horizontalAdvance(title) + kTitleButtons);
    box.exec();
}

void QtDialogs::ShowHelp(QWidget* parent) {
    const QString here = QCoreApplication::applicationDirPath();
    QList<QStringList> tries;
    // Pages are tried in this order: the installed one beside the program, the one in the build
    // tree, then a search by name. Both paths start from the program's own directory, so the
    // current directory does not matter.
    for (const QString& page : {here + QStringLiteral("/../share/man/man1/kbl.1.gz"),
                                here + QStringLiteral("/../../doc/kbl.1")}) {
        if (QFileInfo::exists(page)) {
            // With -l, man takes the argument as a file to render and not as a name to look up.
            tries << QStringList{QStringLiteral("-l"), page};
        }
    }
    // This entry is added without a check, so there is at least one try.
    tries << QStringList{QStringLiteral("1"), QStringLiteral("kbl")};
    QString problem;
    std::optional<QString> page;
    for (const QStringList& args : tries) {
        // Each failed try overwrites `problem`, so the message below gives the reason of the last
        // one only.
        if ((page = RenderedManualPage(args, problem))) {
            break;
        }
    }
    if (!page) {
        Information(std::string(kHelpUnavailable),
                    (problem.isEmpty() ? std::string() : problem.toStdString() + "\n") +
                        std::string(kHelpElsewhere));
        return;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("helpDialog"));
    dialog.setWindowTitle(FromUtf8(kHelpTitle));
    auto* text = new QPlainTextEdit(*page, &dialog);
    text->setObjectName(QStringLiteral("helpText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Monospace"));
    // If no family is called Monospace, the hint leads Qt to another typewriter font; the page's
    // columns line up only at a fixed pitch.
    fixed.setStyleHint(QFont::TypeWriter);
    text->setFont(fixed);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(text);
    column->addWidget(buttons);
    const QFontMetrics metrics(fixed);
    // Wide enough for the 80 columns man was told to use and four more, and 40 lines high.
    dialog.resize(metrics.horizontalAdvance(QString(84, u'M')), metrics.lineSpacing() * 40);
    dialog.exec();
}

} // namespace kbl::ui
