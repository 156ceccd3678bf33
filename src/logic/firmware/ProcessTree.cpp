/*
 * Finds the processes of a tool run from a snapshot of /proc and collects the exit status of those
 * that became this program's children. Adoption has to be on before a process loses its parent, or
 * the orphan goes elsewhere and the search can't reach it. The search walks down from the tool and
 * from children carrying the run's mark; the adopted ones can then be picked out and reaped.
 */
#include "logic/firmware/ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <atomic>

#ifndef Q_OS_WIN
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace process_tree {
namespace {

QByteArray read_proc(qint64 pid, const char* what)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what)));
    // A process may end between being listed and being read; the empty answer then matches nothing
    // in the callers.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Parent of each process, from /proc/PID/stat: "PID (name) STATE PPID ...", where the name
// may hold spaces and parentheses.
QHash<qint64, QList<qint64>> children_by_parent()
{
    QHash<qint64, QList<qint64>> children;
#ifdef Q_OS_LINUX
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = read_proc(pid, "stat");
        // The last parenthesis closes the name: in "42 (a) b) S 7" the text after it is "S 7", so
        // fields[1] is the parent, 7.
        const qsizetype name_end = stat.lastIndexOf(')');
        if (name_end < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(name_end + 2).split(' ');
        if (fields.size() > 1)
            children[fields[1].toLongLong()] << pid;
    }
#endif
    return children;
}

bool carries(qint64 pid, const QByteArray& mark)
{
    const QByteArray entry = QByteArray(kMarkVariable) + '=' + mark;
    const QByteArray environment = read_proc(pid, "environ");
    for (const QByteArray& variable : environment.split('\0')) {
        // The whole entry is compared, so mark 42-1 is not found in a process marked 42-10.
        if (variable == entry)
            return true;
    }
    return false;
}

std::atomic<int> adopting{0};

} // namespace

QByteArray new_mark()
{
    static std::atomic<unsigned> runs{0};
#ifdef Q_OS_WIN
    const qint64 self = 0;
#else
    const qint64 self = ::getpid();
#endif
    return QByteArray::number(self) + '-' + QByteArray::number(++runs);
}

void adopt_orphans(bool on)
{
#ifdef Q_OS_LINUX
    // Both operators give the count before the change, so only the first run in and the last one
    // out touch the setting; each call with true needs one with false.
    const int before = on ? adopting++ : adopting--;
    if (on && before == 0)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    else if (!on && before == 1)
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
#else
    Q_UNUSED(on);
#endif
}

QList<qint64> members(qint64 tool_pid, const QByteArray& mark)
{
    QList<qint64> found;
#ifndef Q_OS_WIN
    const QHash<qint64, QList<qint64>> children = children_by_parent();
    const qint64 self = ::getpid();
    QList<qint64> roots;
    if (tool_pid > 0)
        roots << tool_pid;
    for (const qint64 child : children.value(self)) {
        // The tool is a root already and must stay out of the result; a child without the mark is
        // not counted as part of this run.
        if (child != tool_pid && carries(child, mark)) {
            roots << child;
            found << child;
        }
    }
    // Breadth first; a process seen once is not followed again.
    for (qsizetype next = 0; next < roots.size(); ++next) {
        for (const qint64 child : children.value(roots[next])) {
            if (child == self || child == tool_pid || found.contains(child))
                continue;
            found << child;
            roots << child;
        }
    }
#else
    Q_UNUSED(tool_pid);
    Q_UNUSED(mark);
#endif
    return found;
}

// Reads the parents anew: a process that was a grandchild when members() ran may have been adopted
// since.
QList<qint64> adopted_among(const QList<qint64>& pids)
{
    QList<qint64> ours;
#ifdef Q_OS_LINUX
    const QList<qint64> children = children_by_parent().value(::getpid());
    for (const qint64 pid : pids) {
        if (children.contains(pid))
            ours << pid;
    }
#else
    Q_UNUSED(pids);
#endif
    return ours;
}

QList<qint64> reap(const QList<qint64>& adopted)
{
    QList<qint64> running;
#ifndef Q_OS_WIN
    for (const qint64 pid : adopted) {
        int status = 0;
        // Zero means still running. A reaped process and a failed call, as for an id that is not a
        // child, both drop out of the list.
        if (::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == 0)
            running << pid;
    }
#else
    Q_UNUSED(adopted);
#endif
    return running;
}

} // namespace process_tree
