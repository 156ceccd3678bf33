#pragma once

#include "logic/firmware/ArduinoCli.h"
#include "logic/firmware/SketchFolder.h"
#include "logic/firmware/ToolOutputLog.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The firmware upload once port and board are chosen, for any front end: it asks
// arduino-cli whether its board list names the port, writes the sketch file, installs the
// core and the servo library, compiles and uploads, one run after another, driven by the
// runs' signals. It knows nothing of windows or of a serial link.
//
// Use:
//     FirmwareFlash flash;
//     connect(&flash, &FirmwareFlash::step_started, ...);  // show FirmwareFlash::step_text(step)
//     connect(&flash, &FirmwareFlash::tool_printed, ...);  // the tool's lines as they come
//     connect(&flash, &FirmwareFlash::board_found, ...);   // release the port, now
//     connect(&flash, &FirmwareFlash::finished, ...);      // outcome.text(); reopen the port
//     flash.start({port, fqbn, controller_sketch()});
//
// Order of events: step_started(BoardList); then, if the board list names the port and no
// file stands at the sketch path, board_found(); step_started for each later step; and
// always exactly one finished(). start() emits nothing itself: everything comes from the
// event loop. The sketch file is written right after board_found(), where SketchFolder
// says: in the current working folder, named after that folder (…/arm/arm.ino), or in a
// temporary folder; it is removed before finished(), so no box leaves it behind.
class FirmwareFlash : public QObject {
    Q_OBJECT

public:
    enum class Step { BoardList, CoreInstall, LibInstall, Compile, Upload };

    enum class Kind {
        Succeeded,
        ToolMissing,    // no arduino-cli on the search path
        PortNotListed,  // the board list does not name the port
        SketchInTheWay, // a file of the user's stands at the sketch path; detail: its path
        RunFailed,      // a run ended with a status other than 0, crashed, or said it failed; detail: its output
        TimedOut,       // the upload run outlived its limit and was stopped
        Unexpected,     // the sketch file could not be written, or a run could not start; detail: why
        Cancelled,      // cancel() stopped a run
    };

    struct Outcome {
        Kind kind = Kind::Succeeded;
        Step step = Step::BoardList; // the step it ended in
        QString detail;
        // board_found() was emitted: the caller released its port and should reopen it.
        // False for an upload that changed nothing.
        bool port_released = false;
        // RunFailed: detail is only the end of a longer output, which log_path holds
        // whole (empty when no log was kept).
        bool detail_cut = false;
        QString log_path;

        bool succeeded() const { return kind == Kind::Succeeded; }
        // What the user is told, one text for every front end.
        QString text() const;
        // The same for a front end that has shown the tool's lines as they came: the
        // tool's output is not told twice.
        QString text_after_tool_lines() const;
    };

    struct Request {
        QString port;
        QString fqbn;
        QString sketch; // the sketch text, written as the whole sketch file
        int upload_time_limit_ms = 30000;
        // The whole output of a run whose end alone is told goes to a ToolOutputLog.
        bool keep_log = false;
    };

    explicit FirmwareFlash(QObject* parent = nullptr);
    // Abandons an upload still going, as abandon() does.
    ~FirmwareFlash() override;

    // Starts an upload; false, and nothing emitted, while one is going (until the handlers
    // of its finished() have returned).
    bool start(const Request& request);
    bool running() const { return running_; }
    Step step() const { return step_; }

    // Whether cancel() would be heeded: during every step but the upload run (stopping the
    // board's programmer mid-write helps nobody), and not once finished() is on its way.
    bool can_cancel() const;
    // Stops the running tool and all it started; finished() follows with Kind::Cancelled.
    // False when not heeded.
    bool cancel();
    // Ends an upload at once, in any step, with no finished(): the tool and all it started
    // are stopped (up to 3 s, the one blocking wait) and the sketch file is removed. For a
    // caller going away, or a command line that was interrupted.
    void abandon();

    // The step as the user reads it: "Поиск платы…" and so on.
    static QString step_text(Step step);
    // The sketch file's name: the working folder's base name and ".ino".
    static QString sketch_file_name();
    // Writes `content` as the whole file and returns its absolute path; the name must end
    // in ".ino". Throws std::runtime_error with the reason.
    static QString create_ino_file(const QString& file_name, const QString& content);
    // The board list names the port: a plain substring test on its normal output.
    static bool lists_port(const QString& board_list_output, const QString& port);

signals:
    void step_started(FirmwareFlash::Step step);
    void tool_printed(const QString& line);
    // The board list named the port. The caller closes its connection to the port before
    // returning: the sketch is written and the tool started on it right after.
    void board_found();
    void finished(const FirmwareFlash::Outcome& outcome);

private:
    void begin();
    void run(Step step, const ArduinoCli::Run& tool_run);
    void on_run_finished(const ArduinoCli::Result& result);
    void after_board_list(const ArduinoCli::Result& result);
    void install_arduino_components();
    void compile_sketch(const QString& sketch_path, const QString& board);
    void upload_sketch(const QString& sketch_path, const QString& port, const QString& board);
    void finish(Kind kind, const QString& detail = {}, bool detail_cut = false, const QString& log_path = {});
    void remove_sketch();

    ArduinoCli cli_;
    ToolOutputLog log_;
    SketchFolder sketch_folder_;
    QTimer begin_;
    Request request_;
    Step step_ = Step::BoardList;
    QString sketch_path_;
    bool running_ = false;
    bool cancelled_ = false;
    bool finishing_ = false;
    bool port_released_ = false;
    unsigned generation_ = 0; // changes at every start and abandon
};
