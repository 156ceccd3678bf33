/*
 * Keeps the edits in one deque, oldest first, split by index_: steps below it are done and can be
 * undone, the rest wait to be redone. Pushing, undoing and redoing move that split and keep held_
 * equal to the sum of what the steps hold. What was possible beforehand is noted first, so
 * announce() signals only a real change.
 */
#include "gui/servo_manager/EditHistory.h"

EditHistory::EditHistory(std::size_t budget) : budget_(budget) {}

EditHistory::~EditHistory() = default;

template <typename Step>
void EditHistory::run(ListEdit& edit, Step step)
{
    // An edit may keep a different amount once it has run, so its old share comes off before the
    // step and the new one goes on after.
    held_ -= edit.held_bytes();
    step(edit);
    held_ += edit.held_bytes();
}

void EditHistory::push(ListEdit* edit)
{
    std::unique_ptr<ListEdit> owned(edit);
    const bool could_undo = canUndo();
    const bool could_redo = canRedo();
    while (count() > index_) {
        held_ -= steps_.back()->held_bytes();
        steps_.pop_back();
    }
    // With five steps, a clean state of 4 and index_ undone to 2, steps 3 to 5 are gone and state
    // 4 can't be reached; a clean state of 2 or less still can, by undo.
    if (clean_ && *clean_ > index_)
        clean_.reset();
    owned->redo();
    held_ += owned->held_bytes();
    steps_.push_back(std::move(owned));
    index_ = count();
    drop_oldest_over_budget();
    announce(could_undo, could_redo);
}

void EditHistory::undo()
{
    if (!canUndo())
        return;
    const bool could_redo = canRedo();
    --index_;
    run(*steps_[static_cast<std::size_t>(index_)], [](ListEdit& edit) { edit.undo(); });
    announce(true, could_redo);
}

void EditHistory::redo()
{
    if (!canRedo())
        return;
    const bool could_undo = canUndo();
    run(*steps_[static_cast<std::size_t>(index_)], [](ListEdit& edit) { edit.redo(); });
    ++index_;
    drop_oldest_over_budget();
    announce(could_undo, true);
}

void EditHistory::clear()
{
    const bool could_undo = canUndo();
    const bool could_redo = canRedo();
    steps_.clear();
    index_ = 0;
    clean_ = 0;
    held_ = 0;
    announce(could_undo, could_redo);
}

void EditHistory::setClean()
{
    clean_ = index_;
}

QString EditHistory::undoText() const
{
    return canUndo() ? steps_[static_cast<std::size_t>(index_ - 1)]->text() : QString();
}

QString EditHistory::redoText() const
{
    return canRedo() ? steps_[static_cast<std::size_t>(index_)]->text() : QString();
}

void EditHistory::set_budget(std::size_t bytes)
{
    const bool could_undo = canUndo();
    const bool could_redo = canRedo();
    budget_ = bytes;
    drop_oldest_over_budget();
    announce(could_undo, could_redo);
}

// Only steps already done can go: a step undone waits for the ones before it to be redone.
// The newest step stays whatever it keeps.
void EditHistory::drop_oldest_over_budget()
{
    // Both positions count from the front, so they shift with each drop: index_ 3 and clean_ 1
    // become 2 and 0, and one more drop leaves no clean state.
    while (held_ > budget_ && count() > 1 && index_ > 0) {
        held_ -= steps_.front()->held_bytes();
        steps_.pop_front();
        --index_;
        if (clean_ && *clean_ == 0)
            clean_.reset(); // the state before the dropped step can't be reached again
        else if (clean_)
            --*clean_;
    }
}

void EditHistory::announce(bool could_undo, bool could_redo)
{
    if (canUndo() != could_undo)
        emit canUndoChanged(canUndo());
    if (canRedo() != could_redo)
        emit canRedoChanged(canRedo());
}
