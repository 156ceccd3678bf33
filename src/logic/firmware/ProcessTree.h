#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Every process a tool run started, wherever it went. One that began a session of its own
// (setsid) has left the tool's process group, and one whose parent ended is reparented, so
// neither is reached through the group. On Linux the program becomes, while a run goes,
// the subreaper of its descendants: an orphan comes to it rather than to init, and the
// run's mark in the orphan's environment tells it from any other child of the program.
// Elsewhere on Unix only the tool's descendants are found. Not used on Windows, where a
// job object holds the run.
namespace process_tree {

// The environment variable that carries a run's mark into all it starts.
inline constexpr char kMarkVariable[] = "KINETRA_TOOL_RUN";

// A mark for a new run, unique within this program.
QByteArray new_mark();

// Makes orphaned descendants come to this program while on; counted, so that runs that
// overlap leave it on until the last has ended.
void adopt_orphans(bool on);

// The processes of the run marked `mark`: the descendants of `tool_pid` (0 when the tool
// has ended and its id may be anyone's), the adopted orphans that carry the mark, and
// their descendants. Never this program itself, nor the tool.
QList<qint64> members(qint64 tool_pid, const QByteArray& mark);

// Takes the exit status of adopted orphans that have ended, so that none stays a zombie;
// the ids still running are given back to be reaped later.
QList<qint64> reap(const QList<qint64>& adopted);

// Of `pids`, those that are this program's own children (adopted orphans).
QList<qint64> adopted_among(const QList<qint64>& pids);

} // namespace process_tree
