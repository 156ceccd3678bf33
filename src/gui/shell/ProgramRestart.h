#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Starting this program again, for a choice that only a new start takes in (the
// interface's language). The start goes through a replaceable starter, so a test sees what
// would be started without starting it.
class ProgramRestart {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString working_folder;
        QProcessEnvironment environment;
    };
    using Starter = std::function<bool(const Start&)>;

    // This program as it was started: its executable, its arguments and its working folder,
    // in its environment without KINETRA_LANGUAGE, which would override the kept choice.
    static Start of_this_program();
    // Starts `start` on its own, outliving this process; false when it could not start.
    static bool start(const Start& start);
    // Puts `starter` in the place of the real start (QProcess::startDetached); an empty one
    // puts the real start back. Returns the one it replaced.
    static Starter replace_starter(Starter starter);
};
