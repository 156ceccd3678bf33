#pragma once

#include <QFile>
#include <QString>

// The whole output of one arduino-cli run, written to a file in the user's cache folder as
// it comes, for when a box can show only its end. Of these files the newest kKept stay;
// older ones are removed as a new one is kept.
class ToolOutputLog {
public:
    static constexpr int kKept = 5;

    // The folder the logs go to: "arduino-cli" in the user's cache folder.
    static QString default_folder();

    // An empty folder: default_folder(), as it is when a log is opened.
    explicit ToolOutputLog(QString folder = {});
    ~ToolOutputLog();
    ToolOutputLog(const ToolOutputLog&) = delete;
    ToolOutputLog& operator=(const ToolOutputLog&) = delete;

    // Starts a new file headed by `title` (the command line). False when it can't be
    // written: the log is a help, never a reason for an upload to fail.
    bool open(const QString& title);
    bool is_open() const { return file_.isOpen(); }
    void write(const QByteArray& bytes);
    // Closes the file and keeps it; its path, or empty when nothing could be written.
    QString keep();
    // Closes and removes the file.
    void discard();

private:
    QString folder() const;
    void remove_old_logs() const;

    QString folder_;
    QFile file_;
    bool failed_ = false;
};
