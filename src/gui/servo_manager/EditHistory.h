#pragma once

#include "gui/servo_manager/CommandEdits.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

// The undo history of the command list, within a bound on the memory its edits keep: past
// the bound the oldest steps go first, and the last step always stays. Each load keeps the
// whole list it replaced, so a plain QUndoStack, which can only be bounded by a count of
// steps fixed while it is empty, would grow by a list at every reload. It answers the calls
// the window made of QUndoStack, under the same names.
//
// The clean state is the one the list had when it was last saved or loaded. Once the step
// before it is dropped, or a new edit cuts it off, no state is clean any more, so the
// questions before a close or a load keep asking.
class EditHistory : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kDefaultBudget = std::size_t{64} * 1024 * 1024;

    explicit EditHistory(std::size_t budget = kDefaultBudget);
    ~EditHistory() override;

    // Makes the edit and keeps it as the newest step; the steps undone before it go.
    void push(ListEdit* edit);
    void undo();
    void redo();
    void clear();
    void setClean();

    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < count(); }
    QString undoText() const;
    QString redoText() const;
    bool isClean() const { return clean_ == index_; }
    int count() const { return static_cast<int>(steps_.size()); }
    // The steps done, the ones undo would take back.
    int index() const { return index_; }
    // What the steps keep, counted as their edits count it.
    std::size_t held_bytes() const { return held_; }
    std::size_t budget() const { return budget_; }
    // For the tests: a smaller bound, applied at once.
    void set_budget(std::size_t bytes);

signals:
    void canUndoChanged(bool can);
    void canRedoChanged(bool can);
    void cleanChanged(bool clean);
    // A step was made, undone or redone, or the history emptied: the list stands elsewhere.
    void indexChanged(int index);

private:
    // What the signals compare with once a change is made.
    struct Before {
        bool could_undo;
        bool could_redo;
        bool was_clean;
    };
    Before before() const { return {canUndo(), canRedo(), isClean()}; }

    // Runs one step's undo or redo, keeping the count of held bytes right as it changes.
    template <typename Step>
    void run(ListEdit& edit, Step step);
    void drop_oldest_over_budget();
    // `moved`: the list now stands at another step.
    void announce(const Before& before, bool moved);

    std::deque<std::unique_ptr<ListEdit>> steps_;
    int index_ = 0;
    std::optional<int> clean_ = 0; // none once the clean state can't be reached
    std::size_t held_ = 0;
    std::size_t budget_;
};
