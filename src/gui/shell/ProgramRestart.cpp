/*
 * Describes how this process was launched and passes that to the installed starter, by default a
 * detached QProcess.
 */
#include "gui/shell/ProgramRestart.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {

bool start_detached(const ProgramRestart::Start& start)
{
    // The object only carries the settings: a detached child keeps running after it is destroyed.
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    process.setWorkingDirectory(start.working_folder);
    process.setProcessEnvironment(start.environment);
    return process.startDetached();
}

ProgramRestart::Starter& current_starter()
{
    static ProgramRestart::Starter starter = &start_detached;
    return starter;
}

} // namespace

ProgramRestart::Start ProgramRestart::of_this_program()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KINETRA_LANGUAGE"));
    // The first argument is the program's own name, so mid(1) drops it: {"app", "-x"} gives
    // {"-x"}.
    return {QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1), QDir::currentPath(),
            environment};
}

bool ProgramRestart::start(const Start& start)
{
    return current_starter()(start);
}

ProgramRestart::Starter ProgramRestart::replace_starter(Starter starter)
{
    Starter previous = std::move(current_starter());
    // An empty std::function would throw when called, so it becomes the real start.
    current_starter() = starter ? std::move(starter) : Starter(&start_detached);
    return previous;
}
