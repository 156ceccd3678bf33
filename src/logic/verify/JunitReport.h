#pragma once

#include "logic/verify/VerifyReport.h"

#include <QByteArray>
#include <QString>

// A check's report as JUnit XML in the Jenkins/Ant layout that CI systems read: `testsuites`
// holding one `testsuite` named after the file, one `testcase` per command ("Команда 3") and
// one per check of the whole run ("Время", "Линия", "Виртуальная плата"), a `failure` with its
// `message` per finding. A command's `time` is its part of the run in simulated seconds, the
// suite's the whole run's; a check that was not asked for is `skipped`.
namespace junit_report {

QByteArray to_xml(const QString& suite_name, const VerifyReport& report);
// Replaces `path` only once the whole report is written; false with the system's reason.
bool save(const QString& path, const QString& suite_name, const VerifyReport& report, QString& error);

} // namespace junit_report
