#pragma once

// The window's dialogs for tests: every box recorded with its detail (texts are UTF-8, as the
// channel speaks), questions answered from a queue, the file and directory choosers answered
// by what the test set, the preview shown as its counts, and hooks that run while a box is
// open, for what a test must do at that moment.

#include "Dialogs.h"
#include "PreviewResult.h"
#include "THistoryForm.h"
#include "WindowTexts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kbl::test {

class ScriptedDialogs : public ui::Dialogs {
public:
    QStringList shown;
    QStringList details;                // one per entry of shown
    std::deque<bool> answers;           // for questions; defaultAnswer when empty
    std::vector<DefaultAnswer> presets; // the button each question's Enter presses, in order
    bool defaultAnswer = false;
    std::optional<QString> pick;           // what Browse picks
    std::optional<QString> pickDir;        // what the directory chooser picks
    std::optional<std::string> pickMember; // what the archive's member question answers
    std::vector<std::vector<std::string>> memberChoices; // what each such question offered
    QStringList startFolders;                            // where each of the two dialogs was opened
    int abouts = 0;
    int helps = 0;
    std::function<void()> onQuestion;    // runs while a question is open, inside a run
    std::function<void()> onInformation; // runs while the summary is open, inside a run
    // Answers the preview window; it is not shown when unset, and the answer is Close.
    std::function<bool(QWidget*, const PreviewResult&)> onPreview;
    std::function<void()> onMessage; // runs as an error or information box is shown

    void Error(const std::string& t, const std::string& d = {}) override {
        Message();
        Record("Error: ", t, d);
    }
    void Information(const std::string& t, const std::string& d = {}) override {
        Message();
        Record("Information: ", t, d);
        if (!offered.isEmpty()) {
            offeredWarnings << std::exchange(offered, QString());
        }
        if (onInformation) {
            onInformation();
        }
    }
    void Remark(const std::string& t) override {
        Message();
        Record("Remark: ", t, {});
    }
    void ProgramError(const std::string& t, const std::string& hint = {}) override {
        Message();
        Record("Program: ", t, hint);
    }
    void Message() const {
        if (onMessage) {
            onMessage();
        }
    }
    bool Question(const std::string& t, const std::string& d = {},
                  DefaultAnswer preset = DefaultAnswer::Yes) override {
        presets.push_back(preset);
        Record("Question: ", t, d);
        if (onQuestion) {
            onQuestion();
        }
        if (answers.empty()) {
            return defaultAnswer;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> PickImportFile(QWidget*, const QString& start) override {
        startFolders << start;
        return pick;
    }
    std::optional<std::string> PickArchiveMember(QWidget*,
                                                 const std::vector<std::string>& members) override {
        memberChoices.push_back(members);
        return pickMember;
    }
    std::optional<QString> PickHostDirectory(QWidget*, const QString& start) override {
        startFolders << start;
        return pickDir;
    }
    bool ShowPreview(QWidget* parent, const PreviewResult& preview) override {
        const PreviewCounts& c = preview.counts;
        shown << "Preview: " + QString::fromStdString(ui::PreviewCountsText(
                                   c.newAreas, c.existing, c.duplicates, c.blank, c.comments, c.bad,
                                   c.linesWithWarnings));
        details << QString();
        return onPreview && onPreview(parent, preview);
    }
    // The history shown as its entries' undo states, newest first; answered by undoNewest, as
    // the window would only while its button is enabled.
    bool ShowHistory(QWidget*, const std::vector<UndoHistoryRow>& rows) override {
        QStringList states;
        for (const UndoHistoryRow& row : rows) {
            states << QString::fromUtf8(UndoStateCode(row.state).data(),
                                        static_cast<qsizetype>(UndoStateCode(row.state).size()));
        }
        shown << "History: " + states.join(QStringLiteral(", "));
        details << QString();
        histories.push_back(rows);
        return undoNewest && ui::CanUndoNewest(rows);
    }
    std::vector<std::vector<UndoHistoryRow>> histories;
    bool undoNewest = false;
    void ShowAbout(QWidget*) override { ++abouts; }
    void ShowHelp(QWidget*) override { ++helps; }
    Speaker Who() const override { return Speaker::Window; }
    // Each Information box that offered warnings gets its list here, in the order shown.
    void OfferWarnings(const QString& list) override { offered = list; }
    QStringList offeredWarnings;
    QString offered;

private:
    void Record(const char* kind, const std::string& text, const std::string& detail) {
        shown << kind + QString::fromStdString(text);
        details << QString::fromStdString(detail);
    }
};

} // namespace kbl::test
