#pragma once

#include "gui/shell/UserDialogs.h"
#include "logic/commands/RecentFiles.h"

#include <QCoreApplication>
#include <QString>

class CommandList;
class EditHistory;
class ServoControllerApp;

// The command list's files: loading (asking first over unsaved changes), saving to the
// current file or to one chosen, starting a new list, and the recent files. A load or a new
// list is an edit of the list, undone like any other, that brings its file back with it. The
// window's title names the current file.
class CommandFiles {
    Q_DECLARE_TR_FUNCTIONS(CommandFiles)

public:
    CommandFiles(ServoControllerApp& parent, CommandList& list, EditHistory& history);

    // Writes the list to the current file, the one it came from or was last saved to,
    // without a dialog; with no current file, as save_commands(). True once written.
    bool save();
    // True once the list was written; false when the dialog was cancelled or the save failed.
    bool save_commands();
    void load_commands();
    // "Новый список": an empty list and no current file, so that the next save asks for a name;
    // asks first over unsaved changes, as a load does.
    void new_list();
    // A file of the recent list; one that has gone leaves the list with a word to the user.
    void load_recent_file(const QString& path);
    // Empty until a file is loaded or saved.
    const QString& current_file() const { return current_file_; }
    const RecentFiles& recent_files() const { return recent_files_; }
    // Shows the recent files in the window's "Недавние файлы" once it has one.
    void show_recent_files();
    // Changes since the last save or load, undone ones aside, in a list with something in it.
    bool has_unsaved_changes() const;

private:
    // "{file name}[*] — Менеджер Сервоприводов", the star shown while the list differs from the
    // file; the window's own title while there is no current file.
    void show_title();
    // Asks about unsaved changes before a load; true when the load may go on.
    bool may_replace_list();
    void load_file_now(const QString& path);
    bool write_file(const QString& path);
    UserDialogs::FileRequest file_request(const QString& default_suffix) const;
    static void remember_folder(const QString& path);
    void show_status(const QString& text);

    ServoControllerApp& parent_;
    CommandList& list_;
    EditHistory& history_;
    QString current_file_;
    RecentFiles recent_files_;
};
