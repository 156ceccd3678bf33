/*
 * Keeps done and undone edits in one deque split by index_: the steps before it can be undone,
 * those from it on redone. A change first notes the old state, then alters the deque, and announce
 * emits only what differs. clean_ is a position in the same deque and held_ the sum of its steps'
 * bytes, so both must follow when steps leave.
 */
#include "gui/servo_manager/EditHistory.h"

EditHistory::EditHistory(std::size_t budget) : budget_(budget) {}

EditHistory::~EditHistory() = default;

template <typename Step>
void EditHistory::run(ListEdit& edit, Step step)
{
    // An edit may hold a different amount once run, so its old size comes off before and its new
    // one goes on after.
    held_ -= edit.held_bytes();
    step(edit);
    held_ += edit.held_bytes();
}

void EditHistory::push(ListEdit* edit)
{
    std::unique_ptr<ListEdit> owned(edit);
    const Before was = before();
    // With 5 steps and index_ at 3, the last two go.
    while (count() > index_) {
        held_ -= steps_.back()->held_bytes();
        steps_.pop_back();
    }
    // A clean state among the cut steps is lost; one at index_ or before can still be reached by
    // undo.
    if (clean_ && *clean_ > index_)
        clean_.reset();
    owned->redo();
    held_ += owned->held_bytes();
    steps_.push_back(std::move(owned));
    index_ = count();
    drop_oldest_over_budget();
    announce(was, true);
}

void EditHistory::undo()
{
    if (!canUndo())
        return;
    const Before was = before();
    --index_;
    run(*steps_[static_cast<std::size_t>(index_)], [](ListEdit& edit) { edit.undo(); });
    announce(was, true);
}

void EditHistory::redo()
{
    if (!canRedo())
        return;
    const Before was = before();
    run(*steps_[static_cast<std::size_t>(index_)], [](ListEdit& edit) { edit.redo(); });
    ++index_;
    drop_oldest_over_budget();
    announce(was, true);
}

void EditHistory::clear()
{
    const Before was = before();
    steps_.clear();
    index_ = 0;
    clean_ = 0;
    held_ = 0;
    announce(was, true);
}

void EditHistory::setClean()
{
    const Before was = before();
    clean_ = index_;
    announce(was, false);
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
    const Before was = before();
    budget_ = bytes;
    drop_oldest_over_budget();
    announce(was, false);
}

// Only steps already done can go: a step undone waits for the ones before it to be redone.
// The newest step stays whatever it keeps.
void EditHistory::drop_oldest_over_budget()
{
    // Each dropped step shifts the positions: index_ 3 and clean_ 2 become 2 and 1.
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

void EditHistory::announce(const Before& before, bool moved)
{
    if (canUndo() != before.could_undo)
        emit canUndoChanged(canUndo());
    if (canRedo() != before.could_redo)
        emit canRedoChanged(canRedo());
    if (isClean() != before.was_clean)
        emit cleanChanged(isClean());
    if (moved)
        emit indexChanged(index_);
}
